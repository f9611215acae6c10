// The verdicts of a register export read by column: blank cells, the
// summary by fault and --only-invalid, on an export written as a
// spreadsheet writes it (";", a byte-order mark, CRLF, diacritics, an
// address with a line end inside quotes, spaced and dashed CNPs, blank
// cells, a row of delimiters only, a short row). Expected verdicts are
// worked by hand (control digits checked with python-stdnum).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_cnp.h"

namespace {

// Both paths are computed at static initialization, before any test runs, so fixture must work
// that early.
const std::string exportFile = fixture("export.csv");
const std::string blanksFile = fixture("blank-cells.csv");
// This is the tail of the full message, which begins with "cnp: " and the whole fixture path
// ending in export.csv. Row 12 is faulty, not invalid, so it appears in no verdict list.
const std::string shortRow = "export.csv: row 12: 2 fields, no column 3\n";

// Rows 3, 4, 8 and 14 are blank: empty, a row of ";" only, three spaces,
// a dash. Row 12 is short.
const std::string exportVerdicts =
    "2\t1800101221144\tvalid\n"
    "3\t\tblank\n"
    "4\t\tblank\n"
    "5\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
    "6\t 1800101221144 \tinvalid\texpected 13 characters, got 15; --compact would remove the 2 "
    "spaces, tabs and dashes\n"
    "7\t1800101-221144\tinvalid\texpected 13 characters, got 14; --compact would remove the dash\n"
    "8\t   \tblank\n"
    "9\t1801301221144\tinvalid\tmonth 13 does not exist\n"
    "10\t1800431221141\tinvalid\t31 April 1980 does not exist\n"
    "11\t0800101221144\tinvalid\tfirst digit is 0\n"
    "13\t5000229400019\tvalid\n"
    "14\t-\tblank\n"
    "15\t18001O1221144\tinvalid\tcharacter 6 is not a digit\n"
    "16\t1800101221145\tinvalid\tcontrol digit is 5, expected 4\n"
    "17\t2750305401236\tinvalid\tcontrol digit is 6, expected 1\n";

// This is exportVerdicts without the valid rows 2 and 13 and the blank rows 3, 4, 8 and 14. Row
// numbers are kept, so each verdict still points at its row in the export.
const std::string invalidVerdicts =
    "5\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
    "6\t 1800101221144 \tinvalid\texpected 13 characters, got 15; --compact would remove the 2 "
    "spaces, tabs and dashes\n"
    "7\t1800101-221144\tinvalid\texpected 13 characters, got 14; --compact would remove the dash\n"
    "9\t1801301221144\tinvalid\tmonth 13 does not exist\n"
    "10\t1800431221141\tinvalid\t31 April 1980 does not exist\n"
    "11\t0800101221144\tinvalid\tfirst digit is 0\n"
    "15\t18001O1221144\tinvalid\tcharacter 6 is not a digit\n"
    "16\t1800101221145\tinvalid\tcontrol digit is 5, expected 4\n"
    "17\t2750305401236\tinvalid\tcontrol digit is 6, expected 1\n";

// Ties keep the order of the rules: non_digit, first_digit_zero, month, day.
const std::string exportSummary =
    "15 checked, 2 valid, 9 invalid, 4 blank, 1 faulty\n"
    "  3 control_digit\n"
    "  2 length\n"
    "  1 non_digit\n"
    "  1 first_digit_zero\n"
    "  1 month\n"
    "  1 day\n";

// There are 16 columns. A verdict that decodes nothing fills line, cnp, valid and reason, and the
// 12 commas of noFields leave the other 12 empty.
const std::string csvHeader =
    "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,county,"
    "registry_number,control_digit,year_of_century\n";
const std::string noFields = ",,,,,,,,,,,,";

// A blank cell is empty or holds only separators: spaces, tabs, dashes, no-break spaces or en
// dashes. It gets the verdict blank and counts as neither valid nor invalid unless --blank-invalid
// is given. A single other character makes it an ordinary invalid cell.
TEST(Judging, BlankCellsAreNeitherValidNorInvalid)
{
    // Status is 0 when every cell is valid or blank, 1 when any is invalid, and 2 when a row is
    // faulty or the arguments are refused, even with invalid cells present. --compact turns " - "
    // into nothing, so that cell is blank. In text output the tab inside a cell is written as \t.
    const CommandCase cases[] = {
        {"export: blanks apart, the short row still reported",
         {"validate", "--column", "CNP", exportFile}, "", exportVerdicts, shortRow, 2},
        {"only valid and blank: status 0", {"validate", "--column", "cnp", blanksFile}, "",
         "2\t1800101221144\tvalid\n3\t\tblank\n4\t \tblank\n5\t5000229400019\tvalid\n6\t\tblank\n", "", 0},
        {"--blank-invalid: as before, expected 13 characters",
         {"validate", "--column", "cnp", "--blank-invalid", blanksFile}, "",
         "2\t1800101221144\tvalid\n3\t\tinvalid\texpected 13 characters, got 0\n"
         "4\t \tinvalid\texpected 13 characters, got 1\n"
         "5\t5000229400019\tvalid\n6\t\tinvalid\texpected 13 characters, got 0\n",
         "", 1},
        {"--compact: the cell judged is the compacted one",
         {"validate", "--column", "1", "--compact"}, "cnp\n - \n1800101 221144\n",
         "2\t\tblank\n3\t1800101221144\tvalid\n", "", 0},
        {"no-break space, en dash and tab are separators too",
         {"validate", "--column", "1", "--no-header", "--delimiter", ";"}, "\xC2\xA0\xE2\x80\x93\t\n", "1\t\xC2\xA0\xE2\x80\x93\\t\tblank\n",
         "", 0},
        {"a quoted empty cell is blank", {"validate", "--column", "2", "--no-header"}, "a,\"\"\n",
         "1\t\tblank\n", "", 0},
        {"one character not a separator is no blank", {"validate", "--column", "1", "--no-header"}, " x \n",
         "1\t x \tinvalid\texpected 13 characters, got 3\n", "", 1},
        {"an empty line holds no cell: nothing written", {"validate", "--column", "1"},
         "cnp\n\n1800101221144\n", "3\t1800101221144\tvalid\n", "", 0},
        {"CSV: valid empty, reason blank", {"validate", "--column", "1", "--format", "csv"}, "cnp\r\n \r\n",
         csvHeader + "2, ,,blank" + noFields + "\n", "", 0},
        {"--annotate: cnp_valid empty, cnp_reason blank",
         {"validate", "--column", "cnp", "--annotate", blanksFile}, "",
         "cnp_valid,cnp_reason,cnp,nume\ntrue,,1800101221144,Ion\n,blank,,Ana\n,blank,\" \",Dan\n"
         "true,,5000229400019,Eva\n,blank,,\n",
         "", 0},
        {"decode: blank, status 0", {"decode", "--column", "1"}, "cnp\n\n-\n",
         "Rand: 3\nCNP: -\n------------------\nNot decoded: blank cell (NO CNP)\n", "", 0},
        {"decode --blank-invalid", {"decode", "--column", "1", "--blank-invalid"}, "cnp\n-\n",
         "Rand: 2\nCNP: -\n------------------\nNot decoded: expected 13 characters, got 1 (CNP INVALID)\n",
         "", 1},
        // A list of CNPs is judged line by line as given, so the verdicts
        // stay one to one with its lines.
        {"line mode: an empty line is judged as before", {"validate"}, "1800101221144\n\n",
         "1800101221144\tvalid\n\tinvalid\texpected 13 characters, got 0\n", "", 1},
        {"validate --blank-invalid without --column", {"validate", "--blank-invalid"}, "", "",
         "cnp: --blank-invalid: only with --column", 2},
        {"decode --blank-invalid without --column", {"decode", "--blank-invalid"}, "", "",
         "cnp: --blank-invalid: only with --column", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// The cells are split on ';' without --delimiter: row 2's cnp is empty rather than ";". Row 3's "
// 1" counts 2 characters, because the space is kept without --compact.
TEST(Judging, BlankInJsonIsNullValidWithReasonBlank)
{
    // The second argument is standard input. The invalid row 3 gives status 1.
    const CommandRun run = runCnp({"validate", "--column", "1", "--format", "json"}, "cnp;x\n;\n 1;\n");
    ASSERT_EQ(run.status, 1) << run.err;
    std::vector<nlohmann::json> rows;
    std::size_t start = 0;
    // JSON output is one object per line. end is assigned in the condition and start moves past
    // each LF, so a last line without an LF would not be parsed, and the count of 2 would catch
    // it.
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        rows.push_back(nlohmann::json::parse(run.out.substr(start, end - start)));
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(rows[0]["line"], 2);
    EXPECT_EQ(rows[0]["cnp"], "");
    // A blank cell uses null as a third state, unlike true or false, and the decoded fields such
    // as sex stay null because nothing was decoded.
    EXPECT_TRUE(rows[0]["valid"].is_null());
    EXPECT_EQ(rows[0]["reason"], "blank");
    EXPECT_TRUE(rows[0]["sex"].is_null());
    EXPECT_EQ(rows[1]["valid"], false);
    EXPECT_EQ(rows[1]["reason"], "expected 13 characters, got 2");
}

// The export's counts are 15 checked = 2 valid + 9 invalid + 4 blank. The faulty row 12 is counted
// apart, outside checked. The faults are 3 control digits (rows 5, 16, 17), 2 lengths (6, 7), and
// one each of non_digit, first_digit_zero, month and day.
TEST(Judging, SummaryCountsEachFault)
{
    // JSON lists all six reasons, zeros included, in rule order. The text form sorts them by
    // count.
    const std::string json =
        "{\"checked\":15,\"valid\":2,\"invalid\":9,\"blank\":4,\"faulty\":1,\"reasons\":{\"length\":2,\"non_digit\":1,"
        "\"first_digit_zero\":1,\"month\":1,\"day\":1,\"control_digit\":3}}\n";
    // With --blank-invalid the 4 blanks become length faults: 2 + 4 = 6 length, and 9 + 4 = 13
    // invalid. For widths, 11 lines give "  10" and "   1", with counts right-aligned to the two
    // digits of 10 after the two-space indent. In line mode the summary has no blank or faulty
    // count in text, though JSON still writes both as 0.
    const CommandCase cases[] = {
        {"text, the most frequent first", {"validate", "--column", "CNP", "--quiet", "--summary", exportFile},
         "", exportSummary, shortRow, 2},
        {"JSON: one object, every fault", {"validate", "--column", "CNP", "--quiet", "--summary", "--format", "json",
                                           exportFile},
         "", json, shortRow, 2},
        {"CSV: the text form", {"validate", "--column", "CNP", "--quiet", "--summary", "--format", "csv", exportFile},
         "", exportSummary, shortRow, 2},
        {"--blank-invalid: the blanks counted by their length",
         {"validate", "--column", "CNP", "--quiet", "--summary", "--blank-invalid", exportFile}, "",
         "15 checked, 2 valid, 13 invalid, 0 blank, 1 faulty\n"
         "  6 length\n  3 control_digit\n  1 non_digit\n  1 first_digit_zero\n  1 month\n  1 day\n",
         shortRow, 2},
        {"widths: counts aligned on the widest",
         {"validate", "--quiet", "--summary"}, std::string(10, '\n') + "1800101221145\n",
         "11 checked, 0 valid, 11 invalid\n  10 length\n   1 control_digit\n", "", 1},
        {"line mode: no blank count, faults from the verdict alone", {"validate", "--quiet", "--summary"},
         "1800101221144\n0800101221144\n", "2 checked, 1 valid, 1 invalid\n  1 first_digit_zero\n", "", 1},
        {"line mode JSON has blank 0", {"validate", "--quiet", "--summary", "--format", "json"}, "1800101221144\n",
         "{\"checked\":1,\"valid\":1,\"invalid\":0,\"blank\":0,\"faulty\":0,\"reasons\":{\"length\":0,\"non_digit\":0,"
         "\"first_digit_zero\":0,\"month\":0,\"day\":0,\"control_digit\":0}}\n",
         "", 0},
        {"nothing read", {"validate", "--column", "1", "--quiet", "--summary"}, "",
         "0 checked, 0 valid, 0 invalid, 0 blank\n", "", 0},
        // Rows that could not be judged are counted apart, so that the
        // counts account for every row: a short one, a quote never closed,
        // each row of an input without the column.
        {"faulty rows: a short one and a quote never closed",
         {"validate", "--column", "2", "--quiet", "--summary"}, "id,cnp\n1,1800101221144\n2\n3,\"1800101221144\n",
         "1 checked, 1 valid, 0 invalid, 0 blank, 2 faulty\n", "row 3: 1 field, no column 2", 2},
        {"faulty rows in JSON", {"validate", "--column", "2", "--quiet", "--summary", "--format", "json"},
         "id,cnp\n1,1800101221144\n2\n",
         "{\"checked\":1,\"valid\":1,\"invalid\":0,\"blank\":0,\"faulty\":1,\"reasons\":{\"length\":0,"
         "\"non_digit\":0,\"first_digit_zero\":0,\"month\":0,\"day\":0,\"control_digit\":0}}\n",
         "row 3: 1 field, no column 2", 2},
        {"an input without the column: each of its rows", {"validate", "--column", "cnp", "--quiet", "--summary"},
         "id;nume\n1;Ana\n2;Dan\n3;Eva\n", "0 checked, 0 valid, 0 invalid, 0 blank, 3 faulty\n",
         "no column \"cnp\"", 2},
        {"--only-invalid with --quiet: refused",
         {"validate", "--column", "CNP", "--summary", "--only-invalid", "--quiet"}, "", "",
         "--only-invalid and --quiet: choose one", 2},
    };
    // In the unclosed-quote case the expected error names only row 3's short-row message.
    for (const CommandCase& c : cases)
        expectRun(c);

    // Beside the verdicts, the summary goes to standard error after them.
    const CommandRun run = runCnp({"validate", "--column", "CNP", "--summary", "--only-invalid", exportFile});
    // --only-invalid keeps the verdicts on standard output, and the summary moves to standard
    // error.
    EXPECT_EQ(run.out, invalidVerdicts);
    // The row-12 message is written before the summary, because the summary comes only once
    // reading ends.
    EXPECT_EQ(run.err, "cnp: " + exportFile + ": row 12: 2 fields, no column 3\n" + exportSummary);
    // The faulty row makes the status 2 although invalid rows are present.
    EXPECT_EQ(run.status, 2);
}

TEST(Judging, OnlyInvalidWritesWhatNeedsAttention)
{
    // --annotate writes each record back as read. The export's leading mark, its ';' delimiter and
    // its CRLF line ends are kept, and the new cnp_valid and cnp_reason columns come first.
    const std::string mark = "\xEF\xBB\xBF";
    // The address with a line end inside quotes stays one quoted record. Reasons holding ';' get
    // quoted. The short row is written with an empty cnp_valid and its fault as cnp_reason. Valid
    // and blank records are left out, but the header is always written. In the last case, the
    // quotes in the reason are doubled inside a quoted field.
    const CommandCase cases[] = {
        {"verdicts of the invalid only; the short row reported",
         {"validate", "--column", "CNP", "--only-invalid", exportFile}, "", invalidVerdicts, shortRow, 2},
        {"--annotate: header, invalid and faulty records as read",
         {"validate", "--column", "CNP", "--only-invalid", "--annotate", exportFile}, "",
         mark + "cnp_valid;cnp_reason;Nr;Nume;CNP;Adres\xC4\x83;Ora\xC8\x99\r\n"
                "false;control digit is 5, expected 1;3;Dumitrescu Ana;2750305401235;\"Str. Mare 1\r\n"
                "Bl. A, ap. 4\";Cluj-Napoca\r\n"
                "false;\"expected 13 characters, got 15; --compact would remove the 2 spaces, tabs and "
                "dashes\";4;Stan Elena; 1800101221144 ;;Bra\xC8\x99ov\r\n"
                "false;\"expected 13 characters, got 14; --compact would remove the dash\";5;Radu Mihai;"
                "1800101-221144;;Sibiu\r\n"
                "false;month 13 does not exist;7;Vasile Dan;1801301221144;;Ia\xC8\x99i\r\n"
                "false;31 April 1980 does not exist;8;Georgescu Ilie;1800431221141;;Ia\xC8\x99i\r\n"
                "false;first digit is 0;9;\xC8\x9Aurcanu Ana;0800101221144;;Gala\xC8\x9Bi\r\n"
                ";2 fields, no column 3;10;Scurt\r\n"
                "false;character 6 is not a digit;13;Ilie Dan;18001O1221144;;Arad\r\n"
                "false;control digit is 5, expected 4;14;Neagu Ion;1800101221145;;Arad\r\n"
                "false;control digit is 6, expected 1;15;Oprea Ioana;2750305401236;;Arad\r\n",
         shortRow, 2},
        {"--blank-invalid: the blanks too",
         {"validate", "--column", "cnp", "--only-invalid", "--blank-invalid", blanksFile}, "",
         "3\t\tinvalid\texpected 13 characters, got 0\n"
         "4\t \tinvalid\texpected 13 characters, got 1\n"
         "6\t\tinvalid\texpected 13 characters, got 0\n",
         "", 1},
        {"all valid or blank: nothing, status 0",
         {"validate", "--column", "cnp", "--only-invalid", blanksFile}, "", "", "", 0},
        {"--annotate, all valid: the header alone",
         {"validate", "--column", "cnp", "--only-invalid", "--annotate", blanksFile}, "",
         "cnp_valid,cnp_reason,cnp,nume\n", "", 0},
        {"CSV keeps its header", {"validate", "--column", "1", "--only-invalid", "--format", "csv"},
         "cnp\n1800101221144\n1\n",
         csvHeader + "3,1,false,\"expected 13 characters, got 1\"" + noFields + "\n", "", 1},
        {"line mode", {"validate", "--only-invalid"}, "1800101221144\n\n0800101221144\n5000229400019\n",
         "\tinvalid\texpected 13 characters, got 0\n0800101221144\tinvalid\tfirst digit is 0\n", "", 1},
        {"arguments", {"validate", "--only-invalid", "1800101221144", "1800101221145"}, "",
         "1800101221145\tinvalid\tcontrol digit is 5, expected 4\n", "", 1},
        {"faulty records of a file without the column: all written",
         {"validate", "--column", "cnp", "--only-invalid", "--annotate"}, "id,nume\n1,Ana\n",
         "cnp_valid,cnp_reason,id,nume\n,\"no column \"\"cnp\"\" in the header (row 1)\",1,Ana\n",
         "no column \"cnp\"", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);

    // Line mode keeps each verdict's line.
    const CommandRun json = runCnp({"validate", "--only-invalid", "--format", "json"}, "1800101221144\n1800101221145\n");
    // Status 1 comes from the one invalid line, since --only-invalid does not change the status.
    EXPECT_EQ(json.status, 1);
    const nlohmann::json row = nlohmann::json::parse(json.out);
    // The only record written is the second line of input, and it keeps its line number 2 instead
    // of being renumbered 1.
    EXPECT_EQ(row["line"], 2);
    EXPECT_EQ(row["valid"], false);
}

// decode --only-invalid writes full reports only for invalid input, with faulty rows still
// reported on standard error.
TEST(Judging, DecodeOnlyInvalidWritesTheReportsThatNeedAttention)
{
    // A wrong control digit still decodes every field. The report marks the digit as invalid and
    // gives the reason.
    const std::string wrongControl = "CNP: 1800101221145\n------------------\nSex: Masculin\n"
                                     "Data nasterii: 01 Ianuarie 1980\nJudet: Iasi\nNumar registru: 114\n"
                                     "Cifra control: 5 (CNP INVALID)\nMotiv: control digit is 5, expected 4\n";
    // A CNP of the wrong length cannot be decoded at all, so its report has only the reason.
    const std::string tooShort =
        "CNP: 180010122114\n------------------\nNot decoded: expected 13 characters, got 12 (CNP INVALID)\n";
    // Row 2 is valid, row 3 is blank, row 4 has a wrong control digit, and row 5 has one field, so
    // it is faulty.
    const std::string register_ = "id;cnp\n1;1800101221144\n2;\n3;1800101221145\n4\n";
    // Reports are joined by one empty line, which goes between reports and not after the last. In
    // column mode each report starts with "Rand:" and the row number, so row 4 is the only one
    // written. In CSV the invalid row still carries every decoded field.
    const CommandCase cases[] = {
        {"reports of the invalid only, a blank line between them", {"decode", "--only-invalid"},
         "1800101221144\n1800101221145\n5000229400019\n180010122114\n", wrongControl + "\n" + tooShort, "", 1},
        {"CSV keeps its header and each row its line", {"decode", "--only-invalid", "--format", "csv"},
         "1800101221144\n1800101221145\n",
         csvHeader + "2,1800101221145,false,\"control digit is 5, expected 4\",M,Masculin,1980-01-01,1980,1,"
                     "Ianuarie,1,22,Iasi,114,5,80\n",
         "", 1},
        {"all valid: nothing, status 0", {"decode", "--only-invalid", "1800101221144"}, "", "", "", 0},
        {"a column: the valid and the blank left out, the faulty row reported",
         {"decode", "--column", "cnp", "--only-invalid"}, register_, "Rand: 4\n" + wrongControl,
         "row 5: 1 field, no column 2", 2},
        {"--annotate: the header, the invalid and the faulty records",
         {"decode", "--column", "cnp", "--only-invalid", "--annotate"}, register_,
         "cnp_valid;cnp_reason;cnp_sex;cnp_birth_date;cnp_county_code;cnp_county;cnp_registry_number;id;cnp\n"
         "false;control digit is 5, expected 4;M;1980-01-01;22;Iasi;114;3;1800101221145\n"
         ";1 field, no column 2;;;;;;4\n",
         "row 5: 1 field, no column 2", 2},
        {"--blank-invalid: the blank cell too", {"decode", "--column", "cnp", "--only-invalid", "--blank-invalid"},
         "cnp\n1800101221144\n\"\"\n",
         "Rand: 3\nCNP: \n------------------\nNot decoded: expected 13 characters, got 0 (CNP INVALID)\n", "", 1},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// A failed write stops the filtered run as any other: a full disk.
TEST(Judging, FullDiskIsOneMessage)
{
    // One run writes verdicts and the other only a JSON summary, so a write failure is checked on
    // both output paths.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"validate", "--column", "CNP", "--only-invalid", exportFile},
          std::vector<std::string>{"validate", "--column", "CNP", "--quiet", "--summary", "--format", "json",
                                   exportFile}}) {
        // With /dev/full as the third argument, the expected message is the ENOSPC text that
        // writes to that device give.
        const CommandRun run = runCnp(arguments, "", "/dev/full");
        // arguments[3] is --only-invalid in one run and --quiet in the other, so it names the run
        // that failed.
        EXPECT_EQ(run.status, 2) << arguments[3];
        // find is used instead of equality, because the short row's message also reaches standard
        // error.
        EXPECT_NE(run.err.find("cnp: write error: No space left on device\n"), std::string::npos) << run.err;
    }
}

}  // namespace
