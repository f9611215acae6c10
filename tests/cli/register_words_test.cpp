// The language of the reasons (--lang and the locale), the reason line of
// decode's report, counties as people write them, `cnp counties` with
// abbreviations and the other codes, and generate --invalid and --foreign.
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
    // Null means the variable is unset for the run; an empty string is still set, and the locale
    // test shows that an empty LC_ALL or LC_MESSAGES gives way to the next variable.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
};

// Runs the program with only these locale variables set, and puts the
// test's own environment back afterwards.
CommandRun runInLocale(const Locale& locale, const std::vector<std::string>& arguments,
                       const std::string& input = "")
{
    // These two arrays pair up by index, so each value lands on the variable of the same position.
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* const values[] = {locale.lcAll, locale.lcMessages, locale.lang};
    // Holds what each variable held before the run. Nullopt records that it was unset, so the
    // restore unsets it rather than leaving an empty value behind.
    std::map<std::string, std::optional<std::string>> saved;
    for (std::size_t i = 0; i < 3; ++i) {
        // The value is copied into a std::string before setenv runs, because a later setenv or
        // unsetenv may overwrite the storage that getenv returned.
        const char* const old = std::getenv(names[i]);
        saved[names[i]] = old ? std::optional<std::string>(old) : std::nullopt;
        // Only null unsets. An empty string goes through setenv, which keeps the case of a set but
        // empty variable distinct from an unset one.
        if (values[i])
            setenv(names[i], values[i], 1);
        else
            unsetenv(names[i]);
    }
    // The command runs between the set and the restore, so it is the only run that sees this
    // locale.
    const CommandRun run = runCnp(arguments, input);
    // Each variable is restored on its own, so the order of the map's walk does not matter.
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    return run;
}

// With all three unset, the reasons come out in English, as the first case of the locale test
// expects.
constexpr Locale noLocale{nullptr, nullptr, nullptr};

// This is the shared head of the report for 1750431221141. Its digits split as sex 1, year 75,
// month 04, day 31, county 22, registry 114 and control 1. April has 30 days, so the report ends
// invalid.
const std::string dateReport =
    "CNP: 1750431221141\n"
    "------------------\n"
    "Sex: Masculin\n"
    "Data nasterii: 31 Aprilie 1975\n"
    "Judet: Iasi\n"
    "Numar registru: 114\n"
    "Cifra control: 1 (CNP INVALID)\n";

