// Separators typed inside a CNP (--compact and the reasons that name them),
// letters of more than one byte counted as one character, and exports of
// spreadsheets in other encodings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_cnp.h"

namespace {

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
    int status;
};

// Reasons count what they say: UTF-8 characters, not bytes; a space, tab
// or dash that makes the text fail is named, with the option that drops it.
TEST(Separators, ReasonsCountCharactersAndNameTheSeparators)
{
    const CommandCase cases[] = {
        {"leading and trailing space", {"validate"}, " 1800101221144 \n",
         " 1800101221144 \tinvalid\texpected 13 characters, got 15; --compact would remove the 2 spaces, "
         "tabs and dashes\n", 1},
        {"one dash", {"validate"}, "1800101-221144\n",
         "1800101-221144\tinvalid\texpected 13 characters, got 14; --compact would remove the dash\n", 1},
        {"a tab inside 13 bytes", {"validate"}, "180010\t221144\n",
         "180010\\t221144\tinvalid\tcharacter 7 is a tab, which --compact would remove\n", 1},
        {"a space inside 13 bytes", {"validate", "1800 01221144"}, "",
         "1800 01221144\tinvalid\tcharacter 5 is a space, which --compact would remove\n", 1},
        // Without the separators the length would still be wrong: no hint.
        {"separators not to blame", {"validate"}, "180-01\n", "180-01\tinvalid\texpected 13 characters, got 6\n", 1},
        {"letters of two bytes are one character each", {"validate"}, "18001012211ăș\nșș\n",
         "18001012211ăș\tinvalid\tcharacter 12 is not a digit\n"
         "șș\tinvalid\texpected 13 characters, got 2\n", 1},
        {"thirteen bytes, a letter of two among them", {"validate"}, "18ă001012211\n",
         "18ă001012211\tinvalid\tcharacter 3 is not a digit\n", 1},
        {"--compact judges the text without them", {"validate", "--compact"}, " 1800-101-221144\t\n",
         "1800101221144\tvalid\n", 0},
    };
    for (const CommandCase& c : cases) {
        const CommandRun run = runCnp(c.arguments, c.input);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
}

// decode reads its input the same way; only the text and the verdict it
// decodes are looked at here.
TEST(Separators, DecodeSkipsTheMarkAndCompacts)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string cnp;
        bool valid;
        std::string reason;
    };
    const Case cases[] = {
        {"byte-order mark", {"decode", "--format", "json"}, "\xEF\xBB\xBF" "5000229400019", "5000229400019",
         true, ""},
        {"--compact", {"decode", "--format", "json", "--compact"}, "5000 229-400 019\n", "5000229400019",
         true, ""},
        {"as given without it", {"decode", "--format", "json"}, "5000229400019 \n", "5000229400019 ", false,
         "expected 13 characters, got 14; --compact would remove the space"},
    };
    for (const Case& c : cases) {
        const CommandRun run = runCnp(c.arguments, c.input);
        const nlohmann::json object = nlohmann::json::parse(run.out);
        EXPECT_EQ(object["cnp"], c.cnp) << c.name;
        EXPECT_EQ(object["valid"], c.valid) << c.name;
        if (!c.valid) {
            EXPECT_EQ(object["reason"], c.reason) << c.name;
        }
        EXPECT_EQ(run.status, c.valid ? 0 : 1) << c.name;
    }
}

