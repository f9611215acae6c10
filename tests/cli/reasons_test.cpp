// The reasons a text is no CNP: their language (--lang and the locale) in
// every format and in generate --invalid's records, the reason line of
// decode's report, and the characters a reason counts in the text written
// beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <cnp/validity.h>

#include "run_cnp.h"

namespace {

// The locale variables of one run; the others are unset.
struct Locale {
    // A null pointer unsets LC_ALL for the run. An empty string sets it but leaves it empty, and
    // the cases below expect an empty value to be passed over rather than to decide.
    const char* lcAll;
    // LC_MESSAGES is consulted only when LC_ALL is null or empty, as the cases in
    // TheLocaleChoosesTheLanguage show.
    const char* lcMessages;
    // LANG is the last variable looked at; with all three null or empty the program falls back to
    // English.
    const char* lang;
};

// Runs the program with only these locale variables set, and puts the
// test's own environment back afterwards.
CommandRun runInLocale(const Locale& locale, const std::vector<std::string>& arguments,
                       const std::string& input = "")
{
    // names and values are parallel arrays: index i of one belongs to index i of the other, and
    // the loop bound of 3 must match their length.
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* const values[] = {locale.lcAll, locale.lcMessages, locale.lang};
    // A variable that was unset is saved as nullopt rather than as an empty string, so restoring
    // it unsets it again instead of leaving it set and empty, which the program would treat
    // differently.
    std::map<std::string, std::optional<std::string>> saved;
    for (std::size_t i = 0; i < 3; ++i) {
        // getenv's pointer can be invalidated by the setenv calls that follow, so its text is
        // copied into the map at once.
        const char* const old = std::getenv(names[i]);
        saved[names[i]] = old ? std::optional<std::string>(old) : std::nullopt;
        // A null value means the variable is absent for this run, not set to an empty string.
        if (values[i])
            setenv(names[i], values[i], 1);
        else
            unsetenv(names[i]);
    }
    // The run happens while the three variables hold the case's values and nothing else about the
    // environment has changed.
    const CommandRun run = runCnp(arguments, input);
    // Restoring walks the map in key order; the order does not matter because each name appears
    // once.
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The environment is already restored when the result is returned, so an expectation that
    // fails in the caller cannot leave a case's locale in place for later tests.
    return run;
}

// With all three variables unset, only --lang can pick Romanian; without it the program writes
// English, as the first locale case expects.
constexpr Locale noLocale{nullptr, nullptr, nullptr};

// These are the report lines shared by the two cases that decode 1750431221141, whose day 31 does
// not exist in its month; each case appends its own "Motiv:" line in the language chosen.
const std::string dateReport =
    "CNP: 1750431221141\n"
    "------------------\n"
    "Sex: Masculin\n"
    "Data nasterii: 31 Aprilie 1975\n"
    "Judet: Iasi\n"
    "Numar registru: 114\n"
    "Cifra control: 1 (CNP INVALID)\n";

// A report ends with a "Motiv:" line only when its verdict is invalid and the reason is not
// already given on the "Not decoded" line. The label stays Romanian even when the reason is
// English.
TEST(Reasons, DecodeEndsAnInvalidReportWithItsReason)
{
    // status is the expected exit status: 1 when the CNP is invalid, 0 when it is valid.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        int status;
    } const cases[] = {
        {"Romanian", {"decode", "--lang", "ro", "1750431221141"},
         dateReport + "Motiv: Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.\n", 1},
        {"English reason, Romanian label", {"decode", "--lang", "en", "1750431221141"},
         dateReport + "Motiv: 31 April 1975 does not exist\n", 1},
        {"control digit, which the verdict line alone does not explain",
         {"decode", "--lang", "RO", "2750305401235"},
         "CNP: 2750305401235\n------------------\nSex: Feminin\nData nasterii: 05 Martie 1975\n"
         "Judet: Bucuresti\nNumar registru: 123\nCifra control: 5 (CNP INVALID)\n"
         "Motiv: Cifra de control este 5, dar ar trebui sa fie 1.\n",
         1},
        {"a valid CNP has no reason", {"decode", "--lang", "ro", "1800101221144"},
         "CNP: 1800101221144\n------------------\nSex: Masculin\nData nasterii: 01 Ianuarie 1980\n"
         "Judet: Iasi\nNumar registru: 114\nCifra control: 4 (CNP VALID)\n",
         0},
        {"not decoded: the reason is on its line already", {"decode", "--lang", "ro", "180010122114"},
         "CNP: 180010122114\n------------------\nNot decoded: Are 12 caractere, iar un CNP are 13 cifre. "
         "(CNP INVALID)\n",
         1},
        {"a control byte of the text stays escaped in the reason", {"decode", "--lang", "ro", "-"},
         "CNP: 180010\\x1b221144\n------------------\nNot decoded: Caracterul 7, \"\\x1b\", nu este o "
         "cifra. (CNP INVALID)\n",
         1},
    };
    // Every case gets the same standard input, but only the case that passes "-" reads it. That
    // input holds an ESC byte as its 7th character, which the report writes as \x1b both in the
    // text and in the reason.
    for (const Case& c : cases) {
        // The literal is split after \x1b because a hex escape swallows every hex digit that
        // follows; "\x1b221144" written as one literal would be a single out-of-range escape, not
        // ESC followed by digits.
        const CommandRun run = runInLocale(noLocale, c.arguments, "180010\x1b" "221144\n");
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        // Reasons go to standard output along with the report, so nothing may appear on standard
        // error, even for an invalid CNP.
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// gettext's order: LC_ALL, then LC_MESSAGES, then LANG, the first set and
// not empty deciding.
TEST(Reasons, TheLocaleChoosesTheLanguage)
{
    // 1800101221145 differs from the valid 1800101221144 only in its last digit, so the reason
    // names control digit 5 where 4 is expected. The line has three tab-separated fields: the
    // text, the verdict and the reason.
    const std::string romanian = "1800101221145\tinvalid\tCifra de control este 5, dar ar trebui sa fie 4.\n";
    const std::string english = "1800101221145\tinvalid\tcontrol digit is 5, expected 4\n";
    struct Case {
        Locale locale;
        std::vector<std::string> options;
        // out refers to one of the two strings above, which outlive the array, so each case names
        // its expected language instead of copying the line.
        const std::string& out;
    } const cases[] = {
        {noLocale, {}, english},
        {{nullptr, nullptr, "ro_RO.UTF-8"}, {}, romanian},
        {{nullptr, nullptr, "ro"}, {}, romanian},
        {{nullptr, nullptr, "ro_MD"}, {}, romanian},
        {{nullptr, nullptr, "C.UTF-8"}, {}, english},
        {{nullptr, nullptr, "en_US.UTF-8"}, {}, english},
        {{nullptr, nullptr, "root"}, {}, english},
        {{"C", nullptr, "ro_RO.UTF-8"}, {}, english},
        {{"ro_RO.UTF-8", nullptr, "en_GB.UTF-8"}, {}, romanian},
        {{"", nullptr, "ro_RO.UTF-8"}, {}, romanian},
        {{nullptr, "ro_RO.UTF-8", "en_US.UTF-8"}, {}, romanian},
        {{nullptr, "en_US.UTF-8", "ro_RO.UTF-8"}, {}, english},
        {{nullptr, "", "ro_RO.UTF-8"}, {}, romanian},
        {{"ro_RO.UTF-8", nullptr, nullptr}, {"--lang", "en"}, english},
        {noLocale, {"--lang", "ro"}, romanian},
        {noLocale, {"--lang", "En"}, english},
    };
    // The cases show the rules. "root" stays English although it starts with "ro". LC_ALL=C
    // overrides a Romanian LANG. A set LC_MESSAGES beats LANG. --lang beats every variable, and
    // its value is read without regard to letter case.
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"validate"};
        // The options go between the subcommand and the CNP, which is always the last argument.
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("1800101221145");
        const CommandRun run = runInLocale(c.locale, arguments);
        // An unset variable is printed as "-" so a failure shows which locale row it came from; an
        // empty value prints as nothing between the spaces.
        EXPECT_EQ(run.out, c.out) << (c.locale.lcAll ? c.locale.lcAll : "-") << " "
                                  << (c.locale.lcMessages ? c.locale.lcMessages : "-") << " "
                                  << (c.locale.lang ? c.locale.lang : "-");
    }
}

