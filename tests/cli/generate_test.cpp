#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <cnp/generator.h>
#include <cnp/generator_options.h>
#include <cnp/validity.h>

#include "cnps_by_hand.h"
#include "refused_options.h"
#include "run_cnp.h"

namespace {

std::string nextCNP(cnp::Generator& generator)
{
    std::string text(13, ' ');
    generator.next(text.data());
    return text;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The options of one run as on the command line (without the dashes),
// read by the library as the command reads them.
using Options = std::vector<std::pair<std::string, std::string>>;

cnp::GeneratorOptions settled(const Options& options)
{
    cnp::GeneratorOptions read;
    for (const auto& [name, value] : options) {
        if (name == "unique")
            read.unique = true;
        else
            cnp::readOption(read, name, value);
    }
    return read;
}

// With glibc, srandom(1) makes random() return 1804289383, 846930886,
// 1681692777, 1714636915. The default range up to 2024-06-15 starts on
// 1924-06-15 and holds 36526 days: day 1804289383 % 36526 = 14561 of it is
// 1964-04-27; male (0), county 1 + 37, number 1 + 268; control digit 335 % 11.
TEST(Generate, SeedAndTodayGiveTheSameCNPsOnAnyDay)
{
    cnp::Generator generator(settled({{"today", "2024-06-15"}}), 1);
    EXPECT_EQ(nextCNP(generator), "1640427382695");
    const CommandRun run = runCnp({"generate", "--seed", "1", "--today", "2024-06-15"});
    EXPECT_EQ(run.out, "1640427382695\n");

    const std::vector<std::string> arguments{"generate", "-n", "1000", "--seed", "2024", "--today",
                                             "2024-06-15", "--age", "20..30"};
    const CommandRun first = runCnp(arguments);
    EXPECT_EQ(first.out.size(), 14000u);
    EXPECT_EQ(runCnp(arguments).out, first.out);
    std::vector<std::string> otherDay = arguments;
    otherDay[6] = "2024-06-16";
    EXPECT_NE(runCnp(otherDay).out, first.out);
}

// Seed 0 draws its own CNPs: the C library's srandom takes 0 as 1, which
// made --seed 0 and --seed 1 print the same. Every other seed prints what
// it printed before (the CNPs of --seed 1 are worked out above).
TEST(Generate, SeedZeroIsNotSeedOne)
{
    const CommandRun zero = runCnp({"generate", "-n", "5", "--seed", "0", "--today", "2024-06-15"});
    const CommandRun one = runCnp({"generate", "-n", "5", "--seed", "1", "--today", "2024-06-15"});
    EXPECT_EQ(zero.status, 0);
    EXPECT_EQ(linesOf(zero.out).size(), 5u);
    EXPECT_EQ(linesOf(one.out).front(), "1640427382695");
    for (const std::string& line : linesOf(zero.out))
        EXPECT_EQ(one.out.find(line), std::string::npos) << line;
}

TEST(Generate, EveryConstraintIsHonoured)
{
    cnp::Generator generator(
        settled({{"sex", "f"}, {"born", "1999-12-30..2000-01-02"}, {"county", "Giurgiu"}, {"registry", "7"}}),
        99);
    const std::set<std::string> allowedStarts{"2991230", "2991231", "6000101", "6000102"};
    std::set<std::string> seenStarts;
    for (int i = 0; i < 400; ++i) {
        const std::string text = nextCNP(generator);
        ASSERT_TRUE(cnp::isValid(text)) << text;
        const std::string start = text.substr(0, 7);
        EXPECT_EQ(allowedStarts.count(start), 1u) << text;
        EXPECT_EQ(text.substr(7, 5), "52007") << text;
        seenStarts.insert(start);
    }
    EXPECT_EQ(seenStarts, allowedStarts);
}

TEST(Generate, RandomFieldsStayInsideTheirRanges)
{
    cnp::Generator generator(settled({{"today", "2024-05-07"}}), 12345);
    std::set<int> counties;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = nextCNP(generator);
        ASSERT_TRUE(cnp::isValid(text)) << text;
        const int county = std::stoi(text.substr(7, 2));
        EXPECT_FALSE(county >= 47 && county <= 50) << text;
        EXPECT_NE(text.substr(9, 3), "000") << text;
        EXPECT_TRUE(text[0] == '1' || text[0] == '2' || text[0] == '5' || text[0] == '6') << text;
        counties.insert(county);
    }
    EXPECT_EQ(counties.size(), 48u);
}

// --unique only leaves out repeats: while few of the possible CNPs are
// asked for, its CNPs are those of the same seed without it, each repeat
// dropped, in their order.
TEST(Generate, UniqueDropsTheRepeatsOfTheSameDraws)
{
    // 10 days, 999 numbers: 9990 possible CNPs, 4000 asked for.
    const std::vector<std::string> options{"--born", "2000-01-01..2000-01-10", "--sex", "f",
                                           "--county", "12", "--seed", "31"};
    std::vector<std::string> plainArguments{"generate", "-n", "20000"};
    plainArguments.insert(plainArguments.end(), options.begin(), options.end());
    std::vector<std::string> uniqueArguments{"generate", "-n", "4000", "--unique"};
    uniqueArguments.insert(uniqueArguments.end(), options.begin(), options.end());

    const std::vector<std::string> plain = linesOf(runCnp(plainArguments).out);
    std::vector<std::string> firstDistinct;
    std::set<std::string> seen;
    for (const std::string& line : plain) {
        if (seen.insert(line).second && firstDistinct.size() < 4000)
            firstDistinct.push_back(line);
    }
    ASSERT_LT(seen.size(), plain.size()) << "the plain run must repeat itself";
    const CommandRun unique = runCnp(uniqueArguments);
    EXPECT_EQ(unique.status, 0);
    EXPECT_EQ(linesOf(unique.out), firstDistinct);
}

// Every field fixed but the registry number leaves 999 CNPs: all of them
// can be asked for, one more cannot.
TEST(Generate, UniqueUpToTheLastPossibleCNP)
{
    const std::vector<std::string> fixed{"generate", "--unique", "--sex", "m", "--born", "2005-02-28",
                                         "--county", "40", "--seed", "8"};
    std::vector<std::string> all = fixed;
    all.insert(all.end(), {"-n", "999"});
    const CommandRun run = runCnp(all);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 999u);
    std::set<std::string> numbers;
    for (const std::string& line : lines) {
        EXPECT_TRUE(cnp::isValid(line)) << line;
        EXPECT_EQ(line.substr(0, 9), "505022840") << line;
        numbers.insert(line.substr(9, 3));
    }
    EXPECT_EQ(numbers.size(), 999u);
    EXPECT_EQ(*numbers.begin(), "001");
    EXPECT_EQ(*numbers.rbegin(), "999");
    std::vector<std::string> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(lines, sorted) << "drawn, not listed in order";
    all.back() = "1000";
    const CommandRun tooMany = runCnp(all);
    EXPECT_EQ(tooMany.status, 2);
    EXPECT_EQ(tooMany.out, "");
    EXPECT_NE(tooMany.err.find("--unique: these options allow 999 distinct CNPs, fewer than the 1000 asked for"),
              std::string::npos)
        << tooMany.err;
}