// python-stdnum's is_valid compacts its input (spaces and dashes anywhere,
// whitespace at the ends) before judging; validate --compact must agree
// with it on texts made of those.
TEST(Separators, CompactAgreesWithPythonStdnum)
{
    const std::vector<std::string> texts{
        "1800101221144", " 1800101221144", "1800101221144 ", "1800-101-221144", "1 8 0 0 1 0 1 2 2 1 1 4 4",
        "--1800101221144--", "1800101221145", "180-0101-22114", "5000 229 400 019", "1000-229-400011",
        "-", " ", "18001012211440", "2750305401235", "\t1800101221144\t",
    };
    std::string input;
    for (const std::string& text : texts)
        input += text + "\n";
    const std::string inputPath = writeFile("separated.txt", input);
    const std::string scriptPath = writeFile("stdnum_compact.py",
                                             "import sys\n"
                                             "from stdnum.ro import cnp\n"
                                             "with open(sys.argv[1], newline='') as f:\n"
                                             "    for line in f:\n"
                                             "        print('valid' if cnp.is_valid(line[:-1]) else 'invalid')\n");
    const std::string command = CNP_PYTHON " " + scriptPath + " " + inputPath;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string expected;
    char buffer[4096];
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe.get()))
        expected.append(buffer, got);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), static_cast<long>(texts.size()));

    const CommandRun run = runCnp({"validate", "--compact"}, input);
    std::string verdicts;
    std::size_t at = 0;
    while (at < run.out.size()) {
        const std::size_t end = run.out.find('\n', at);
        const std::string line = run.out.substr(at, end - at);
        verdicts += line.find("\tvalid") != std::string::npos ? "valid\n" : "invalid\n";
        at = end + 1;
    }
    EXPECT_EQ(verdicts, expected);
}