// A separator that --compact would remove adds a hint naming it to the Romanian length reason. The
// count of characters takes "de" in the second case (26) but not in the first (17).
TEST(Reasons, RomanianReasonsWithTheHintsOfCompact)
{
    // Each CommandCase holds, in order, a name, the arguments, the standard input, the expected
    // output, the expected standard error and the expected exit status.
    const CommandCase cases[] = {
        {"one space",
         {"validate", "--lang", "ro"},
         "1800101 221144\n",
         "1800101 221144\tinvalid\tAre 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar elimina "
         "spatiul.\n",
         "", 1},
        {"a dash, a tab, a no-break space",
         {"validate", "--lang", "ro"},
         "180-0101221144\n1800\t101221144\n1800101\xc2\xa0" "221144\n",
         "180-0101221144\tinvalid\tAre 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar elimina "
         "cratima.\n"
         "1800\\t101221144\tinvalid\tAre 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar elimina "
         "tabul.\n"
         "1800101\xc2\xa0" "221144\tinvalid\tAre 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar "
         "elimina spatiul neseparabil.\n",
         "", 1},
        {"several, counted as Romanian counts",
         {"validate", "--lang", "ro"},
         "1 800 101 221 144\n1 8 0 0 1 0 1 2 2 1 1 4 4 \n",
         "1 800 101 221 144\tinvalid\tAre 17 caractere, iar un CNP are 13 cifre. Optiunea --compact ar "
         "elimina cele 4 spatii, taburi si cratime.\n"
         "1 8 0 0 1 0 1 2 2 1 1 4 4 \tinvalid\tAre 26 de caractere, iar un CNP are 13 cifre. Optiunea "
         "--compact ar elimina cele 13 spatii, taburi si cratime.\n",
         "", 1},
        {"a separator in a text of 13 characters",
         {"validate", "--lang", "ro"},
         "180010 221144\n",
         "180010 221144\tinvalid\tCaracterul 7, \" \", nu este o cifra. Optiunea --compact l-ar elimina.\n", "",
         1},
        {"unknown language", {"validate", "--lang", "de", "1800101221144"}, "", "",
         "cnp: --lang de: expected ro (Romanian) or en (English)", 2},
        {"unknown language, escaped", {"decode", "--lang", "r\x1bo", "1800101221144"}, "", "",
         "cnp: --lang r\\x1bo: expected ro", 2},
    };
    // The standard error is checked as a substring; because finding an empty string always
    // succeeds, an empty err accepts any standard error.
    for (const CommandCase& c : cases) {
        const CommandRun run = runInLocale(noLocale, c.arguments, c.input);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        // The actual standard error is printed after the case name, so a mismatch shows what the
        // program wrote.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << ": " << run.err;
    }
}

