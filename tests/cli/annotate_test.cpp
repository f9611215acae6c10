// --annotate: every record written back as it was read, after new fields
// that say what was judged (decoded fields first), several inputs told
// apart, output for a spreadsheet (its delimiter, a byte-order mark), and
// records built to go wrong (an extra field, an unclosed quote, inputs of
// other widths or delimiters). Read back with Python's csv module and pandas.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "run_cnp.h"

namespace {

// The UTF-8 byte-order mark. Annotated output and --bom output begin with it exactly once, whether
// or not the input had one.
const std::string mark = "\xEF\xBB\xBF";

// An export as a spreadsheet writes it: a byte-order mark, semicolons,
// CRLF, diacritics, an address over two lines, a CNP typed with a space and
// a dash, blank cells (one of them the CNP's: the verdict blank), a blank
// line, a short row, a row with an extra field.
const std::string clients = fixture("clients.csv");
// Another branch's export: commas, LF, no mark.
const std::string branch = fixture("branch.csv");

// The names decode --annotate puts before the input's own header; validate --annotate puts only
// the first two. The string ends with the delimiter so that the input's header follows directly.
const std::string decodedNames =
    "cnp_valid;cnp_reason;cnp_sex;cnp_birth_date;cnp_county_code;cnp_county;cnp_registry_number;";
// The header as it stands in the file, with semicolons and CRLF kept. Its non-ASCII bytes are
// written as escapes and must come back byte for byte.
const std::string clientsHeader = "Nr;Nume;CNP;Adres\xC4\x83;Jude\xC8\x9B\r\n";
// The records of the clients' file after the header, as written.
const std::string ionescu = "1;Ionescu \xC8\x98tefan;1800101221144;\"Str. Mare 1\r\nIa\xC8\x99i\";Ia\xC8\x99i\r\n";
// The control digit is 5 where 1 is expected, yet sex, date, county and registry number are still
// decoded; only the verdict is false.
const std::string popa = "2;Popa Ana;2750305401235;Bd. Unirii 3;Bucure\xC8\x99ti\r\n";
// Typed with a space and a dash, this CNP is 15 characters long. Without --compact it is judged on
// its length and its decoded fields stay blank; with --compact it reads as 1800101221144. The
// doubled quotes in the address must come back as written.
const std::string turcanu = "3;\xC8\x9Aurcanu Dan;1 800101-221144;\"Str. \"\"Veche\"\" 2\";Ia\xC8\x99i\r\n";
// The literal is split after the escape because a following a would otherwise be read as part of
// the hex escape. The empty CNP cell leaves cnp_valid blank, not false, with the reason "blank".
const std::string muresan = "4;Mure\xC8\x99" "an Ioana;;;Cluj\r\n";
// Only 2 fields, so there is no column 3. The verdict stays blank, the reason names the shortage,
// and the error line sent to stderr makes the run exit 2.
const std::string vasile = "5;Vasile\r\n";
// February 29 of 2000, a leap year, with a sixth field beyond the header's five. The record is
// valid and comes back with all six fields; registry number 001 decodes as 1.
const std::string radu = "6;Radu Mihai;5000229400019;Aleea Florilor, bl. 4;Timi\xC8\x99;not\xC4\x83\r\n";
// County code 70 decodes to "Orice judet". The empty address cell is kept as it was.
const std::string pop = "7;Pop Elena;6010720709549;;Cluj\r\n";
// A first digit of 0 is refused, yet county code and registry number still decode as 0, while sex,
// date and county name stay blank.
const std::string stan = "8;Stan;0000000000000;x;y\r\n";

// The reason holds a semicolon, the clients file's delimiter, so it is written quoted.
const std::string spacedReason =
    "\"expected 13 characters, got 15; --compact would remove the 2 spaces, tabs and dashes\"";
const std::string shortRow = "cnp: " + clients + ": row 7: 2 fields, no column 3\n";

// The decoded fields, worked out by hand from the digits: sex from the
// first digit's parity, the date with the century of the first digit,
// county code and registry number without leading zeros, empty where the
// schema has null.
TEST(Annotate, DecodeAnnotateAddsTheDecodedFieldsFirst)
{
    // Each case gives, in order, a name, the arguments, standard input, expected output, expected
    // error text and exit status. The blank line after Muresan comes back as a bare CRLF with no
    // new fields. Status 2 in the first two cases comes from the short row, not from the invalid
    // CNPs.
    const CommandCase cases[] = {
        {"a spreadsheet export: mark, header once, every record back, the faulty ones too",
         {"decode", "--column", "CNP", "--annotate", clients}, "",
         mark + decodedNames + clientsHeader +
             "true;;M;1980-01-01;22;Iasi;114;" + ionescu +
             "false;control digit is 5, expected 1;F;1975-03-05;40;Bucuresti;123;" + popa +
             "false;" + spacedReason + ";;;;;;" + turcanu +
             ";blank;;;;;;" + muresan + "\r\n" +
             ";2 fields, no column 3;;;;;;" + vasile +
             "true;;M;2000-02-29;40;Bucuresti;1;" + radu +
             "true;;F;2001-07-20;70;Orice judet;954;" + pop +
             "false;first digit is 0;;;0;;0;" + stan,
         shortRow, 2},
        {"--compact: the typed separators go, the CNP is decoded",
         {"decode", "--column", "3", "--annotate", "--compact", clients}, "",
         mark + decodedNames + clientsHeader +
             "true;;M;1980-01-01;22;Iasi;114;" + ionescu +
             "false;control digit is 5, expected 1;F;1975-03-05;40;Bucuresti;123;" + popa +
             "true;;M;1980-01-01;22;Iasi;114;" + turcanu +
             ";blank;;;;;;" + muresan + "\r\n" +
             ";2 fields, no column 3;;;;;;" + vasile +
             "true;;M;2000-02-29;40;Bucuresti;1;" + radu +
             "true;;F;2001-07-20;70;Orice judet;954;" + pop +
             "false;first digit is 0;;;0;;0;" + stan,
         shortRow, 2},
        {"no header: no names, the records as read; foreign resident and NIF without century or sex",
         {"decode", "--column", "1", "--no-header", "--annotate", "-"},
         "7000229400012,x\n9000101221148\n1800101221144,\"a,b\"\n",
         "true,,M,,40,Bucuresti,1,7000229400012,x\n"
         "true,,,,22,Iasi,114,9000101221148\n"
         "true,,M,1980-01-01,22,Iasi,114,1800101221144,\"a,b\"\n",
         "", 0},
        {"header only: the names and nothing else", {"decode", "--column", "cnp", "--annotate"},
         "id,cnp\n", "cnp_valid,cnp_reason,cnp_sex,cnp_birth_date,cnp_county_code,cnp_county,"
         "cnp_registry_number,id,cnp\n", "", 0},
        {"a county code without a name (49) and the sectors' codes",
         {"decode", "--column", "1", "--annotate", "--no-header"},
         "1800101491144\n1800101471141\n",
         "true,,M,1980-01-01,49,,114,1800101491144\n"
         "true,,M,1980-01-01,47,Bucuresti-7,114,1800101471141\n",
         "", 0},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// validate --annotate and decode --annotate agree on the two fields they
// share, in the same place.
TEST(Annotate, ValidateAndDecodeShareTheirFirstFields)
{
    // Both commands read the same file, so their status, error text and shared first fields can be
    // compared directly.
    const CommandRun decoded = runCnp({"decode", "--column", "CNP", "--annotate", clients});
    const CommandRun validated = runCnp({"validate", "--column", "CNP", "--annotate", clients});
    EXPECT_EQ(validated.status, decoded.status);
    EXPECT_EQ(validated.err, decoded.err);
    // Only cnp_valid and cnp_reason come before each record here, blank verdicts and the bare
    // blank line included.
    EXPECT_EQ(validated.out,
              mark + "cnp_valid;cnp_reason;" + clientsHeader + "true;;" + ionescu +
                  "false;control digit is 5, expected 1;" + popa + "false;" + spacedReason + ";" +
                  turcanu + ";blank;" + muresan + "\r\n" +
                  ";2 fields, no column 3;" + vasile + "true;;" + radu + "true;;" + pop +
                  "false;first digit is 0;" + stan);
}

// What Python's csv module reads from a file: one JSON array a record, and
// a first line "BOM" when the file starts with a UTF-8 byte-order mark.
std::string readWithPythonCsv(const std::string& path, const std::string& delimiter, std::size_t skip = 0)
{
    // field_size_limit is raised because the long-record test reads a field of over 1 MiB, beyond
    // the csv module's default limit. The mark is looked for in the raw bytes because utf-8-sig
    // strips it before csv sees it. newline='' keeps a quoted CRLF inside its field.
    const std::string script =
        "import csv, json, sys\n"
        "csv.field_size_limit(sys.maxsize)\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "if raw.startswith(b'\\xef\\xbb\\xbf'): print('BOM')\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
        "        print(json.dumps(row[int(sys.argv[3]):], ensure_ascii=False))\n";
    // The script receives the path, the delimiter and a count of leading fields to drop from every
    // row. Dropping them lets an output, with its new fields cut off, be compared with its input.
    return pythonOutput(script, "'" + path + "' '" + delimiter + "' " + std::to_string(skip));
}

// Under another delimiter each record is written again field by field:
// Python's csv reads the same fields from it, after the new ones, as from
// the input, quotes, delimiters and line ends inside fields included.
TEST(Annotate, AnotherDelimiterWritesTheFieldsAgain)
{
    // newFields is how many fields the command writes before the input's own: 7 for decode and 2
    // for validate, as the cases show.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;          // a file, read with inputDelimiter
        std::string inputDelimiter;
        std::string outputDelimiter;
        std::size_t newFields;
    };
    // In the third case "a; b" is already quoted but x;y is not. With ; as the output delimiter
    // both must be quoted to stay single fields.
    const Case cases[] = {
        {"semicolons to commas, decode", {"decode", "--column", "CNP", "--annotate", "--output-delimiter", ","},
         clients, ";", ",", 7},
        {"semicolons to tabs, validate", {"validate", "--column", "CNP", "--annotate", "--output-delimiter", "tab"},
         clients, ";", "\t", 2},
        {"commas to semicolons: a field with a semicolon quoted",
         {"validate", "--column", "cnp", "--annotate", "--output-delimiter", ";"},
         writeFile("semicolon-inside.csv", "cnp,note\n1800101221144,\"a; b\"\n1800101221145,x;y\n"),
         ",", ";", 2},
        {"the same delimiter: written back byte for byte",
         {"validate", "--column", "CNP", "--annotate", "--output-delimiter", ";"}, clients, ";", ";", 2},
    };
    // Every case overwrites the same scratch file. Its rows, with the first newFields fields
    // dropped, must read field for field as the input's rows.
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(c.input);
        const std::string output = scratchDirectory() + "/rewritten.csv";
        runCnp(arguments, "", output);
        EXPECT_EQ(readWithPythonCsv(output, c.outputDelimiter, c.newFields),
                  readWithPythonCsv(c.input, c.inputDelimiter))
            << c.name;
    }
    // Written again, a quote left open is closed, and a short row keeps its
    // fields.
    const CommandCase quoted[] = {
        {"unclosed quote, short row, quotes doubled",
         {"validate", "--column", "2", "--annotate", "--output-delimiter", ";", "-"},
         "id,cnp,nume\n1,1800101221144,\"Pop, \"\"Ion\"\"\"\n2\n3,1800101221144,\"Ana\n",
         "cnp_valid;cnp_reason;id;cnp;nume\n"
         "true;;1;1800101221144;\"Pop, \"\"Ion\"\"\"\n"
         ";1 field, no column 2;2\n"
         ";quoted field not closed before the end of the input;3;1800101221144;Ana\n",
         "row 3: 1 field, no column 2", 2},
    };
    // Row 3 has one field, so its verdict is blank and the error names row 3. The last quote runs
    // to the end of the input, and the record is written back closed as Ana; the run exits 2.
    for (const CommandCase& c : quoted)
        expectRun(c);
}

// A line longer than 1 MiB is not judged; written again under another
// delimiter it is one quoted field, its quotes doubled, so that it cannot
// forge fields of the output.
TEST(Annotate, LongRecordWrittenAgainIsOneField)
{
    // 1100 KiB of x's is more than 1 MiB (1024 KiB). The x's are quoted and hold no delimiter, so
    // in the input the line is a single record of three fields.
    const std::string longLine = "1;\"" + std::string(1100 * 1024, 'x') + "\";2";
    const std::string input = writeFile("long.csv", "cnp;x\n1800101221144;a\n" + longLine + "\n5000229400019;b\n");
    const std::string output = scratchDirectory() + "/long-out.csv";
    const CommandRun run = runCnp({"validate", "--column", "cnp", "--annotate", "--output-delimiter", ",", input},
                                  "", output);
    // Status 2: a record that was not judged counts as an error, not as an invalid CNP.
    EXPECT_EQ(run.status, 2);
    // After the two new fields, the long line comes back as one field holding its raw text.
    // json.dumps shows its doubled quotes as escaped quotes, so no forged field appears.
    const std::string expected =
        "[\"cnp_valid\", \"cnp_reason\", \"cnp\", \"x\"]\n"
        "[\"true\", \"\", \"1800101221144\", \"a\"]\n"
        "[\"\", \"record longer than 1 MiB, not judged\", \"1;\\\"" + std::string(1100 * 1024, 'x') +
        "\\\";2\"]\n"
        "[\"true\", \"\", \"5000229400019\", \"b\"]\n";
    // Compared whole, but not printed whole when they differ.
    const std::string rows = readWithPythonCsv(output, ",");
    EXPECT_TRUE(rows == expected) << rows.substr(0, 300);
}

// Checks --bom and the output delimiter on CSV and annotated output. The mark comes once at the
// start, the header is written even for empty input, and a delimiter inside a field forces
// quoting.
TEST(Annotate, ByteOrderMarkForSpreadsheets)
{
    // The sixteen column names of --format csv.
    const std::string csvHeader =
        "line;cnp;valid;reason;sex;sex_text;birth_date;year;month;month_name;day;county_code;county;"
        "registry_number;control_digit;year_of_century\n";
    // In the first case the reason has a comma but the delimiter is ;, so it stays unquoted. In
    // the second the CNP holds a tab, which is the delimiter, so it is quoted, and its length of
    // 14 leaves every decoded field blank.
    const CommandCase cases[] = {
        {"CSV for a Romanian spreadsheet: mark and semicolons; a reason with a comma is not quoted",
         {"validate", "--format", "csv", "--output-delimiter", ";", "--bom"}, "1800101221145\n",
         mark + csvHeader +
             "1;1800101221145;false;control digit is 5, expected 4;M;Masculin;1980-01-01;1980;1;"
             "Ianuarie;1;22;Iasi;114;5;80\n",
         "", 1},
        {"tab: a text with a tab is quoted",
         {"validate", "--format", "csv", "--output-delimiter", "TAB"}, "1800\t101221144\n",
         "line\tcnp\tvalid\treason\tsex\tsex_text\tbirth_date\tyear\tmonth\tmonth_name\tday\t"
         "county_code\tcounty\tregistry_number\tcontrol_digit\tyear_of_century\n"
         "1\t\"1800\t101221144\"\tfalse\texpected 13 characters, got 14; --compact would remove the "
         "tab\t\t\t\t\t\t\t\t\t\t\t\t\n",
         "", 1},
        {"decode CSV with a mark, no input lines: the mark and the header",
         {"decode", "--format", "csv", "--bom", "-"}, "",
         mark + "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,"
                "county,registry_number,control_digit,year_of_century\n",
         "", 0},
        {"annotated, an input without a mark: one added",
         {"validate", "--column", "1", "--annotate", "--bom"}, "cnp\n1800101221144\n",
         mark + "cnp_valid,cnp_reason,cnp\ntrue,,1800101221144\n", "", 0},
        {"annotated, an input with its own mark: still one",
         {"validate", "--column", "1", "--annotate", "--bom"}, mark + "cnp\n1800101221144\n",
         mark + "cnp_valid,cnp_reason,cnp\ntrue,,1800101221144\n", "", 0},
        {"annotated, an empty input: the mark alone", {"decode", "--column", "1", "--annotate", "--bom"},
         "", mark, "", 0},
        {"without --bom, CSV starts with its header", {"validate", "--format", "csv", "--output-delimiter", ";"},
         "", csvHeader, "", 0},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// Two or more input streams, files or -, add a leading file field. CNPs given as arguments do not
// count, and their file field is empty.
TEST(Annotate, SeveralInputsNameTheirFile)
{
    // one.txt holds a valid CNP and a 3-character one, so every run that reads it exits 1.
    const std::string one = writeFile("one.txt", "1800101221144\n123\n");
    const std::string two = writeFile("two.txt", "5000229400019\n");
    // Twelve commas: the empty fields from sex to year_of_century in the decode CSV row of a CNP
    // that cannot be decoded.
    const std::string nothing = ",,,,,,,,,,,,";
    const CommandCase cases[] = {
        {"one input: nothing added", {"validate", one}, "",
         "1800101221144\tvalid\n123\tinvalid\texpected 13 characters, got 3\n", "", 1},
        {"one input and CNPs as arguments: nothing added", {"validate", one, "5000229400019"}, "",
         "1800101221144\tvalid\n123\tinvalid\texpected 13 characters, got 3\n5000229400019\tvalid\n", "", 1},
        {"text: the file first, a CNP argument an empty first column, - standard input",
         {"validate", one, "-", "5000229400019"}, "1800101221145\n",
         one + "\t1800101221144\tvalid\n" + one + "\t123\tinvalid\texpected 13 characters, got 3\n"
             "-\t1800101221145\tinvalid\tcontrol digit is 5, expected 4\n\t5000229400019\tvalid\n",
         "", 1},
        {"a file name with a tab is escaped: still one column",
         {"validate", writeFile("a\tb.txt", "1800101221144\n"), two}, "",
         scratchDirectory() + "/a\\tb.txt\t1800101221144\tvalid\n" + two + "\t5000229400019\tvalid\n", "", 0},
        {"JSON: file, then line", {"validate", "--format", "json", two, "-"}, "x\n",
         "{\"file\":\"" + two + "\",\"line\":1,\"cnp\":\"5000229400019\",\"valid\":true,\"reason\":null,"
         "\"sex\":\"M\",\"sex_text\":\"Masculin\",\"birth_date\":\"2000-02-29\",\"year\":2000,\"month\":2,"
         "\"month_name\":\"Februarie\",\"day\":29,\"county_code\":40,\"county\":\"Bucuresti\","
         "\"registry_number\":1,\"control_digit\":9,\"year_of_century\":0}\n"
         "{\"file\":\"-\",\"line\":1,\"cnp\":\"x\",\"valid\":false,\"reason\":\"expected 13 characters, got 1\","
         "\"sex\":null,\"sex_text\":null,\"birth_date\":null,\"year\":null,\"month\":null,\"month_name\":null,"
         "\"day\":null,\"county_code\":null,\"county\":null,\"registry_number\":null,\"control_digit\":null,"
         "\"year_of_century\":null}\n",
         "", 1},
        {"decode CSV: file first, quoted when it holds the delimiter",
         {"decode", "--format", "csv", writeFile("x,y.txt", "123\n"), "-"}, "",
         "file,line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,county,"
         "registry_number,control_digit,year_of_century\n\"" + scratchDirectory() +
             "/x,y.txt\",1,123,false,\"expected 13 characters, got 3\"" + nothing + "\n",
         "", 1},
        {"decode text: a Fisier line before each report",
         {"decode", two, "-"}, "1800101221144\n",
         "Fisier: " + two + "\nCNP: 5000229400019\n------------------\nSex: Masculin\n"
         "Data nasterii: 29 Februarie 2000\nJudet: Bucuresti\nNumar registru: 001\n"
         "Cifra control: 9 (CNP VALID)\n\n"
         "Fisier: -\nCNP: 1800101221144\n------------------\nSex: Masculin\n"
         "Data nasterii: 01 Ianuarie 1980\nJudet: Iasi\nNumar registru: 114\n"
         "Cifra control: 4 (CNP VALID)\n",
         "", 0},
        {"columns: the file, then the row", {"validate", "--column", "cnp", branch, "-"},
         "cnp\n1800101221144\n",
         branch + "\t2\t1800101221145\tinvalid\tcontrol digit is 5, expected 4\n" + branch +
             "\t3\t5000229400019\tvalid\n-\t2\t1800101221144\tvalid\n",
         "", 1},
        {"decode columns, text: Fisier before Rand", {"decode", "--column", "1", "--no-header", "-", "-"},
         "1800101221144\n",
         "Fisier: -\nRand: 1\nCNP: 1800101221144\n------------------\nSex: Masculin\n"
         "Data nasterii: 01 Ianuarie 1980\nJudet: Iasi\nNumar registru: 114\n"
         "Cifra control: 4 (CNP VALID)\n",
         "", 0},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// Annotated records of several inputs end their new fields with cnp_file,
// so that cnp_valid and cnp_reason keep their place; with an output
// delimiter of its own, each input is read with its own delimiter.
TEST(Annotate, InputsNamedInTheirOwnField)
{
    // The output header is branch.csv's, and standard input's own header is not written. Its
    // column CNP is still found for --column cnp. Branch records end in LF, while the
    // standard-input record keeps its CRLF as read.
    const CommandCase cases[] = {
        {"two branches, two delimiters, one output for a Romanian spreadsheet",
         {"decode", "--column", "cnp", "--annotate", "--output-delimiter", ";", "--bom", branch, "-"},
         "id;CNP;oras\r\n9;6010720709549;Ia\xC8\x99i\r\n",
         mark + "cnp_valid;cnp_reason;cnp_sex;cnp_birth_date;cnp_county_code;cnp_county;"
                "cnp_registry_number;cnp_file;nr;cnp;oras\n"
                "false;control digit is 5, expected 4;M;1980-01-01;22;Iasi;114;" + branch +
             ";1;1800101221145;Cluj, centru\n"
             "true;;M;2000-02-29;40;Bucuresti;1;" + branch + ";2;5000229400019;Arad\n"
             "true;;F;2001-07-20;70;Orice judet;954;-;9;6010720709549;Ia\xC8\x99i\r\n",
         "", 1},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// Each misuse gives status 2, empty standard output and an error line naming the options.
TEST(Annotate, OptionsThatDoNotFit)
{
    // The error repeats the value after the option's name, so ":" yields the doubled colon in
    // "--output-delimiter ::".
    const CommandCase cases[] = {
        {"--output-delimiter of text", {"validate", "--output-delimiter", ";", "1800101221144"}, "", "",
         "cnp: --output-delimiter: only with --format csv or --annotate\n", 2},
        {"--output-delimiter of JSON", {"decode", "--format", "json", "--output-delimiter", ";", "-"}, "", "",
         "cnp: --output-delimiter: only with --format csv or --annotate\n", 2},
        {"a delimiter not offered", {"validate", "--format", "csv", "--output-delimiter", ":"}, "", "",
         "cnp: --output-delimiter :: expected , or ; or tab or |\n", 2},
        {"--bom of text", {"decode", "--bom", "1800101221144"}, "", "",
         "cnp: --bom: only with --format csv or --annotate\n", 2},
        {"decode --annotate without a column", {"decode", "--annotate", "-"}, "", "",
         "cnp: --annotate: only with --column", 2},
        {"decode --annotate with a format", {"decode", "--column", "1", "--annotate", "--format", "csv"}, "",
         "", "cnp: --annotate and --format: choose one", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// --skip-rows 2 passes the title line and the line of semicolons through unchanged, and the header
// after them gets the new names.
TEST(Annotate, SkippedLinesWrittenBackUnchanged)
{
    const std::string title = fixture("title-lines.csv");
    // The title's quote is never closed. Because skipped lines come back as raw lines, it neither
    // swallows the header nor gets closed in the output.
    const std::string skipped = "Raport \"clienți, iunie 2024;;\r\n;;;\r\n";
    // The third CNP has spaces and a dash. --compact makes it valid, while the field is written
    // back exactly as typed.
    const std::string records =
        "true;;1;Ștefan Ionescu;1800101221144;\"Str. Lungă 5\r\nIași\"\r\n"
        "false;control digit is 5, expected 1;2;\"Pop; Ana\";2750305401235;Cluj\r\n"
        "true;;3;Maria Şerban; 5000229400-019 ;Sibiu\r\n";
    // The header cell has capitals and a trailing space, yet --column "cod numeric personal" finds
    // it. The header is written back with both kept.
    const std::string header = "cnp_valid;cnp_reason;Nr.;Nume;Cod Numeric Personal ;Adresă\r\n";
    const std::vector<std::string> annotate{"validate", "--annotate", "--compact", "--column",
                                            "cod numeric personal", "--skip-rows", "2"};

    std::vector<std::string> arguments = annotate;
    arguments.push_back(title);
    const CommandRun one = runCnp(arguments);
    EXPECT_EQ(one.out, mark + skipped + header + records);
    EXPECT_EQ(one.err, "");
    // Status 1: the Pop record is invalid, but nothing in the file is malformed.
    EXPECT_EQ(one.status, 1);

    // Two inputs make one table: the first one's title and header, then
    // the records of both, each naming its input in cnp_file.
    arguments.push_back(title);
    const CommandRun two = runCnp(arguments);
    const std::string recordsOfFile =
        "true;;" + title + ";1;Ștefan Ionescu;1800101221144;\"Str. Lungă 5\r\nIași\"\r\n"
        "false;control digit is 5, expected 1;" + title + ";2;\"Pop; Ana\";2750305401235;Cluj\r\n"
        "true;;" + title + ";3;Maria Şerban; 5000229400-019 ;Sibiu\r\n";
    // cnp_file goes third, after cnp_valid and cnp_reason, so those two stay where single-input
    // output has them.
    EXPECT_EQ(two.out, mark + skipped +
                           "cnp_valid;cnp_reason;cnp_file;Nr.;Nume;Cod Numeric Personal ;Adresă\r\n" +
                           recordsOfFile + recordsOfFile);
    EXPECT_EQ(two.status, 1);

    // The single-input output is read back with pandas. skiprows=2 passes over the title lines,
    // utf-8-sig drops the mark, and the CNP column is read as text so that its digits do not
    // become a number.
    const std::string path = writeFile("annotated_title.csv", one.out);
    const nlohmann::json table = pandasTable(path, "sep=';', skiprows=2, encoding='utf-8-sig', dtype={'Cod Numeric Personal ': str}");
    EXPECT_EQ(table["columns"], nlohmann::json::parse(R"(["cnp_valid", "cnp_reason", "Nr.", "Nume",
        "Cod Numeric Personal ", "Adresă"])"));
    // cnp_valid holds only true and false, so pandas reads it as a boolean column. The empty
    // cnp_reason cells read as null.
    EXPECT_EQ(table["valid_type"], "bool");
    EXPECT_EQ(table["rows"], nlohmann::json::parse(R"([
        [true, null, 1, "Ștefan Ionescu", "1800101221144", "Str. Lungă 5\r\nIași"],
        [false, "control digit is 5, expected 1", 2, "Pop; Ana", "2750305401235", "Cluj"],
        [true, null, 3, "Maria Şerban", " 5000229400-019 ", "Sibiu"]])"));
}

// Each file is written to the scratch directory and passed after the options, in order. rows is
// compared with what readWithPythonCsv prints for the comma-delimited output.
struct AnnotateCase {
    const char* name;  // what could go wrong, and what holds
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::vector<std::string> options;
    std::string rows;  // as Python's csv reads the output
    int status;
};

// A file of the scratch directory as Python prints it in a list.
std::string quotedPath(const std::string& name)
{
    // The path in double quotes, as json.dumps prints it, ready to splice into expected rows.
    return "\"" + scratchDirectory() + "/" + name + "\"";
}

TEST(Annotate, KeepsEveryRecord)
{
    // Already quoted as json.dumps prints it, since it is spliced into expected rows.
    const std::string controlReason = "\"control digit is 5, expected 4\"";
    // In the last case the semicolon file is read with commas, so its header has no column cnp.
    // Its header line is not written, and its record comes back as one field with a blank verdict
    // and that reason; the run exits 2.
    const AnnotateCase cases[] = {
        {"extra field: the verdict comes first, not under the wrong column, and the extra "
         "field stays last",
         {{"extra.csv", "id,cnp\n1,1800101221145,note\n"}}, {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"id\", \"cnp\"]\n"
         "[\"false\", " + controlReason + ", \"1\", \"1800101221145\", \"note\"]\n", 1},
        {"byte-order mark: written back first",
         {{"bom.csv", "\xEF\xBB\xBF" "cnp,nume\n1800101221144,\xC8\x98tefan\n"}}, {"--column", "cnp"},
         "BOM\n[\"cnp_valid\", \"cnp_reason\", \"cnp\", \"nume\"]\n"
         "[\"true\", \"\", \"1800101221144\", \"\xC8\x98tefan\"]\n", 0},
        {"unclosed quote: written back closed, not open to swallow the next row",
         {{"open.csv", "cnp,nume\n1800101221144,\"Ion\n1800101221145,Ana\n"}}, {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"cnp\", \"nume\"]\n"
         "[\"\", \"quoted field not closed before the end of the input\", \"1800101221144\", \"Ion\"]\n"
         "[\"false\", " + controlReason + ", \"1800101221145\", \"Ana\"]\n", 2},
        // With several files each record names its own in cnp_file.
        {"two files: the header written once, not again mid-stream",
         {{"a.csv", "cnp,x\n1800101221144,1\n"}, {"b.csv", "cnp\n1800101221145\n"}}, {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"cnp_file\", \"cnp\", \"x\"]\n"
         "[\"true\", \"\", " + quotedPath("a.csv") + ", \"1800101221144\", \"1\"]\n"
         "[\"false\", " + controlReason + ", " + quotedPath("b.csv") + ", \"1800101221145\"]\n", 1},
        {"no header: later files as read, not padded to the first file's width",
         {{"wide.csv", "1800101221144,a,b\n"}, {"narrow.csv", "1800101221145\n"}},
         {"--column", "1", "--no-header"},
         "[\"true\", \"\", " + quotedPath("wide.csv") + ", \"1800101221144\", \"a\", \"b\"]\n"
         "[\"false\", " + controlReason + ", " + quotedPath("narrow.csv") + ", \"1800101221145\"]\n", 1},
        {"a later file in another delimiter is read with the first one's: its records come "
         "back, the missing column as their reason",
         {{"comma.csv", "cnp,x\n1800101221144,1\n"}, {"semicolon.csv", "cnp;x\n1800101221144;1\n"}},
         {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"cnp_file\", \"cnp\", \"x\"]\n"
         "[\"true\", \"\", " + quotedPath("comma.csv") + ", \"1800101221144\", \"1\"]\n"
         "[\"\", \"no column \\\"cnp\\\" in the header (row 1)\", " + quotedPath("semicolon.csv") +
         ", \"1800101221144;1\"]\n", 2},
    };
    for (const AnnotateCase& c : cases) {
        // Every case runs validate --annotate and adds only its own options and files.
        std::vector<std::string> arguments{"validate", "--annotate"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        for (const auto& [name, content] : c.files)
            arguments.push_back(writeFile(name, content));
        // Every case overwrites this file, and Python's csv then reads it.
        const std::string output = scratchDirectory() + "/annotated.csv";
        const CommandRun run = runCnp(arguments, "", output);
        // The error text is printed beside the name, so a wrong status shows what the command
        // reported.
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_EQ(readWithPythonCsv(output, ","), c.rows) << c.name;
    }
}

}  // namespace