// Separators pasted from word processors and web pages: the no-break
// spaces U+00A0 and U+202F, the Unicode hyphens and dashes U+2010 to U+2015,
// the minus sign U+2212, and the line ends inside a quoted cell. Before,
// --compact left them, and "1800101221144" with a no-break space was
// "expected 13 characters, got 14" even with --compact. Python-stdnum's
// compact removes none of them, so the verdicts are worked out by hand.
TEST(Separators, ThosePeoplePaste)
{
    const std::string nbsp = "\u00A0";
    const CommandCase cases[] = {
        {"no-break space after, --compact", {"validate", "--compact"}, "1800101221144" + nbsp + "\n",
         "1800101221144\tvalid\n", 0},
        {"narrow no-break spaces between groups, --compact", {"validate", "--compact"},
         "1\u202F800101\u202F221144\n", "1800101221144\tvalid\n", 0},
        {"every Unicode dash and the minus sign, --compact", {"validate", "--compact"},
         "1\u20108\u20110\u20120\u20131\u20140\u20151\u2212221144\n", "1800101221144\tvalid\n", 0},
        {"no-break space without --compact: named, counted as one character", {"validate"},
         "1800101221144" + nbsp + "\n",
         "1800101221144" + nbsp + "\tinvalid\texpected 13 characters, got 14; --compact would remove "
         "the no-break space\n", 1},
        {"en dash inside", {"validate"}, "1800101\u2013221144\n",
         "1800101\u2013221144\tinvalid\texpected 13 characters, got 14; --compact would remove the "
         "Unicode dash\n", 1},
        {"a no-break space inside 13 bytes", {"validate"}, "18001" + nbsp + "221144\n",
         "18001" + nbsp + "221144\tinvalid\tcharacter 6 is a no-break space, which --compact would remove\n", 1},
        {"a space and a no-break space", {"validate"}, " 1800101221144" + nbsp + "\n",
         " 1800101221144" + nbsp + "\tinvalid\texpected 13 characters, got 15; --compact would remove "
         "the 2 separators\n", 1},
        {"a line end inside a quoted cell, --compact", {"validate", "--column", "cnp", "--compact"},
         "id,cnp\n1,\"18001\r\n01221144\"\n", "2\t1800101221144\tvalid\n", 0},
    };
    for (const CommandCase& c : cases) {
        const CommandRun run = runCnp(c.arguments, c.input);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
}

// Bytes that start no UTF-8 character count one character each. Before,
// continuation bytes were not counted: "\xa0\xa1" was "got 0". In text
// they are written escaped, as \xHH.
TEST(Separators, StrayBytesCountOneCharacterEach)
{
    const CommandCase cases[] = {
        {"two continuation bytes", {"validate"}, "\xa0\xa1\n",
         "\\xa0\\xa1\tinvalid\texpected 13 characters, got 2\n", 1},
        {"a lead byte without its continuation", {"validate"}, "\xc3" "1800101221144\n",
         "\\xc31800101221144\tinvalid\texpected 13 characters, got 14\n", 1},
        {"an overlong slash", {"validate"}, "\xc0\xaf\n", "\\xc0\\xaf\tinvalid\texpected 13 characters, got 2\n", 1},
        {"a four-byte emoji is one", {"validate"}, "\xf0\x9f\x98\x80\n",
         "\xf0\x9f\x98\x80\tinvalid\texpected 13 characters, got 1\n", 1},
        {"twelve digits and a stray byte are thirteen", {"validate"}, "180010122114\xa1\n",
         "180010122114\\xa1\tinvalid\tcharacter 13 is not a digit\n", 1},
        {"the stray byte A0 is a no-break space of a single-byte code page", {"validate"}, "180010122114\xa0\n",
         "180010122114\\xa0\tinvalid\tcharacter 13 is not a digit, which --compact would remove\n", 1},
    };
    for (const CommandCase& c : cases) {
        const CommandRun run = runCnp(c.arguments, c.input);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
}

// Excel's "CSV" on a Windows set to Romanian is Windows-1250: a no-break
// space is the byte A0 alone, and a long number in a General cell is saved
// as shown, in scientific notation. Before, --compact kept the A0 (a
// correct CNP was "expected 13 characters, got 14", with no hint), and the
// number was only "expected 13 characters, got 11".
TEST(Separators, ExcelExportOfARomanianWindows)
{
    const std::string file = fixture("excel-ro-windows1250.csv");
    const std::string scientific =
        "a number in scientific notation, its last digits lost: in the spreadsheet give the column the number "
        "format 0 (or Text before pasting the CNPs) and save again";
    const std::string rows34 = "3\t1,89100E+12\tinvalid\t" + scientific + "\n4\t5000229400019\tvalid\n";
    const ::CommandCase cases[] = {
        {"--compact removes the A0", {"validate", "--column", "CNP", "--compact", file}, "",
         "2\t1800101221144\tvalid\n" + rows34, "", 1},
        {"without --compact, the hint names it", {"validate", "--column", "CNP", file}, "",
         "2\t1800101\\xa0" "221144\tinvalid\texpected 13 characters, got 14; --compact would remove the no-break "
         "space\n" + rows34,
         "", 1},
        {"in Romanian", {"validate", "--column", "CNP", "--lang", "ro", file}, "",
         "2\t1800101\\xa0" "221144\tinvalid\tAre 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar "
         "elimina spatiul neseparabil.\n"
         "3\t1,89100E+12\tinvalid\tUn numar in notatie stiintifica, fara ultimele cifre: in foaia de calcul dati "
         "coloanei formatul de numar 0 (sau Text inainte de a lipi CNP-urile) si salvati din nou.\n"
         "4\t5000229400019\tvalid\n",
         "", 1},
        {"line mode, --compact", {"validate", "--compact"}, "1800101\xA0" "221144\n\xA0" "5000229400019\xA0\xA0\n",
         "1800101221144\tvalid\n5000229400019\tvalid\n", "", 0},
        {"several of them, without --compact", {"validate"}, "1800\xA0" "101\xA0" "221144\n",
         "1800\\xa0" "101\\xa0" "221144\tinvalid\texpected 13 characters, got 15; --compact would remove the 2 "
         "separators\n", "", 1},
        {"a cell of A0 alone is blank", {"validate", "--column", "1", "--no-header"}, "\xA0\n", "1\t\\xa0\tblank\n",
         "", 0},
        // In UTF-8 the byte A0 continues a character, which stays whole.
        {"U+00A0 in UTF-8, --compact", {"validate", "--compact"}, "1800101\xC2\xA0" "221144\n",
         "1800101221144\tvalid\n", "", 0},
        {"U+0220 and U+2020 stay, --compact", {"validate", "--compact"}, "\xC8\xA0" "1800101221144\xE2\x80\xA0\n",
         "\xC8\xA0" "1800101221144\xE2\x80\xA0\tinvalid\texpected 13 characters, got 15\n", "", 1},
        {"decode, --compact", {"decode", "--compact", "--format", "csv", "--column", "CNP", file}, "",
         "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,county,"
         "registry_number,control_digit,year_of_century\n"
         "2,1800101221144,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,22,Iasi,114,4,80\n"
         "3,\"1,89100E+12\",false,\"" + scientific + "\",,,,,,,,,,,,\n"
         "4,5000229400019,true,,M,Masculin,2000-02-29,2000,2,Februarie,29,40,Bucuresti,1,9,0\n",
         "", 1},
    };
    for (const ::CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