// --unique through the program: the first size and the whole of a small
// space, 6 days of January 2000 times 999 registry numbers, men of Cluj,
// whose 5994 CNPs are written out by hand. Every size between, where the
// drawing changes its way, is the library's test (tests/cnp); here every
// run ends (runCnp kills one that hangs) and writes what was asked for.
TEST(Generate, UniqueEndsAtTheFirstSizeAndTheWholeSpace)
{
    const std::set<std::string> wholeSmallSpace = menOfClujBornJanuaryFirstToSixth2000();
    const CommandRun one = runCnp({"generate", "--unique", "-n", "1", "--seed", "3", "--today", "2024-06-15"});
    ASSERT_EQ(one.status, 0) << one.err;
    const std::vector<std::string> oneLine = linesOf(one.out);
    ASSERT_EQ(oneLine.size(), 1u);
    EXPECT_TRUE(cnp::isValid(oneLine[0])) << oneLine[0];

    const CommandRun all = runCnp({"generate", "--unique", "-n", "5994", "--seed", "3", "--born",
                                   "2000-01-01..2000-01-06", "--sex", "m", "--county", "Cluj"});
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> lines = linesOf(all.out);
    ASSERT_EQ(lines.size(), 5994u);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), wholeSmallSpace);
}

// From 8 May 2024 on every CNP carries county code 70, unless --county
// fixes another; the county is still drawn before that day. The whole
// space of men with registry number 5 born on 7 and 8 May 2024 is the 48
// counties of the table on the 7th and code 70 on the 8th.
TEST(Generate, BirthsFromMay2024CarryCountyCode70)
{
    const std::vector<std::string> days{"generate", "--born", "2024-05-07..2024-05-08", "--sex", "m",
                                        "--registry", "5", "--seed", "6"};
    std::vector<std::string> all = days;
    all.insert(all.end(), {"--unique", "-n", "49"});
    const CommandRun whole = runCnp(all);
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::set<std::string> counties7, counties8;
    for (const std::string& line : linesOf(whole.out)) {
        ASSERT_TRUE(cnp::isValid(line)) << line;
        (line.substr(0, 7) == "5240507" ? counties7 : counties8).insert(line.substr(7, 2));
        EXPECT_EQ(line.substr(0, 6) + line.substr(9, 3), "524050005") << line;
    }
    EXPECT_EQ(counties7.size(), 48u);
    EXPECT_EQ(counties8, std::set<std::string>{"70"});
    all.back() = "50";
    EXPECT_NE(runCnp(all).err.find("--unique: these options allow 49 distinct CNPs, fewer than the 50 asked for"),
              std::string::npos);

    struct Case {
        std::vector<std::string> options;
        std::string county;  // of every CNP; empty: the table's, never 70
    } const cases[] = {
        {{"--born", "2024-05-08..2025-12-31"}, "70"},
        {{"--born", "2024-05-08..2025-12-31", "--county", "Cluj"}, "12"},
        {{"--born", "1990..2024-05-07", "--county", "70"}, "70"},
        {{"--born", "1990..2024-05-07"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"generate", "-n", "2000", "--seed", "9"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandRun run = runCnp(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& line : linesOf(run.out)) {
            ASSERT_TRUE(cnp::isValid(line)) << line;
            if (c.county.empty())
                EXPECT_NE(line.substr(7, 2), "70") << line;
            else
                EXPECT_EQ(line.substr(7, 2), c.county) << line;
        }
    }
}

// A larger space taken whole: 366 days of 2000 times 999 numbers. Drawing
// with rejection would need about 13 times as many draws as CNPs here.
TEST(Generate, UniqueTakesAWholeLargeSpace)
{
    const std::string path = scratchDirectory() + "/whole-space";
    const CommandRun run = runCnp({"generate", "--unique", "-n", "365634", "--born", "2000", "--sex",
                                   "m", "--county", "Cluj", "--seed", "4"},
                                  "", path);
    EXPECT_EQ(run.status, 0);
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::set<std::string> distinct;
    char line[32];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const std::string text(line, 13);
        ASSERT_TRUE(cnp::isValid(text)) << text;
        distinct.insert(text);
    }
    std::fclose(file);
    EXPECT_EQ(distinct.size(), 365634u);
}

// 50 million CNPs to keep apart need a 512 MiB table, or less, a mark for
// each of the 3,499,327,170 possible CNPs: 54,676,988 words of 64 bits,
// 417 MiB; under a 256 MiB limit that is a clear error before anything is
// printed. AddressSanitizer cannot start in a small address space, so the
// sanitizer build skips this.
TEST(Generate, UniqueBeyondTheMemoryIsAnError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs a limited address space";
#endif
    const CommandRun run = runCnp({"generate", "--unique", "-n", "50000000", "--today", "2024-06-15"},
                                  "", "", 256u << 20);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cnp: -n 50000000: not enough memory for that many CNPs: it needs 417 MiB, and "
                           "the address-space limit (ulimit -v) leaves "),
              std::string::npos)
        << run.err;
    // The shuffle of every possible CNP is sized the same way and fits:
    // 6 days times 2 sexes, 48 counties and 999 numbers take 4.4 MiB.
    const std::vector<std::string> wholeSpace{"generate", "--unique", "-n", "575424", "--born",
                                              "2000-01-01..2000-01-06"};
    const CommandRun fits = runCnp(wholeSpace, "", "/dev/null", 256u << 20);
    EXPECT_EQ(fits.status, 0) << fits.err;
}

