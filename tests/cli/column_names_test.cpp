// Column names as clerks write them: any case, diacritics or none, in
// composed or decomposed form, spaces and punctuation; and a name that no
// header holds, told with the delimiter that would find it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "column_names.h"
#include "run_cnp.h"

namespace {

// Each case feeds a header row and one data row, so a matched column's verdict carries row 2.
// Header names here differ from the given --column name by surrounding spaces, no-break spaces or
// tabs, by letter case, by underscores against spaces, or by Romanian diacritics. Where the
// matched column holds a non-CNP such as "Iași", the invalid verdict and status 1 show which
// column was chosen.
TEST(ColumnNames, HeaderNamesAsPeopleWriteThem)
{
    // Fields follow the order expectLongRun reads: name, arguments, input, expected output,
    // expected error text, status. The two exact-name cases share one header whose columns end in
    // 5 and 4, so the verdict shows whether cnp or CNP was picked. Two loose or two exact matches
    // give no output, status 2, and an error listing both columns by number.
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
    // The same table-driven helper runs the later tables of this file too.
    for (const CommandCase& c : cases)
        expectRun(c);
}

// macOS writes a letter with a diacritic as the letter and a combining
// mark (NFD): "Adresa" and U+0306 is "Adresă" on screen. Before, such a
// header matched neither "Adresă" nor "adresa", and the message showed a
// name that looked like the one typed.
TEST(ColumnNames, NamesInDecomposedFormMatchTheirLetters)
{
    // Each mark is kept as its UTF-8 bytes, so headers can place it after a plain letter and build
    // the decomposed form byte by byte.
    const std::string breve = "\xCC\x86";       // U+0306
    const std::string commaBelow = "\xCC\xA6";  // U+0326
    const std::string cedilla = "\xCC\xA7";     // U+0327
    const std::string nbsp = "\u00A0";
    // Shared by every case below: the header is row 1, and the CNP sits in column 2 of row 2.
    const std::string row = "1;1800101221144\n";
    // Every matching case expects this one verdict, so what differs between them is only how the
    // header or the name is written.
    const std::string verdict = "2\t1800101221144\tvalid\n";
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
    // Each case ends either in the shared verdict with status 0 or in status 2 with the expected
    // error text.
    for (const CommandCase& c : cases)
        expectRun(c);
}

// foldedColumnName lowercases, drops diacritics whether composed, decomposed, cedilla or comma
// below, trims surrounding whitespace including no-break space and tab, and joins words with
// hyphens. A combining mark that forms no plain letter, such as U+0307, is kept in the result, and
// blank input folds to an empty name.
TEST(ColumnNames, NamesFoldedForMatching)
{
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
    // A name counts as a CNP column when cnp stands as a word of its own, after an underscore or a
    // space, or when it holds the phrase cod numeric personal. "cnpx" fails because cnp is only
    // part of a word, and "cod" alone is not the phrase.
    const std::pair<std::string, bool> cnpNames[] = {
        {"CNP", true},         {"cnp client", true}, {"Client_CNP", true}, {"Cod numeric personal", true},
        {"COD NUMERIC PERSONAL (client)", true},     {"cnpx", false},      {"nume", false},
        {"cod", false},
    };
    for (const auto& [name, named] : cnpNames)
        EXPECT_EQ(cli::namedLikeCnpColumn(name), named) << name;
}

// When --column finds nothing, the message tries other delimiters. With a name it gives the
// delimiter and the column number; with a column number it gives the column count. A one-field
// header that holds a tab gets the suggestion to try tab. Otherwise it lists the header's own
// names.
TEST(ColumnNames, MissingColumnNamesTheDelimiterThatFindsIt)
{
    // The row in each message counts skipped lines, so with --skip-rows 1 the header is row 2. A
    // detected delimiter is named in the message as the one the header was read with.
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
    // Every case in this table expects no verdict on standard output and status 2.
    for (const CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