TEST(RegisterWords, DecodeEndsAnInvalidReportWithItsReason)
{
    // For each case, the expected stdout and exit status, labelled by name in the failure
    // messages.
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
    // Every case gets the same stdin, but only the case whose argument is "-" reads it.
    for (const Case& c : cases) {
        // The literal is split after \x1b because a \x escape takes every hex digit that follows.
        // Unsplit, the 2 of 221144 would join the escape.
        const CommandRun run = runInLocale(noLocale, c.arguments, "180010\x1b" "221144\n");
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        // Stderr stays empty even when the status is 1. The verdict and its reason go to stdout
        // only.
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// gettext's order: LC_ALL, then LC_MESSAGES, then LANG, the first set and
// not empty deciding.
TEST(RegisterWords, TheLocaleChoosesTheLanguage)
{
    // 1800101221144 is valid, so changing its last digit to 5 breaks only the control digit, which
    // should be 4.
    const std::string romanian = "1800101221145\tinvalid\tCifra de control este 5, dar ar trebui sa fie 4.\n";
    const std::string english = "1800101221145\tinvalid\tcontrol digit is 5, expected 4\n";
    // The out field is a reference to one of the two strings above. They outlive the array, so the
    // binding stays good for the whole loop.
    struct Case {
        Locale locale;
        std::vector<std::string> options;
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
    // Highlights among the cases: "root" begins with "ro" yet stays English, while "ro_MD" is
    // Romanian. LC_ALL=C beats a Romanian LANG. --lang beats LC_ALL. "En" is matched regardless of
    // case.
    for (const Case& c : cases) {
        // Any options go between the subcommand and the CNP.
        std::vector<std::string> arguments{"validate"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("1800101221145");
        const CommandRun run = runInLocale(c.locale, arguments);
        // An unset variable prints as "-", so a failure names the exact locale triple.
        EXPECT_EQ(run.out, c.out) << (c.locale.lcAll ? c.locale.lcAll : "-") << " "
                                  << (c.locale.lcMessages ? c.locale.lcMessages : "-") << " "
                                  << (c.locale.lang ? c.locale.lang : "-");
    }
}

TEST(RegisterWords, RomanianReasonsWithTheHintsOfCompact)
{
    // The counts follow Romanian grammar: 17 characters give "Are 17 caractere", but 26 (13 digits
    // plus 13 spaces) take "de", as in "Are 26 de caractere". Control bytes such as the tab are
    // echoed escaped as \t.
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
    // Each case reads its own input under no locale variables, so only --lang picks the language.
    for (const CommandCase& c : cases) {
        const CommandRun run = runInLocale(noLocale, c.arguments, c.input);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        // Stderr is checked by substring. For an empty expected err the find returns 0, so those
        // cases leave stderr unchecked.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << ": " << run.err;
    }
}

// A line too long to keep is counted as it streams by; its reason is
// Romanian all the same.
TEST(RegisterWords, LongLineInRomanian)
{
    // The line is 2 * 1024 * 1024 = 2097152 digits. The reason must report that exact count, with
    // the Romanian "de" that a number this size takes.
    const std::string line(2 * 1024 * 1024, '7');
    const CommandRun run = runInLocale(noLocale, {"validate", "--lang", "ro"}, line + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\tinvalid\tAre 2097152 de caractere, iar un CNP are 13 cifre.\n"), std::string::npos);
}

TEST(RegisterWords, MachineFormatsAndAnnotateCarryTheLanguage)
{
    // The JSON reason carries only the reason text, without the "Motiv: " label of the text
    // report.
    const CommandRun json = runInLocale(noLocale, {"validate", "--lang", "ro", "--format", "json", "1750431221141"});
    EXPECT_EQ(nlohmann::json::parse(json.out)["reason"],
              "Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.");
    // Here the language comes from LANG alone, with no --lang. A first digit of 0 yields its own
    // Romanian reason in the CSV row.
    const CommandRun csv = runInLocale({nullptr, nullptr, "ro_RO.UTF-8"}, {"decode", "--format", "csv", "0800101221144"});
    EXPECT_NE(csv.out.find(",false,\"Prima cifra este 0, care nu arata nici sexul, nici secolul nasterii.\","),
              std::string::npos)
        << csv.out;
    const CommandRun annotated = runInLocale(
        noLocale, {"validate", "--lang", "ro", "--column", "CNP", "--annotate", fixture("register_words_clienti.csv")});
    EXPECT_EQ(annotated.status, 1);
    // The expected output keeps the byte order mark, the semicolon delimiter and the CRLF line
    // ends. It puts cnp_valid and cnp_reason in front of the original columns, gives a valid row
    // an empty reason, and keeps quoted fields that hold a line break or a semicolon as they were.
    EXPECT_EQ(annotated.out,
              "\xef\xbb\xbf" "cnp_valid;cnp_reason;id;Nume;CNP;Adresa\r\n"
              "true;;1;Popescu Ion;1800101221144;\"Str. Lung\xc4\x83 5\r\nIa\xc8\x99i\"\r\n"
              "false;Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.;2;Ionescu Maria;1750431221141;\r\n"
              "false;Are 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar elimina spatiul.;3;"
              "\xc8\x9a\xc4\x83ranu \xc8\x98tefan;1800101 221144;\"Bl. 3; ap. 4\"\r\n"
              "false;Cifra de control este 5, dar ar trebui sa fie 1.;4;;2750305401235;Cluj-Napoca\r\n");
    // Here the column is chosen by number rather than by header name.
    const CommandRun decoded = runInLocale(
        noLocale, {"decode", "--lang", "ro", "--column", "3", fixture("register_words_clienti.csv")});
    // Rand 5 belongs to 2750305401235, the fifth record counting the header in the annotated
    // output above, even though the first data record's quoted address holds a line break.
    EXPECT_NE(decoded.out.find("Rand: 5\nCNP: 2750305401235\n"), std::string::npos) << decoded.out;
    EXPECT_NE(decoded.out.find("Motiv: Cifra de control este 5, dar ar trebui sa fie 1.\n"), std::string::npos);
}

// The county code the first CNP of --county NAME carries.
std::string countyOf(const std::string& name)
{
    // A fixed seed and birth year keep the run repeatable. Characters 7 and 8 of a CNP (S YY MM DD
    // JJ NNN C) are the county code.
    const CommandRun run = runCnp({"generate", "--seed", "1", "--born", "1990", "--county", name});
    // On failure it returns the error text, not a substring of it, so a failed expectation shows
    // why the name was refused.
    return run.status == 0 ? run.out.substr(7, 2) : "refused: " + run.err;
}

TEST(RegisterWords, CountiesAsPeopleWriteThem)
{
    // The cases cover letter case, Romanian letters written with either the comma below or the
    // cedilla, and space, dash, comma or no separator. Sectors 1 to 6 map to 41 to 46, plain
    // Bucuresti to 40, and plate abbreviations to their county codes.
    struct Case {
        const char* name;
        const char* code;
    } const cases[] = {
        {"Sector 1", "41"},          {"Sectorul 1", "41"},           {"sectorul 2", "42"},
        {"SECTOR 3", "43"},          {"Sector-4", "44"},             {"sector5", "45"},
        {"Bucuresti Sector 6", "46"}, {"București Sectorul 1", "41"}, {"Bucureşti-Sectorul-2", "42"},
        {"BUCUREȘTI, SECTORUL 3", "43"}, {"bucuresti sector 4", "44"},  {"Bucuresti-5", "45"},
        {"Bucuresti", "40"},         {"CJ", "12"},                   {"cj", "12"},
        {"Is", "22"},                {"AB", "01"},                   {"VN", "39"},
        {"CL", "51"},                {"GR", "52"},                   {"IF", "23"},
        {"OT", "28"},                {"MM", "24"},                   {"Olt", "28"},
        // Bucharest's plate is the city, as its name is, not Bacau, the
        // nearest name
        {"B", "40"},                 {"b", "40"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countyOf(c.name), c.code) << c.name;
}

TEST(RegisterWords, CountiesRefused)
{
    struct Case {
        const char* name;
        const char* message;
    } const cases[] = {
        {"Sector 7", "cnp: --county Sector 7: no such county"},
        {"Sector 0", "cnp: --county Sector 0: no such county"},
        {"XY", "cnp: --county XY: no such county"},
    };
    for (const Case& c : cases) {
        // No seed is given, because the refusal comes before any CNP is made.
        const CommandRun run = runCnp({"generate", "--county", c.name});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        // Position 0 requires the error to begin with the message, with nothing in front of it.
        EXPECT_EQ(run.err.find(c.message), 0u) << c.name << ": " << run.err;
        // A refused name gets no nearest-name suggestion such as Bacau.
        EXPECT_EQ(run.err.find("Bacau"), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST(RegisterWords, CountiesListAbbreviationsAndTheOtherCodes)
{
    const CommandRun text = runCnp({"counties"});
    EXPECT_EQ(text.status, 0);
    std::istringstream lines(text.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // ASSERT stops the test here so that the indexing below cannot run past the end.
    ASSERT_EQ(rows.size(), 55u);
    EXPECT_EQ(rows[0], "01\tAlba\tAB");
    EXPECT_EQ(rows[11], "12\tCluj\tCJ");
    // Index 39 is code 40 because codes 01 to 40 fill rows 0 to 39 without a gap.
    EXPECT_EQ(rows[39], "40\tBucuresti\tB");
    // Rows 40 to 45 hold sectors 41 to 46 and rows 46 and 47 hold 51 and 52, so the first 48 rows
    // are exactly the codes with abbreviations.
    EXPECT_EQ(rows[47], "52\tGiurgiu\tGR");
    // The remaining 7 rows are codes without an abbreviation, each ending in an empty third
    // column. 48 plus 7 makes the 55 rows.
    const std::vector<std::string> others(rows.begin() + 48, rows.end());
    EXPECT_EQ(others, (std::vector<std::string>{"47\tBucuresti-7\t", "48\tBucuresti-8\t", "70\tOrice judet\t",
                                                "80\tStrainatate\t", "81\tStrainatate\t", "82\tStrainatate\t",
                                                "83\tStrainatate\t"}));
    const CommandRun json = runCnp({"counties", "--format", "json"});
    std::istringstream objects(json.out);
    std::set<int> codes;
    int withoutAbbreviation = 0;
    // The JSON form is read one object per line.
    for (std::string line; std::getline(objects, line);) {
        const nlohmann::json object = nlohmann::json::parse(line);
        codes.insert(object["code"].get<int>());
        // The bool from is_null adds 0 or 1, which counts the objects whose abbreviation is null.
        withoutAbbreviation += object["abbreviation"].is_null();
    }
    EXPECT_EQ(codes.size(), 55u);
    EXPECT_EQ(withoutAbbreviation, 7);
    const CommandRun csv = runCnp({"counties", "--format", "csv"});
    // The 37 characters are the 23 of the header, the 10 of the Alba row and the first 4 of the
    // next row. They show that codes lose their leading zero in CSV.
    EXPECT_EQ(csv.out.substr(0, 37), "code,name,abbreviation\n1,Alba,AB\n2,Ar");
    EXPECT_NE(csv.out.find("\n70,Orice judet,\n"), std::string::npos);
}

// Each fault over many seeds, with the options a user gives beside it:
// the library's check of every CNP printed names that fault.
TEST(RegisterWords, GenerateInvalidBreaksExactlyThatRule)
{
    // Both the option's spellings and the names --summary counts by must map to the same library
    // fault.
    const std::map<std::string, cnp::Fault> faults{
        {"control", cnp::Fault::controlDigit}, {"date", cnp::Fault::day},
        {"month", cnp::Fault::month},          {"length", cnp::Fault::length},
        {"non-digit", cnp::Fault::nonDigit},   {"first-digit", cnp::Fault::firstDigitZero},
        // the names --summary counts them by
        {"control_digit", cnp::Fault::controlDigit}, {"day", cnp::Fault::day},
        {"non_digit", cnp::Fault::nonDigit},         {"first_digit_zero", cnp::Fault::firstDigitZero},
    };
    for (const auto& [name, fault] : faults) {
        // 4294967295 is the largest 32-bit unsigned value, so the seed's upper edge is covered.
        for (const char* seed : {"1", "2", "42", "4294967295"}) {
            // Sector 2 gives county 42 and --registry 5 gives 005, which is why characters 7 to 11
            // must read 42005. --today pins the date the generator reasons from.
            std::vector<std::string> arguments{"generate", "-n", "300", "--seed", seed, "--today", "2024-06-15",
                                               "--invalid", name, "--county", "Sector 2", "--registry", "5"};
            // A birth range is added only for faults that are not about the date, since --invalid
            // date or month together with --born is refused (see the refusal cases below).
            if (fault != cnp::Fault::day && fault != cnp::Fault::month)
                arguments.insert(arguments.end(), {"--born", "1990..1999"});
            const CommandRun run = runCnp(arguments);
            ASSERT_EQ(run.status, 0) << name << ": " << run.err;
            std::istringstream lines(run.out);
            int count = 0;
            // The counter advances in the loop header, once per line read.
            for (std::string line; std::getline(lines, line); ++count) {
                ASSERT_EQ(cnp::check(line).fault, fault) << name << " " << line;
                // Length and non-digit CNPs are exempt from the position check, since their text
                // need not keep those digits in those places.
                if (fault != cnp::Fault::length && fault != cnp::Fault::nonDigit) {
                    EXPECT_EQ(line.substr(7, 5), "42005") << name << " " << line;
                }
            }
            // Every run must print exactly the 300 CNPs asked for.
            EXPECT_EQ(count, 300) << name;
        }
    }
}

TEST(RegisterWords, GenerateInvalidAsRecords)
{
    // "Control" with a capital letter is accepted as the control fault.
    const CommandRun run = runInLocale(noLocale, {"generate", "--seed", "3", "--born", "1975-04-10", "--sex", "m",
                                                  "--county", "IS", "--registry", "114", "--invalid", "Control",
                                                  "--format", "json", "--lang", "ro"});
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json record = nlohmann::json::parse(run.out);
    EXPECT_EQ(record["valid"], false);
    EXPECT_EQ(record["birth_date"], "1975-04-10");
    EXPECT_EQ(record["county"], "Iasi");
    const std::string reason = record["reason"];
    // rfind starting at position 0 can only match at the start, so this checks a prefix. The
    // control digit itself is left free.
    EXPECT_EQ(reason.rfind("Cifra de control este ", 0), 0u) << reason;
    // With no --lang and no locale set in this process, the reason is English.
    const CommandRun cut = runCnp({"generate", "-n", "50", "--seed", "9", "--invalid", "length", "--format", "csv"});
    std::istringstream rows(cut.out);
    std::string row;
    // This first read skips the CSV header, so count covers only data rows.
    std::getline(rows, row);
    int count = 0;
    for (; std::getline(rows, row); ++count)
        EXPECT_NE(row.find(",false,\"expected 13 characters, got 1"), std::string::npos) << row;
    EXPECT_EQ(count, 50);
}

TEST(RegisterWords, GenerateInvalidRefusesWhatContradictsIt)
{
    // Each fault is refused beside an option that contradicts it. The error begins with both
    // options, is followed by status 2, and a mistyped name gets a suggestion.
    const CommandCase cases[] = {
        {"a birth date that exists", {"generate", "--born", "1990-04-30", "--invalid", "date"}, "", "",
         "cnp: --invalid date and --born: the birth dates of these are days that exist; give one of them", 2},
        {"ages, which are birth dates too", {"generate", "--age", "18..65", "--invalid", "month"}, "", "",
         "cnp: --invalid month and --age:", 2},
        {"first digit 0 has no sex", {"generate", "--sex", "f", "--invalid", "first-digit"}, "", "",
         "cnp: --invalid first-digit and --sex: the first digit 0 carries no sex; give one of them", 2},
        {"first digit 0 is not a foreign resident's", {"generate", "--foreign", "--invalid", "first-digit"}, "", "",
         "cnp: --invalid first-digit and --foreign:", 2},
        {"unique CNPs are valid ones", {"generate", "--unique", "--invalid", "control"}, "", "",
         "cnp: --invalid control and --unique:", 2},
        {"a mistyped fault", {"generate", "--invalid", "contrl"}, "", "",
         "cnp: --invalid contrl: no such fault; did you mean control? (control, date, month, length, non-digit "
         "or first-digit)",
         2},
        {"a fault without name", {"generate", "--invalid", ""}, "", "", "cnp: --invalid : no such fault", 2},
        {"the window's checks are not ours", {"generate", "--invalid", "county"}, "", "",
         "cnp: --invalid county: no such fault", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(RegisterWords, GenerateForeignResidents)
{
    // Born from 1995 to 2005, the residents' first digits here come out as only 7 and 8.
    const CommandRun run = runCnp({"generate", "-n", "2000", "--seed", "8", "--foreign", "--born", "1995..2005"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::set<char> firstDigits;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(cnp::check(line).valid()) << line;
        firstDigits.insert(line[0]);
    }
    EXPECT_EQ(firstDigits, (std::set<char>{'7', '8'}));
    const CommandRun women = runCnp({"generate", "-n", "20", "--seed", "8", "--foreign", "--sex", "f"});
    // Output holding only digits and newlines means each line is 13 digits plus a newline. That
    // gives the stride of 14 below, which lands on each line's first digit.
    EXPECT_EQ(women.out.find_first_not_of("0123456789\n"), std::string::npos);
    for (std::size_t at = 0; at < women.out.size(); at += 14)
        EXPECT_EQ(women.out[at], '8') << women.out;
    const CommandRun decoded =
        runCnp({"generate", "--seed", "8", "--foreign", "--born", "2000-02-29", "--format", "json"});
    const nlohmann::json record = nlohmann::json::parse(decoded.out);
    EXPECT_EQ(record["valid"], true);
    // A resident's CNP carries no century, so the full birth date is null. Only the year of
    // century (0 for 2000) and the day (29) remain.
    EXPECT_TRUE(record["birth_date"].is_null());
    EXPECT_EQ(record["year_of_century"], 0);
    EXPECT_EQ(record["day"], 29);
    // Two birth dates 100 years apart would give one CNP.
    const CommandRun unique = runCnp({"generate", "--foreign", "--unique", "--today", "2024-06-15"});
    EXPECT_EQ(unique.status, 2);
    EXPECT_NE(unique.err.find("carry no century"), std::string::npos) << unique.err;
    // 1925 to 2024 is exactly 100 years, so each year of century occurs once and --unique is
    // accepted.
    const CommandRun century =
        runCnp({"generate", "-n", "5", "--foreign", "--unique", "--born", "1925..2024", "--seed", "1"});
    EXPECT_EQ(century.status, 0) << century.err;
}

}  // namespace

namespace {

// The paths of their own that --invalid length and the records of generate
// take stop at a full disk as the others do: one message, status 2.
TEST(RegisterWords, GeneratedFaultsOnAFullDisk)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"generate", "-n", "100000", "--invalid", "length"},
          std::vector<std::string>{"generate", "-n", "100000", "--invalid", "date", "--format", "csv", "--lang", "ro"}}) {
        // /dev/full fails every write with "No space left on device".
        const CommandRun run = runCnp(arguments, "", "/dev/full");
        // arguments[4] is the fault name, "length" or "date", which labels the failure.
        EXPECT_EQ(run.status, 2) << arguments[4];
        // The whole of stderr must be this one line, not one message per failed write.
        EXPECT_EQ(run.err, "cnp: write error: No space left on device\n") << arguments[4];
    }
}

}  // namespace