// Under an address-space limit a little short of the 16 MiB that 1.5
// million CNPs need to be kept apart, the refusal's two figures differ:
// with whole MiB both would read "16 MiB" where the limit leaves 15.5 MiB
// or more, so those get the decimals that tell them apart. What the program
// itself takes of the address space is found first, under a limit of
// 64 MiB; the limits then step by 64 KiB across the 3 MiB around 16 MiB
// more than that. A run that fits stops at once on its full output.
TEST(Generate, TheFiguresOfAMemoryRefusalDiffer)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs a limited address space";
#endif
    const std::regex figures(
        "it needs ([0-9.]+) MiB, and the address-space limit \\(ulimit -v\\) leaves ([0-9.]+) MiB\n");
    constexpr std::size_t mebibyte = 1u << 20;
    const CommandRun probe = runCnp({"generate", "--unique", "-n", "20000000"}, "", "/dev/full", 64 * mebibyte);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(probe.err, found, figures)) << probe.err;
    const auto taken = static_cast<std::size_t>((64 - std::stod(found[2])) * mebibyte);
    int refused = 0;
    int withDecimals = 0;
    for (std::size_t limit = taken + 14 * mebibyte; limit < taken + 17 * mebibyte; limit += 64u << 10) {
        const CommandRun run = runCnp({"generate", "--unique", "-n", "1500000"}, "", "/dev/full", limit);
        if (run.err.find("not enough memory") == std::string::npos)
            continue;
        ++refused;
        ASSERT_TRUE(std::regex_search(run.err, found, figures)) << limit << ": " << run.err;
        EXPECT_NE(found[1], found[2]) << run.err;
        EXPECT_GT(std::stod(found[1]), std::stod(found[2])) << run.err;
        withDecimals += found[1].str().find('.') != std::string::npos;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(withDecimals, 0);
}