// A line too long to keep is counted as it streams by; its reason is
// Romanian all the same.
TEST(Reasons, LongLineInRomanian)
{
    // 2 * 1024 * 1024 is 2097152 characters, the count the reason below must report. The text is
    // all digits, so only the length is wrong.
    const std::string line(2 * 1024 * 1024, '7');
    // The newline makes the whole text a single line of input.
    const CommandRun run = runInLocale(noLocale, {"validate", "--lang", "ro"}, line + "\n");
    EXPECT_EQ(run.status, 1);
    // Only the verdict and reason at the end of the output are looked for, not the whole 2 MiB of
    // output.
    EXPECT_NE(run.out.find("\tinvalid\tAre 2097152 de caractere, iar un CNP are 13 cifre.\n"), std::string::npos);
}

TEST(Reasons, MachineFormatsAndAnnotateCarryTheLanguage)
{
    // The json format carries the reason in the language chosen by --lang.
    const CommandRun json = runInLocale(noLocale, {"validate", "--lang", "ro", "--format", "json", "1750431221141"});
    EXPECT_EQ(nlohmann::json::parse(json.out)["reason"],
              "Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.");
    // Here only LANG chooses Romanian, with no --lang. The reason explains a first digit of 0.
    const CommandRun csv = runInLocale({nullptr, nullptr, "ro_RO.UTF-8"}, {"decode", "--format", "csv", "0800101221144"});
    EXPECT_NE(csv.out.find(",false,\"Prima cifra este 0, care nu arata nici sexul, nici secolul nasterii.\","),
              std::string::npos)
        << csv.out;
    // With --annotate the fixture is written back with cnp_valid and cnp_reason columns in front.
    // Its byte-order mark, ";" delimiter, CRLF line ends and quoted multi-line address are kept as
    // they were read.
    const CommandRun annotated = runInLocale(
        noLocale, {"validate", "--lang", "ro", "--column", "CNP", "--annotate", fixture("clienti.csv")});
    EXPECT_EQ(annotated.status, 1);
    // The third record shows the Romanian length reason with its --compact hint, and its cell is
    // written as typed, space included.
    EXPECT_EQ(annotated.out,
              "\xef\xbb\xbf" "cnp_valid;cnp_reason;id;Nume;CNP;Adresa\r\n"
              "true;;1;Popescu Ion;1800101221144;\"Str. Lung\xc4\x83 5\r\nIa\xc8\x99i\"\r\n"
              "false;Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.;2;Ionescu Maria;1750431221141;\r\n"
              "false;Are 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar elimina spatiul.;3;"
              "\xc8\x9a\xc4\x83ranu \xc8\x98tefan;1800101 221144;\"Bl. 3; ap. 4\"\r\n"
              "false;Cifra de control este 5, dar ar trebui sa fie 1.;4;;2750305401235;Cluj-Napoca\r\n");
    // Here the column is given by its number, 3. "Rand" counts records with the header as row 1,
    // so the address broken over two lines still counts as a single row, and the fourth record is
    // row 5.
    const CommandRun decoded = runInLocale(
        noLocale, {"decode", "--lang", "ro", "--column", "3", fixture("clienti.csv")});
    EXPECT_NE(decoded.out.find("Rand: 5\nCNP: 2750305401235\n"), std::string::npos) << decoded.out;
    EXPECT_NE(decoded.out.find("Motiv: Cifra de control este 5, dar ar trebui sa fie 1.\n"), std::string::npos);
}

