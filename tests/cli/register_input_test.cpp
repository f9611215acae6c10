// Registers as clerks get them: header names written any way, title lines
// above the header, the delimiter not the one expected, | as a delimiter,
// Excel's "Unicode text" (UTF-16), and a table given without --column.
// Annotated output is read back with Python's csv module and pandas.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "columns.h"
#include "run_cnp.h"
#include "utf16.h"

namespace {

// What a Python script prints for a file (bounded in time).
std::string pythonOutput(const std::string& script, const std::string& path)
{
    // Every call writes the same file name, so two calls must not run at once.
    const std::string scriptPath = writeFile("register_input_check.py", script);
    // timeout bounds the script to 60 seconds, so a Python run that never ends makes the test fail
    // instead of hanging it.
    FILE* python = popen(("timeout 60 /usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
    std::string output;
    char buffer[4096];
    // Reading stops when fread returns 0, at end of output or on an error.
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, python)) > 0;)
        output.append(buffer, got);
    // A script error or a timeout gives a nonzero status here; the output is still returned, so
    // the caller's JSON parse may then throw.
    EXPECT_EQ(pclose(python), 0) << script;
    return output;
}

// The table that pandas reads from an annotated file, as JSON: its columns,
// the type of cnp_valid and every row.
nlohmann::json pandasTable(const std::string& path, const std::string& readOptions)
{
    // readOptions is pasted as Python keyword arguments after the path.
    // astype(object).where(notna, None) turns pandas' NaN for an empty cell into None, so it
    // reaches the JSON as null rather than as an unparsable NaN.
    const std::string script =
        "import json, sys\n"
        "import pandas as pd\n"
        "frame = pd.read_csv(sys.argv[1], " + readOptions + ")\n"
        "print(json.dumps({'columns': list(frame.columns), 'valid_type': str(frame['cnp_valid'].dtype),\n"
        "                  'rows': frame.astype(object).where(frame.notna(), None).values.tolist()}))\n";
    return nlohmann::json::parse(pythonOutput(script, path));
}

// These are the UTF-8 bytes of U+FEFF. The annotated output starts with them whenever the input
// started with a byte-order mark or was UTF-16.
const std::string bom = "\xEF\xBB\xBF";