// Every row of the table of refused options, through the program: the
// option as typed, then the library's words, and nothing on the output.
TEST(Generate, TheTableOfRefusedOptions)
{
    const std::vector<RefusedOption> rows = refusedOptions();
    ASSERT_GE(rows.size(), 25u);
    for (const RefusedOption& row : rows) {
        std::vector<std::pair<std::string, std::string>> options{{"n", "1"}, {"seed", "1"}};
        for (const auto& option : row.with)
            options.push_back(option);
        options.emplace_back(row.option, row.value);
        std::vector<std::string> arguments{"generate"};
        for (const auto& [name, value] : options) {
            if (name == "unique") {
                arguments.push_back("--unique");
                continue;
            }
            arguments.push_back(name == "n" ? "-n" : "--" + name);
            arguments.push_back(value);
        }
        const std::string flag = row.option == "n" ? "-n" : "--" + row.option;
        const std::string named = row.option == "unique" ? flag : flag + " " + row.value;
        const CommandRun run = runCnp(arguments);
        EXPECT_EQ(run.status, 2) << named;
        EXPECT_EQ(run.out, "") << named;
        EXPECT_EQ(run.err, "cnp: " + named + ": " + row.refusal + "\n");
    }
}

// What cnp generate takes, every surface takes: plate letters, B as
// Bucuresti, sectors, a name with diacritics, each as its code.
TEST(Generate, CountiesByAnyName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CJ", "12"}, {"B", "40"}, {"Sector 1", "41"}, {"Bistrița-Năsăud", "06"}, {"70", "70"},
    };
    for (const auto& [county, code] : cases) {
        const CommandRun run = runCnp({"generate", "-n", "3", "--seed", "2", "--born", "1990", "--county", county});
        ASSERT_EQ(run.status, 0) << county << ": " << run.err;
        for (const std::string& line : linesOf(run.out))
            EXPECT_EQ(line.substr(7, 2), code) << county;
    }
}