TEST(Reasons, GenerateInvalidAsRecords)
{
    // The seed and the fixed fields make the record repeatable. --invalid picks the kind of fault,
    // given here as "Control".
    const CommandRun run = runInLocale(noLocale, {"generate", "--seed", "3", "--born", "1975-04-10", "--sex", "m",
                                                  "--county", "IS", "--registry", "114", "--invalid", "Control",
                                                  "--format", "json", "--lang", "ro"});
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json record = nlohmann::json::parse(run.out);
    EXPECT_EQ(record["valid"], false);
    EXPECT_EQ(record["birth_date"], "1975-04-10");
    EXPECT_EQ(record["county"], "Iasi");
    const std::string reason = record["reason"];
    // rfind with start position 0 is a starts-with test: the digits after the prefix depend on the
    // generated CNP, so only the start of the reason is checked.
    EXPECT_EQ(reason.rfind("Cifra de control este ", 0), 0u) << reason;
    // This run uses runCnp directly, with the test's own environment, and expects English reasons
    // in the CSV.
    const CommandRun cut = runCnp({"generate", "-n", "50", "--seed", "9", "--invalid", "length", "--format", "csv"});
    std::istringstream rows(cut.out);
    std::string row;
    // The first getline takes the CSV header row, so the loop counts data rows only.
    std::getline(rows, row);
    int count = 0;
    // Each data row must carry the length reason; count ends as the number of rows read.
    for (; std::getline(rows, row); ++count)
        EXPECT_NE(row.find(",false,\"expected 13 characters, got 1"), std::string::npos) << row;
    // -n 50 must give exactly 50 records, each of them invalid by length.
    EXPECT_EQ(count, 50);
}

}  // namespace

namespace {

// --annotate writes the cell back as typed, so with --compact the reason
// counts characters in that cell (the O below is its 12th), while the
// other outputs write the compacted text (where the O is the 7th) and
// count there. Positions worked out by hand.
TEST(Reasons, CompactReasonCountsInTheTextWrittenBeside)
{
    // Row 1's cell "  1-80-01-0O-221144" has the O at position 12 (two spaces, then 1, -, 8, 0, -,
    // 0, 1, -, 0, O). Compacted to 180010O221144 the O is at position 7. In row 5 the no-break
    // space counts as one character, so the typed O is 4th and the compacted O 3rd. Row 2 has 14
    // digits once compacted.
    const std::string input = "id,cnp\n1,  1-80-01-0O-221144\n2,1 800101 2211445\n3,1-800101-221144\n"
                              "4,18001O1221144\n5,1\xC2\xA0" "8OO1O1221144\n";
    const CommandCase cases[] = {
        {"validate --annotate", {"validate", "--annotate", "--compact", "--column", "cnp", "-"}, input,
         "cnp_valid,cnp_reason,id,cnp\n"
         "false,character 12 is not a digit,1,  1-80-01-0O-221144\n"
         "false,\"expected 13 characters without separators, got 14\",2,1 800101 2211445\n"
         "true,,3,1-800101-221144\n"
         "false,character 6 is not a digit,4,18001O1221144\n"
         "false,character 4 is not a digit,5,1\xC2\xA0" "8OO1O1221144\n",
         "", 1},
        {"decode --annotate", {"decode", "--annotate", "--compact", "--column", "cnp", "-"}, input,
         "cnp_valid,cnp_reason,cnp_sex,cnp_birth_date,cnp_county_code,cnp_county,cnp_registry_number,id,cnp\n"
         "false,character 12 is not a digit,,,,,,1,  1-80-01-0O-221144\n"
         "false,\"expected 13 characters without separators, got 14\",,,,,,2,1 800101 2211445\n"
         "true,,M,1980-01-01,22,Iasi,114,3,1-800101-221144\n"
         "false,character 6 is not a digit,,,,,,4,18001O1221144\n"
         "false,character 4 is not a digit,,,,,,5,1\xC2\xA0" "8OO1O1221144\n",
         "", 1},
        {"validate, the compacted text written", {"validate", "--compact", "--column", "cnp", "-"}, input,
         "2\t180010O221144\tinvalid\tcharacter 7 is not a digit\n"
         "3\t18001012211445\tinvalid\texpected 13 characters, got 14\n"
         "4\t1800101221144\tvalid\n"
         "5\t18001O1221144\tinvalid\tcharacter 6 is not a digit\n"
         "6\t18OO1O1221144\tinvalid\tcharacter 3 is not a digit\n",
         "", 1},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