TEST(RegisterInput, HeaderNamesAsPeopleWriteThem)
{
    // A loose match ignores spaces around the name, letter case, diacritics, cedilla against comma
    // below, and underscores against spaces. An exact name wins over loose ones. Two equally good
    // matches are an error with status 2 that lists both columns by number and asks for a number
    // instead.
    const CommandCase cases[] = {
        {"spaces around the header name", {"validate", "--column", "cnp"}, "id;CNP ;nume\n1;1800101221144;x\n",
         "2\t1800101221144\tvalid\n", "", 0},
        {"no-break spaces and tabs around", {"validate", "--column", "CNP"},
         "id;\u00A0cnp\t;nume\n1;1800101221144;x\n", "2\t1800101221144\tvalid\n", "", 0},
        {"spaces around the given name", {"validate", "--column", " CNP "}, "id,cnp\n1,1800101221144\n",
         "2\t1800101221144\tvalid\n", "", 0},
        {"letter case, words apart by underscores", {"validate", "--column", "cod_numeric_personal"},
         "Nr;Cod Numeric Personal\n1;1800101221144\n", "2\t1800101221144\tvalid\n", "", 0},
        {"diacritics: Ă matched by a plain a", {"validate", "--column", "adresa"},
         "ADRESĂ;CNP\nIași;1800101221144\n", "2\tIași\tinvalid\texpected 13 characters, got 4\n", "", 1},
        {"diacritics: cedilla forms in the header, comma forms given", {"validate", "--column", "țară"},
         "ŢARĂ;cnp\nRomânia;1800101221144\n", "2\tRomânia\tinvalid\texpected 13 characters, got 7\n", "", 1},
        {"an exact name wins over a loose one", {"validate", "--column", "CNP"},
         "cnp;CNP\n1800101221145;1800101221144\n", "2\t1800101221144\tvalid\n", "", 0},
        {"the other exact name", {"validate", "--column", "cnp"}, "cnp;CNP\n1800101221145;1800101221144\n",
         "2\t1800101221145\tinvalid\tcontrol digit is 5, expected 4\n", "", 1},
        {"two loose matches: an error naming both", {"validate", "--column", "cnp"},
         "CNP;Cnp ;x\n1800101221144;1;2\n", "",
         "cnp: standard input: --column \"cnp\" names 2 columns of the header (row 1): 1 \"CNP\" and 2 "
         "\"Cnp \"; give its number instead\n",
         2},
        {"two exact matches: an error naming both", {"validate", "--column", "cnp"},
         "id,cnp,cnp\n1,1800101221144,1800101221145\n", "",
         "--column \"cnp\" names 2 columns of the header (row 1): 2 \"cnp\" and 3 \"cnp\"", 2},
        {"another word is no match", {"validate", "--column", "cnp"}, "cnp2,x\n1800101221144,1\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1), which has 2 columns: \"cnp2\", \"x\"\n",
         2},
        {"decode matches alike", {"decode", "--column", "cod numeric personal", "--format", "csv"},
         "Cod Numeric Personal ,nume\n1800101221144,x\n",
         "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,county,"
         "registry_number,control_digit,year_of_century\n"
         "2,1800101221144,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,22,Iasi,114,4,80\n",
         "", 0},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// macOS writes a letter with a diacritic as the letter and a combining
// mark (NFD): "Adresa" and U+0306 is "Adresă" on screen. Before, such a
// header matched neither "Adresă" nor "adresa", and the message showed a
// name that looked like the one typed.
TEST(RegisterInput, NamesInDecomposedFormMatchTheirLetters)
{
    // These are the UTF-8 bytes of the combining marks, which follow the letter they modify.
    const std::string breve = "\xCC\x86";       // U+0306
    const std::string commaBelow = "\xCC\xA6";  // U+0326
    const std::string cedilla = "\xCC\xA7";     // U+0327
    const std::string nbsp = "\u00A0";
    // The row is a single record, so its verdict is numbered 2, after the header's row 1.
    const std::string row = "1;1800101221144\n";
    // All the matching cases expect the valid CNP in the second field; where two columns could
    // match, the invalid one ending in 5 tells them apart.
    const std::string verdict = "2\t1800101221144\tvalid\n";
    // A combining mark that forms no Romanian letter, a no-break space inside a word and a
    // zero-width space all stop a match. The error shows each of them escaped, so the name in the
    // message no longer looks like the one typed.
    const CommandCase cases[] = {
        {"decomposed header, composed name", {"validate", "--column", "Adresă"}, "id;Adresa" + breve + "\n" + row,
         verdict, "", 0},
        {"decomposed header, name without diacritics", {"validate", "--column", "adresa"},
         "id;Adresa" + breve + "\n" + row, verdict, "", 0},
        {"composed header, decomposed name", {"validate", "--column", "Adresa" + breve}, "id;Adresă\n" + row,
         verdict, "", 0},
        {"an exact name wins, decomposed or not", {"validate", "--column", "Adresă"},
         "Adresa;Adresa" + breve + "\n1800101221145;1800101221144\n", verdict, "", 0},
        {"comma below", {"validate", "--column", "Județ"}, "id;Jude" + std::string("t") + commaBelow + "\n" + row,
         verdict, "", 0},
        {"cedilla, matched by the comma form", {"validate", "--column", "țară"},
         "id;t" + cedilla + "ara" + breve + "\n" + row, verdict, "", 0},
        {"a capital letter", {"validate", "--column", "ÎNTÂI"}, "id;I\xCC\x82NTA\xCC\x82I\n" + row, verdict, "", 0},
        {"no-break spaces between words", {"validate", "--column", "cod numeric personal"},
         "id;Cod" + nbsp + "numeric" + nbsp + "personal\n" + row, verdict, "", 0},
        // What still differs is shown.
        {"a mark that makes no letter: shown as \\u0307", {"validate", "--column", "Adresă"},
         "id;Adresa\xCC\x87\n" + row, "",
         "cnp: standard input: no column \"Adresă\" in the header (row 1), which has 2 columns: \"id\", "
         "\"Adresa\\u0307\"\n",
         2},
        {"a no-break space inside a word: shown as \\u00a0", {"validate", "--column", "CNP"},
         "id;C" + nbsp + "NP\n" + row, "",
         "which has 2 columns: \"id\", \"C\\u00a0NP\"\n", 2},
        {"a zero-width space", {"validate", "--column", "CNP"}, "id;CNP\xE2\x80\x8B\n" + row, "",
         "which has 2 columns: \"id\", \"CNP\\xe2\\x80\\x8b\"\n", 2},
        {"a no-break space in the name given", {"validate", "--column", "C" + nbsp + "NP"}, "id;CNP\n" + row, "",
         "cnp: standard input: no column \"C\\u00a0NP\" in the header (row 1)", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(RegisterInput, NamesFoldedForMatching)
{
    // Folding trims spaces, tabs and no-break spaces at the ends, lowercases, drops diacritics
    // whether composed or combining, treats cedilla and comma-below alike and joins the words with
    // "-". A mark that forms no letter (U+0307) stays, and a name of only spaces folds to empty.
    const std::pair<std::string, std::string> folds[] = {
        {"CNP ", "cnp"},
        {"\u00A0Cod Numeric Personal\t", "cod-numeric-personal"},
        {"ADRESĂ", "adresa"},
        {"Şoseaua Ţiglina", "soseaua-tiglina"},
        {"Șoseaua Țiglina", "soseaua-tiglina"},
        {"ÎNTÂI", "intai"},
        {"Adresa\xCC\x86", "adresa"},
        {"S\xCC\xA6oseaua T\xCC\xA7iglina", "soseaua-tiglina"},
        {"Cod\u00A0numeric\u00A0personal", "cod-numeric-personal"},
        {"Adresa\xCC\x87", "adresa\xCC\x87"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [name, folded] : folds)
        EXPECT_EQ(cli::foldedColumnName(name), folded) << name;
    // A CNP-like name holds "cnp" as a whole word, or the words "cod numeric personal", anywhere
    // in the header name: "cnpx" does not count, and neither does "cod" alone.
    const std::pair<std::string, bool> cnpNames[] = {
        {"CNP", true},         {"cnp client", true}, {"Client_CNP", true}, {"Cod numeric personal", true},
        {"COD NUMERIC PERSONAL (client)", true},     {"cnpx", false},      {"nume", false},
        {"cod", false},
    };
    for (const auto& [name, named] : cnpNames)
        EXPECT_EQ(cli::namedLikeCnpColumn(name), named) << name;
}

TEST(RegisterInput, MissingColumnNamesTheDelimiterThatFindsIt)
{
    // When the column is missing, the message says which delimiter the header was read with, and
    // another delimiter under which it would be found. For a column number, it gives the count of
    // columns that delimiter yields. Row numbers in messages count the lines skipped by
    // --skip-rows.
    const CommandCase cases[] = {
        {"semicolon file read with a comma", {"validate", "--column", "CNP", "--delimiter", ","},
         "id;nume;CNP\n1;x;1800101221144\n", "",
         "cnp: standard input: no column \"CNP\" in the header (row 1, read with \",\"); with --delimiter "
         "\";\" it is column 3\n",
         2},
        {"detected delimiter, the column found with tab", {"validate", "--column", "cnp"},
         "a;b;c\tcnp\n1;2;3\t1800101221144\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1, read with \";\"); with --delimiter tab "
         "it is column 2\n",
         2},
        {"a header of one field holding a tab, without the column", {"validate", "--column", "cnp", "--delimiter", ";"},
         "id\tnume\n1\tx\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1, read with \";\"); it holds tab: try "
         "--delimiter tab\n",
         2},
        {"a column number past a header of one field", {"validate", "--column", "3", "--delimiter", ","},
         "a|b|c\n1|2|1800101221144\n", "",
         "cnp: standard input: no column 3 in the header (row 1, read with \",\"); with --delimiter \"|\" it "
         "has 3 columns\n",
         2},
        {"no delimiter helps: the header's names", {"validate", "--column", "cnp"}, "a,b\n1,2\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1), which has 2 columns: \"a\", \"b\"\n", 2},
        {"the header's row after skipped lines", {"validate", "--column", "cnp", "--skip-rows", "1", "--delimiter", ","},
         "Raport\nid;cnp\n1;1800101221144\n", "",
         "no column \"cnp\" in the header (row 2, read with \",\"); with --delimiter \";\" it is column 2", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(RegisterInput, SkipRowsKeepsTheSpreadsheetsRowNumbers)
{
    // The fixture has two title lines above a header that names the CNP column with a trailing
    // space.
    const std::string title = fixture("register_input_title.csv");
    // The row numbers in the verdicts count the skipped lines, so the first record is row 4. The
    // title's quote and delimiters are not parsed, which is why the error can show its single odd
    // field. The 300000 quotes check that a skipped line may be longer than a block of input. A
    // skip count past the input's two lines is an error; an empty input is not.
    const CommandCase cases[] = {
        {"title lines skipped; a quote and delimiters in them are not read",
         {"validate", "--column", "COD NUMERIC PERSONAL", "--skip-rows", "2", "--compact", title}, "",
         "4\t1800101221144\tvalid\n"
         "5\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
         "6\t5000229400019\tvalid\n",
         "", 1},
        {"without --skip-rows the title is the header, and the row that names the column is shown",
         {"validate", "--column", "cod numeric personal", title}, "", "",
         "cnp: " + title + ": no column \"cod numeric personal\" in the header (row 1), which has 2 columns: "
         "\"Raport \"clienți\", \" iunie 2024;;\"; row 3 names it: try --skip-rows 2\n",
         2},
        {"a given delimiter that is not the header's is named too",
         {"validate", "--column", "cnp", "--delimiter", ","}, "Raport\nid;cnp\n1;1800101221144\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1), which has 1 column: \"Raport\"; row 2 "
         "names it: try --skip-rows 1 --delimiter \";\"\n",
         2},
        {"rows far below are not looked at", {"validate", "--column", "cnp"},
         "Raport\n" + std::string(10, '\n') + "id;cnp\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1), which has 1 column: \"Raport\"\n", 2},
        {"--skip-rows 0 skips nothing", {"validate", "--column", "cnp", "--skip-rows", "0"},
         "cnp\n1800101221144\n", "2\t1800101221144\tvalid\n", "", 0},
        {"with --no-header, lines above the first data row",
         {"validate", "--column", "1", "--no-header", "--skip-rows", "2"}, "Titlu\r\n\r\n1800101221144\r\n",
         "3\t1800101221144\tvalid\n", "", 0},
        {"a skipped line of any length, without a line end at the end of a block",
         {"validate", "--column", "cnp", "--skip-rows", "1"}, std::string(300000, '"') + "\ncnp\n1800101221144\n",
         "3\t1800101221144\tvalid\n", "", 0},
        {"more lines skipped than the input has", {"validate", "--column", "cnp", "--skip-rows", "3"},
         "a\nb", "", "cnp: standard input: --skip-rows 3 skips all 2 lines; nothing is left to read\n", 2},
        {"an empty input", {"validate", "--column", "cnp", "--skip-rows", "3"}, "", "", "", 0},
        {"not a number", {"validate", "--column", "cnp", "--skip-rows", "x"}, "", "",
         "cnp: --skip-rows x: expected the number of lines above the header, 0 or more\n", 2},
        {"a sign is not a number", {"validate", "--column", "cnp", "--skip-rows=+1"}, "", "",
         "cnp: --skip-rows +1: expected the number of lines above the header, 0 or more\n", 2},
        {"only with --column", {"validate", "--skip-rows", "1"}, "", "", "cnp: --skip-rows: only with --column\n", 2},
        {"decode rows alike", {"decode", "--column", "cnp", "--skip-rows", "1", "--format", "csv"},
         "Raport\ncnp\n1800101221144\n",
         "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,county,"
         "registry_number,control_digit,year_of_century\n"
         "3,1800101221144,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,22,Iasi,114,4,80\n",
         "", 0},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(RegisterInput, AnnotateWritesSkippedLinesBackUnchanged)
{
    const std::string title = fixture("register_input_title.csv");
    // The skipped lines are written back as in the fixture, with their CRLF line ends and stray
    // quotes, before the annotated header.
    const std::string skipped = "Raport \"clienți, iunie 2024;;\r\n;;;\r\n";
    // --compact changes only the check: the third record's cell " 5000229400-019 " is written back
    // as typed and still judged valid.
    const std::string records =
        "true;;1;Ștefan Ionescu;1800101221144;\"Str. Lungă 5\r\nIași\"\r\n"
        "false;control digit is 5, expected 1;2;\"Pop; Ana\";2750305401235;Cluj\r\n"
        "true;;3;Maria Şerban; 5000229400-019 ;Sibiu\r\n";
    const std::string header = "cnp_valid;cnp_reason;Nr.;Nume;Cod Numeric Personal ;Adresă\r\n";
    const std::vector<std::string> annotate{"validate", "--annotate", "--compact", "--column",
                                            "cod numeric personal", "--skip-rows", "2"};

    // The same options serve both runs; only the list of inputs grows.
    std::vector<std::string> arguments = annotate;
    arguments.push_back(title);
    const CommandRun one = runCnp(arguments);
    EXPECT_EQ(one.out, bom + skipped + header + records);
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.status, 1);

    // Two inputs make one table: the first one's title and header, then
    // the records of both, each naming its input in cnp_file.
    arguments.push_back(title);
    // With a second input, a cnp_file column follows cnp_reason. The title lines and header are
    // written once, from the first input only.
    const CommandRun two = runCnp(arguments);
    const std::string recordsOfFile =
        "true;;" + title + ";1;Ștefan Ionescu;1800101221144;\"Str. Lungă 5\r\nIași\"\r\n"
        "false;control digit is 5, expected 1;" + title + ";2;\"Pop; Ana\";2750305401235;Cluj\r\n"
        "true;;" + title + ";3;Maria Şerban; 5000229400-019 ;Sibiu\r\n";
    EXPECT_EQ(two.out, bom + skipped +
                           "cnp_valid;cnp_reason;cnp_file;Nr.;Nume;Cod Numeric Personal ;Adresă\r\n" +
                           recordsOfFile + recordsOfFile);
    EXPECT_EQ(two.status, 1);

    // pandas reads the annotated file back with skiprows=2 for the title lines and utf-8-sig to
    // drop the byte-order mark. dtype str keeps the CNP column as text, so its spaces and dash
    // survive instead of pandas reading a number.
    const std::string path = writeFile("annotated_title.csv", one.out);
    const nlohmann::json table = pandasTable(path, "sep=';', skiprows=2, encoding='utf-8-sig', dtype={'Cod Numeric Personal ': str}");
    EXPECT_EQ(table["columns"], nlohmann::json::parse(R"(["cnp_valid", "cnp_reason", "Nr.", "Nume",
        "Cod Numeric Personal ", "Adresă"])"));
    // A bool dtype shows that pandas read every cnp_valid cell as a boolean, with none of them
    // left as text.
    EXPECT_EQ(table["valid_type"], "bool");
    // The empty cnp_reason cells come back as null, and the quoted address keeps its CRLF inside
    // the value.
    EXPECT_EQ(table["rows"], nlohmann::json::parse(R"([
        [true, null, 1, "Ștefan Ionescu", "1800101221144", "Str. Lungă 5\r\nIași"],
        [false, "control digit is 5, expected 1", 2, "Pop; Ana", "2750305401235", "Cluj"],
        [true, null, 3, "Maria Şerban", " 5000229400-019 ", "Sibiu"]])"));
}

TEST(RegisterInput, VerticalBarIsADelimiter)
{
    const std::string pipe = fixture("register_input_pipe.txt");
    const std::string verdicts = "2\t1800101221144\tvalid\n3\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n";
    // Given "|" for a comma file, the header is a single field, so column 2 is missing; the
    // message shows that "," would give 2 columns.
    const CommandCase cases[] = {
        {"detected from the header", {"validate", "--column", "cnp", pipe}, "", verdicts, "", 1},
        {"given", {"validate", "--column", "3", "--delimiter", "|", pipe}, "", verdicts, "", 1},
        {"given to a comma file: one field", {"validate", "--column", "2", "--delimiter", "|"},
         "a,b\n1,1800101221144\n", "", "with --delimiter \",\" it has 2 columns", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);

    // The annotated output keeps "|" as its delimiter and quotes only the field that contains "|".
    // The field holding a comma is left unquoted.
    const CommandRun annotated = runCnp({"validate", "--column", "cnp", "--annotate", pipe});
    EXPECT_EQ(annotated.out,
              "cnp_valid|cnp_reason|id|nume|cnp\n"
              "true||1|Pop, Ion|1800101221144\n"
              "false|control digit is 5, expected 1|2|\"Ana | Maria\"|2750305401235\n");
    const std::string path = writeFile("annotated_pipe.txt", annotated.out);
    const std::string script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter='|'))))\n";
    // Python's csv reader must get back the same fields, with the quotes removed, from the
    // annotated file.
    EXPECT_EQ(nlohmann::json::parse(pythonOutput(script, path)), nlohmann::json::parse(R"([
        ["cnp_valid", "cnp_reason", "id", "nume", "cnp"],
        ["true", "", "1", "Pop, Ion", "1800101221144"],
        ["false", "control digit is 5, expected 1", "2", "Ana | Maria", "2750305401235"]])"));
}

// The fixture with the bytes of each UTF-16 unit swapped: big-endian.
std::string bigEndian(const std::string& littleEndian)
{
    // Applied to the whole fixture, this also turns the little-endian mark FF FE into the
    // big-endian FE FF.
    std::string swapped = littleEndian;
    // Stopping at i + 1 < size leaves a last odd byte where it is.
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

TEST(RegisterInput, Utf16IsReadAsItsText)
{
    const std::string little = fixture("register_input_unicode_text.txt");
    const std::string big = writeFile("unicode_text_be.txt", bigEndian(readWhole(little)));
    const std::string verdicts =
        "2\t1800101221144\tvalid\n"
        "3\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
        "4\t2900517120070\tvalid\n";
    // After the mark FF FE, the second string holds "1800101221144\r\n12\n" in UTF-16
    // little-endian: 13 units, then 2, then 2, then 1, or 18 units of 2 bytes, which is 36 bytes.
    // The lengths must be given because std::string built from a char pointer stops at the first
    // NUL. The literal is split after each \0 so that a following digit cannot become part of an
    // octal escape, as "\01" would.
    const std::string list = std::string("\xFF\xFE", 2) + std::string("1\0" "8\0" "0\0" "0\0" "1\0" "0\0" "1\0"
                                                                      "2\0" "2\0" "1\0" "1\0" "4\0" "4\0" "\r\0\n\0"
                                                                      "1\0" "2\0" "\n\0", 36);
    // In the surrogate case, "\0\xD8" is the unit 0xD800, a high surrogate with no low one after
    // it. The trailing "x" is a lone odd byte: 2 + 4 * 2 + 1 = 11 bytes. Each becomes one U+FFFD
    // and counts as one character in the length reason. A file of only a byte-order mark gives no
    // output and status 0.
    const CommandCase cases[] = {
        {"little-endian, tab-delimited, a line break in quotes", {"validate", "--column", "cnp", little}, "",
         verdicts, "", 1},
        {"big-endian", {"validate", "--column", "CNP", big}, "", verdicts, "", 1},
        {"from standard input", {"validate", "--column", "cnp"}, readWhole(little), verdicts, "", 1},
        {"line mode: one CNP a line", {"validate"}, list,
         "1800101221144\tvalid\n12\tinvalid\texpected 13 characters, got 2\n", "", 1},
        {"a surrogate without its pair and a last odd byte are U+FFFD", {"validate"},
         std::string("\xFF\xFE" "1\0" "\0\xD8" "2\0" "\n\0" "x", 11),
         "1\uFFFD2\tinvalid\texpected 13 characters, got 3\n\uFFFD\tinvalid\texpected 13 characters, got 1\n", "",
         1},
        {"only a byte-order mark", {"validate", "--column", "cnp"}, "\xFF\xFE", "", "", 0},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

// The UTF-16 fixture is written back as UTF-8 behind a byte-order mark, with its tab delimiter and
// CRLF. The emoji, a surrogate pair in UTF-16, comes out as one 4-byte UTF-8 character.
TEST(RegisterInput, Utf16AnnotatedIsUtf8WithAByteOrderMark)
{
    const CommandRun run =
        runCnp({"validate", "--column", "cnp", "--annotate", fixture("register_input_unicode_text.txt")});
    EXPECT_EQ(run.out, bom +
                           "cnp_valid\tcnp_reason\tNr.\tNume\tCNP\tAdresă\r\n"
                           "true\t\t1\tȘtefan Ionescu\t1800101221144\t\"Str. Lungă 5\r\nIași\"\r\n"
                           "false\tcontrol digit is 5, expected 1\t2\tAna Pop\t2750305401235\tCluj\r\n"
                           "true\t\t3\tȚuțu 😀\t2900517120070\tBrașov\r\n");
    EXPECT_EQ(run.status, 1);
    const std::string path = writeFile("annotated_unicode.txt", run.out);
    // The tab separator is escaped twice: once for C++ and once more inside the Python string,
    // which pandas then sees as a tab.
    const nlohmann::json table = pandasTable(path, "sep='\\t', encoding='utf-8-sig', dtype={'CNP': str}");
    EXPECT_EQ(table["valid_type"], "bool");
    EXPECT_EQ(table["rows"], nlohmann::json::parse(R"([
        [true, null, 1, "Ștefan Ionescu", "1800101221144", "Str. Lungă 5\r\nIași"],
        [false, "control digit is 5, expected 1", 2, "Ana Pop", "2750305401235", "Cluj"],
        [true, null, 3, "Țuțu 😀", "2900517120070", "Brașov"]])"));
}

// Blocks of any size give the UTF-8 that Python decodes, also for a
// character of two units cut between blocks.
TEST(RegisterInput, Utf16ConvertedInBlocksOfAnySize)
{
    // Collect is the smallest sink FromUtf16 is given here: it appends every converted block, and
    // finish does nothing, so text ends as the whole UTF-8 output.
    struct Collect {
        std::string text;
        void feed(std::string_view block) { text.append(block); }
        void finish() {}
    };
    std::string utf8;
    // Each line has an emoji of two UTF-16 units, so a line's encoding gives block sizes many
    // chances to cut a pair between blocks.
    for (int i = 0; i < 30000; ++i)
        utf8 += "😀ăȘ1800101221144\r\n";  // about 0.7 MB of UTF-16
    const std::string utf8Path = writeFile("utf8_text.txt", utf8);
    // The file is created empty so its path exists; the Python script then writes the UTF-16 bytes
    // into it.
    const std::string utf16Path = writeFile("utf16_text.txt", "");
    // Python's utf-16 codec writes a byte-order mark in the machine's own order, and newline=''
    // keeps the CRLF line ends unchanged.
    pythonOutput("import sys\n"
                 "text = open(sys.argv[1], encoding='utf-8', newline='').read()\n"
                 "open('" + utf16Path + "', 'wb').write(text.encode('utf-16'))\n",
                 utf8Path);
    const std::string utf16 = readWhole(utf16Path);
    // The reader below is told little-endian, so the test cannot go on if Python wrote a
    // big-endian mark.
    ASSERT_EQ(utf16.substr(0, 2), "\xFF\xFE");
    // Sizes 1, 3 and 7 cut units in half, and 4 cuts surrogate pairs. The larger sizes hand over
    // many units at once, and the last block of each size is shorter.
    for (std::size_t size : {1u, 3u, 4u, 7u, 65536u, 200000u}) {
        Collect collect;
        cli::FromUtf16<Collect> reader(collect, cli::Utf16Order::littleEndian);
        // substr clamps the length of the last block to what is left of the string.
        for (std::size_t at = 0; at < utf16.size(); at += size)
            reader.feed(std::string_view(utf16).substr(at, size));
        reader.finish();
        // The mark is converted to U+FEFF, not dropped, so the expected text starts with the UTF-8
        // mark. EXPECT_TRUE with == avoids printing megabytes on a mismatch.
        EXPECT_TRUE(collect.text == bom + utf8) << "blocks of " << size;
    }
    // Without --column, each line is judged whole; with the emoji and letters in front, all 30000
    // fail on length.
    const CommandRun run = runCnp({"validate", "--quiet", "--summary", utf16Path});
    EXPECT_EQ(run.out, "30000 checked, 0 valid, 30000 invalid\n  30000 length\n");
}

struct HintCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    // Standard error is compared whole here, so an empty err means no hint at all.
    std::string err;  // exact
};

TEST(RegisterInput, ATableWithoutColumnGetsOneHintPerInput)
{
    const std::string title = fixture("register_input_title.csv");
    // The header names its CNP column "CNP client", a name with a space, which the hint must
    // quote.
    const std::string cnpClient = writeFile("cnp_client.csv", "id;CNP client;nume\r\n1;1800101221144;x\r\n");
    // Names with spaces, including the trailing one, are quoted in single quotes in the hint, and
    // plain names are not. A hint needs a CNP-like header name with something that looks like a
    // CNP under it. A single field, a plain list, an unlikely name or a CNP given as an argument
    // gives none.
    const HintCase cases[] = {
        {"a header with a CNP column, then a CNP", {"validate", cnpClient}, "",
         "cnp: " + cnpClient + ": this looks like a table; use --column 'CNP client'\n"},
        {"title lines above the header", {"validate", title}, "",
         "cnp: " + title + ": this looks like a table; use --column 'Cod Numeric Personal ' --skip-rows 2\n"},
        {"standard input, a plain name", {"decode", "--format", "json"}, "Nr,cnp,nume\n1,1800101221144,x\n",
         "cnp: standard input: this looks like a table; use --column cnp\n"},
        {"one hint for each input", {"validate", cnpClient, cnpClient}, "",
         "cnp: " + cnpClient + ": this looks like a table; use --column 'CNP client'\n"
         "cnp: " + cnpClient + ": this looks like a table; use --column 'CNP client'\n"},
        {"UTF-16", {"validate", fixture("register_input_unicode_text.txt")}, "",
         "cnp: " + fixture("register_input_unicode_text.txt") + ": this looks like a table; use --column CNP\n"},
        {"no CNP under the name: a key and value, not a table", {"validate"}, "Name:\tcnp\nUmask:\t0022\n", ""},
        // /proc/self/status of a sanitized build: eleven digits and a unit
        {"a number with a unit under the name", {"validate"}, "Name:\tcnp\nVmPeak:\t21474836480 kB\n", ""},
        {"a CNP typed spaced, with one letter O", {"validate"}, "id;cnp\n1;18001O1 221144\n",
         "cnp: standard input: this looks like a table; use --column cnp\n"},
        {"a header of one field", {"validate"}, "cnp\n1800101221144\n", ""},
        {"a list of CNPs", {"validate"}, "1800101221144\n2750305401235\n", ""},
        {"no column named like a CNP", {"validate"}, "id;cod\n1;1800101221144\n", ""},
        {"a CNP given as an argument", {"validate", "1800101221144"}, "", ""},
    };
    // Each case runs with the test's own environment, and the hint is expected in English.
    for (const HintCase& c : cases) {
        const CommandRun run = runCnp(c.arguments, c.input);
        EXPECT_EQ(run.err, c.err) << c.name;
        // The verdicts are written as before: every line judged whole.
        EXPECT_NE(run.out, "") << c.name;
    }
    // The exit status is what the verdicts make it.
    EXPECT_EQ(runCnp({"validate", cnpClient}).status, 1);
    // Only a header line is given, and it is judged as a CNP and found invalid, so the status is 1
    // even though --quiet writes no verdicts.
    EXPECT_EQ(runCnp({"validate", "--quiet"}, "Nr,cnp\n").status, 1);
}

}  // namespace