TEST(Generate, HelpTellsHowToReproduceAndWhatFutureDatesMean)
{
    const CommandRun help = runCnp({"generate", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"--age A|A..B", "--today DATE", "--unique",
                             "With --seed and --today the output is the same on every day and machine",
                             "belong to nobody yet", "Default: the 100 years up to the reference day"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST(Generate, AgeAndBornTogetherAreRefused)
{
    const CommandRun run = runCnp({"generate", "--age", "30", "--born", "1990", "-n", "3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "cnp: --age 30: born and age each set the birth dates: give one of them\n");
}

// python-stdnum reads every CNP: its validity, birth date (get_birth_date),
// and, on the reference day when one is given, the age: whole years, a
// birthday counting from its day on.
const char* const oracle = R"(
import datetime, json, sys
from stdnum.ro import cnp

path, first, last = sys.argv[1], sys.argv[2], sys.argv[3]
first = datetime.date.fromisoformat(first)
last = datetime.date.fromisoformat(last)
today = datetime.date.fromisoformat(sys.argv[4]) if len(sys.argv) > 4 else None
lines = open(path).read().splitlines()
dates = [cnp.get_birth_date(line) for line in lines]

def age(born):
    return today.year - born.year - ((today.month, today.day) < (born.month, born.day))

middle = first + (last - first) / 2
summary = {
    "count": len(lines),
    "distinct": len(set(lines)),
    "invalid": sum(not cnp.is_valid(line) for line in lines),
    "first": min(dates).isoformat(),
    "last": max(dates).isoformat(),
    "outside": sum(not first <= d <= last for d in dates),
    "beforeMiddle": sum(d < middle for d in dates) / len(dates),
    "sexes": "".join(sorted({"m" if int(line[0]) % 2 else "f" for line in lines})),
    "counties": sorted({int(line[7:9]) for line in lines}),
    "registries": sorted({int(line[9:12]) for line in lines}),
}
if today:
    ages = [age(d) for d in dates]
    summary["youngest"], summary["oldest"] = min(ages), max(ages)
print(json.dumps(summary))
)";

nlohmann::json judgedByStdnum(const std::string& path, const std::string& first,
                              const std::string& last, const std::string& today)
{
    const std::string script = writeFile("oracle.py", oracle);
    const std::string command =
        CNP_PYTHON " " + script + " " + path + " " + first + " " + last + " " + today;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << command;
    return nlohmann::json::parse(output);
}

std::vector<int> allCounties()
{
    std::vector<int> codes;
    for (int code = 1; code <= 52; ++code) {
        if (code < 47 || code > 50)
            codes.push_back(code);
    }
    return codes;
}

// Ranges that reach 8 May 2024 add code 70.
std::vector<int> allCountiesAnd70()
{
    std::vector<int> codes = allCounties();
    codes.push_back(70);
    return codes;
}

// What must hold for every CNP drawn with a set of options, judged by
// python-stdnum. Ranges of a few hundred days are drawn often enough that
// both ends must be seen; longer ones must reach into the months of both
// ends and put about half of the births before the middle of the range.
TEST(Generate, EveryCNPDrawnHonoursItsOptionsByStdnum)
{
    struct Case {
        std::vector<std::string> options;
        std::string first, last;  // birth dates, worked out by hand
        bool bothEndsSeen;
        std::string today;  // the reference day, for ages
        int youngest, oldest;
        std::string sexes;
        std::vector<int> counties;    // empty: the 48 of the table
        std::vector<int> registries;  // empty: 1 to 999
    } const cases[] = {
        {{"--today", "2024-06-15"}, "1924-06-15", "2024-06-15", false, "2024-06-15", 0, 100, "fm",
         allCountiesAnd70(), {}},
        {{"--age", "18..65", "--today", "2024-02-29"},
         "1958-03-01", "2006-02-28", false, "2024-02-29", 18, 65, "fm", {}, {}},
        {{"--age", "0", "--today", "2025-02-28", "--sex", "f"},
         "2024-02-29", "2025-02-28", true, "2025-02-28", 0, 0, "f", allCountiesAnd70(), {}},
        {{"--age", "100", "--today", "2000-02-29", "--county", "Bucuresti-3"},
         "1899-03-01", "1900-02-28", true, "2000-02-29", 100, 100, "fm", {43}, {}},
        {{"--age", "30..40", "--today", "2024-06-15", "--sex", "m", "--county", "40", "--unique"},
         "1983-06-16", "1994-06-15", false, "2024-06-15", 30, 40, "m", {40}, {}},
        {{"--born", "1999-12-30..2000-01-02", "--sex", "f", "--county", "Giurgiu", "--registry", "7"},
         "1999-12-30", "2000-01-02", true, "", 0, 0, "f", {52}, {7}},
        {{"--born", "2090", "--sex", "m", "--registry", "999"},
         "2090-01-01", "2090-12-31", true, "", 0, 0, "m", {70}, {999}},
        {{"--born", "1800-01-01..1800-03-31", "--county", "1"},
         "1800-01-01", "1800-03-31", true, "", 0, 0, "fm", {1}, {}},
    };
    const std::uint64_t count = 40000;
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"generate", "-n", std::to_string(count), "--seed", "77"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const std::string name = c.options[0] + " " + c.options[1];
        const std::string path = scratchDirectory() + "/drawn";
        ASSERT_EQ(runCnp(arguments, "", path).status, 0) << name;
        const nlohmann::json judged = judgedByStdnum(path, c.first, c.last, c.today);
        EXPECT_EQ(judged["count"], count) << name;
        EXPECT_EQ(judged["invalid"], 0) << name;
        EXPECT_EQ(judged["outside"], 0) << name;
        if (c.bothEndsSeen) {
            EXPECT_EQ(judged["first"], c.first) << name;
            EXPECT_EQ(judged["last"], c.last) << name;
        } else {
            EXPECT_EQ(judged["first"].get<std::string>().substr(0, 7), c.first.substr(0, 7)) << name;
            EXPECT_EQ(judged["last"].get<std::string>().substr(0, 7), c.last.substr(0, 7)) << name;
            EXPECT_NEAR(judged["beforeMiddle"].get<double>(), 0.5, 0.01) << name;
        }
        if (!c.today.empty()) {
            EXPECT_GE(judged["youngest"], c.youngest) << name;
            EXPECT_LE(judged["oldest"], c.oldest) << name;
        }
        EXPECT_EQ(judged["sexes"], c.sexes) << name;
        EXPECT_EQ(judged["counties"].get<std::vector<int>>(),
                  c.counties.empty() ? allCounties() : c.counties)
            << name;
        const std::vector<int> registries = judged["registries"].get<std::vector<int>>();
        if (c.registries.empty())
            EXPECT_EQ(registries.size(), 999u) << name;
        else
            EXPECT_EQ(registries, c.registries) << name;
        if (std::find(c.options.begin(), c.options.end(), "--unique") != c.options.end()) {
            EXPECT_EQ(judged["distinct"], count) << name;
        }
    }
}

// Each fault over many seeds, with the options a user gives beside it:
// the library's check of every CNP printed names that fault.
TEST(Generate, InvalidBreaksExactlyThatRule)
{
    const std::map<std::string, cnp::Fault> faults{
        {"control", cnp::Fault::controlDigit}, {"date", cnp::Fault::day},
        {"month", cnp::Fault::month},          {"length", cnp::Fault::length},
        {"non-digit", cnp::Fault::nonDigit},   {"first-digit", cnp::Fault::firstDigitZero},
        // the names --summary counts them by
        {"control_digit", cnp::Fault::controlDigit}, {"day", cnp::Fault::day},
        {"non_digit", cnp::Fault::nonDigit},         {"first_digit_zero", cnp::Fault::firstDigitZero},
    };
    for (const auto& [name, fault] : faults) {
        for (const char* seed : {"1", "2", "42", "4294967295"}) {
            std::vector<std::string> arguments{"generate", "-n", "300", "--seed", seed, "--today", "2024-06-15",
                                               "--invalid", name, "--county", "Sector 2", "--registry", "5"};
            if (fault != cnp::Fault::day && fault != cnp::Fault::month)
                arguments.insert(arguments.end(), {"--born", "1990..1999"});
            const CommandRun run = runCnp(arguments);
            ASSERT_EQ(run.status, 0) << name << ": " << run.err;
            std::istringstream lines(run.out);
            int count = 0;
            for (std::string line; std::getline(lines, line); ++count) {
                ASSERT_EQ(cnp::check(line).fault, fault) << name << " " << line;
                if (fault != cnp::Fault::length && fault != cnp::Fault::nonDigit) {
                    EXPECT_EQ(line.substr(7, 5), "42005") << name << " " << line;
                }
            }
            EXPECT_EQ(count, 300) << name;
        }
    }
}

TEST(Generate, InvalidRefusesWhatContradictsIt)
{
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

TEST(Generate, ForeignResidents)
{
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
    EXPECT_EQ(women.out.find_first_not_of("0123456789\n"), std::string::npos);
    for (std::size_t at = 0; at < women.out.size(); at += 14)
        EXPECT_EQ(women.out[at], '8') << women.out;
    const CommandRun decoded =
        runCnp({"generate", "--seed", "8", "--foreign", "--born", "2000-02-29", "--format", "json"});
    const nlohmann::json record = nlohmann::json::parse(decoded.out);
    EXPECT_EQ(record["valid"], true);
    EXPECT_TRUE(record["birth_date"].is_null());
    EXPECT_EQ(record["year_of_century"], 0);
    EXPECT_EQ(record["day"], 29);
    // Two birth dates 100 years apart would give one CNP.
    const CommandRun unique = runCnp({"generate", "--foreign", "--unique", "--today", "2024-06-15"});
    EXPECT_EQ(unique.status, 2);
    EXPECT_NE(unique.err.find("carry no century"), std::string::npos) << unique.err;
    const CommandRun century =
        runCnp({"generate", "-n", "5", "--foreign", "--unique", "--born", "1925..2024", "--seed", "1"});
    EXPECT_EQ(century.status, 0) << century.err;
}

// The paths of their own that --invalid length and the records of generate
// take stop at a full disk as the others do: one message, status 2.
TEST(Generate, FaultsOnAFullDisk)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"generate", "-n", "100000", "--invalid", "length"},
          std::vector<std::string>{"generate", "-n", "100000", "--invalid", "date", "--format", "csv", "--lang", "ro"}}) {
        const CommandRun run = runCnp(arguments, "", "/dev/full");
        EXPECT_EQ(run.status, 2) << arguments[4];
        EXPECT_EQ(run.err, "cnp: write error: No space left on device\n") << arguments[4];
    }
}

}  // namespace
