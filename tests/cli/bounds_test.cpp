// The bounds of a run: time that grows with the input however its quotes
// stand, memory that does not follow the longest line, and one bound of
// 1 MiB for every record, a header's too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "run_cnp.h"

TEST(Bounds, UnclosedQuotesTakeLinearTime)
{
    // An unclosed quote must not read the rest of the input again, which
    // makes time grow with the square of the lines. Each case is a few MB,
    // bounded by a 10 s timeout, which a linear read stays well within.
    const struct {
        const char* name;
        std::string command;
        std::string out;
        std::string errEnd;
    } cases[] = {
        {"400,000 unclosed quotes, each line a faulty row",
         "yes \"\\\"x\\\"x,\\\"\" | head -n 400000 | timeout 10 $CNP validate --column 1 --no-header "
         "--quiet --summary; echo $?",
         "0 checked, 0 valid, 0 invalid, 0 blank, 400000 faulty\n2\n", "cnp: standard input: 399980 more faulty rows\n"},
        {"one quote opened on the first line, 200,000 CNPs after it: cut at 1 MiB",
         "(echo \\\"; yes 1800101221144 | head -n 200000) | timeout 10 $CNP validate --column 1 "
         "--no-header --quiet --summary; echo $?",
         "200000 checked, 200000 valid, 0 invalid, 0 blank, 1 faulty\n2\n",
         "cnp: standard input: row 1: quoted field not closed before the end of the input\n"},
    };
    for (const auto& c : cases) {
        const ShellRun run = runShellOutput(c.command);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_GE(run.err.size(), c.errEnd.size()) << c.name;
        EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), c.errEnd.size())), c.errEnd)
            << c.name << ": " << run.err;
    }
}

namespace {

struct LongLineCase {
    const char* name;
    std::string source;     // a shell pipeline that writes the input
    std::string arguments;  // of cnp
    std::string outEnd;     // the end of standard output
    int status;
};

}  // namespace

TEST(Bounds, MemoryStaysBoundedWhateverTheLine)
{
    // Memory must not follow the longest line: a line over 1 MiB is judged
    // from counts taken as it streams by, its start kept and marked.
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized build reads a byte in hundreds of nanoseconds: the same
    // cases, on lines of a few MB, still past the 1 MiB kept.
    const std::string size = "5000000";
    const std::string spaces = "4000000";
#else
    const std::string size = "200000000";
    const std::string spaces = "50000000";
#endif
    const std::string zeros = "head -c " + size + " /dev/zero";
    const std::string cut = "[...cut: " + size + " bytes in all]";
    const std::string reason = "expected 13 characters, got " + size;
    const std::string spacesThenCnp = "(head -c " + spaces + " /dev/zero | tr \"\\0\" \" \"; echo 1800101221144)";
    const std::string spacedLength = std::to_string(std::stoul(spaces) + 13);
    const LongLineCase cases[] = {
        {"quiet", zeros, "validate --quiet --summary", "1 checked, 0 valid, 1 invalid\n  1 length\n", 1},
        {"text", zeros, "validate", cut + "\tinvalid\t" + reason + "\n", 1},
        {"json", zeros, "validate --format json",
         cut + "\",\"valid\":false,\"reason\":\"" + reason +
             "\",\"sex\":null,\"sex_text\":null,\"birth_date\":null,\"year\":null,\"month\":null,"
             "\"month_name\":null,\"day\":null,\"county_code\":null,\"county\":null,"
             "\"registry_number\":null,\"control_digit\":null,\"year_of_century\":null}\n",
         1},
        {"csv", zeros, "validate --format csv", cut + ",false,\"" + reason + "\",,,,,,,,,,,,\n", 1},
        {"decode", zeros, "decode", cut + "\n------------------\nNot decoded: " + reason + " (CNP INVALID)\n", 1},
        {"spaces that --compact removes, then a CNP", spacesThenCnp, "validate",
         "[...cut: " + spacedLength + " bytes in all]\tinvalid\texpected 13 characters, got " + spacedLength +
             "; --compact would remove the " + spaces + " spaces, tabs and dashes\n",
         1},
        {"the same with --compact: the CNP itself", spacesThenCnp, "validate --compact",
         "1800101221144\tvalid\n", 0},
        {"a column: the record is too long to judge", zeros, "validate --column 1 --no-header --quiet --summary",
         "0 checked, 0 valid, 0 invalid, 0 blank, 1 faulty\n", 2},
        {"a column, annotated: written back as it streams by",
         "(echo cnp; " + zeros + "; echo; echo 1800101221144)", "validate --column cnp --annotate",
         std::string(8, '\0') + "\ntrue,,1800101221144\n", 2},
    };
    const std::string peakPath = scratchDirectory() + "/peak";
    for (const LongLineCase& c : cases) {
        const ShellRun run = runShellOutput(
            c.source + " | timeout 20 /usr/bin/time -o " + peakPath + " -f %M $CNP " + c.arguments +
            " | tail -c " + std::to_string(c.outEnd.size()) + "; echo \" ${PIPESTATUS[1]}\"");
        EXPECT_EQ(run.out, c.outEnd + " " + std::to_string(c.status) + "\n") << c.name;
        // time writes "Command exited with non-zero status N" first then.
        std::ifstream peak(peakPath);
        std::string line;
        unsigned long kilobytes = 0;
        while (std::getline(peak, line))
            kilobytes = std::strtoul(line.c_str(), nullptr, 10);
        EXPECT_GT(kilobytes, 0u) << c.name;
#if !defined(__SANITIZE_ADDRESS__)  // whose shadow memory is not the program's
        EXPECT_LT(kilobytes, 20u * 1024) << c.name;
#endif
    }
}

// A run whose output holds a line of a megabyte: a difference is told by
// where it starts, not by the whole output.
void expectLongRun(const CommandCase& c)
{
    const CommandRun run = runCnp(c.arguments, c.input);
    const auto differsAt = std::mismatch(run.out.begin(), run.out.end(), c.out.begin(), c.out.end());
    EXPECT_TRUE(run.out == c.out) << c.name << ": " << run.out.size() << " bytes written, " << c.out.size()
                                  << " expected, first difference at byte "
                                  << (differsAt.first - run.out.begin()) << ": "
                                  << run.out.substr(static_cast<std::size_t>(differsAt.first - run.out.begin()), 80);
    EXPECT_EQ(run.status, c.status) << c.name;
    if (c.err.empty())
        EXPECT_EQ(run.err, "") << c.name;
    else
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << ": " << run.err;
}

// Every record is kept whole up to 1 MiB, its line end not counted, and
// one byte more makes it long: the first record of an input as any other,
// after --skip-rows too: the first record of a column not judged up to a
// read block more, and a CRLF record of exactly 1 MiB not taken for a
// longer one.
TEST(Bounds, OneBoundForEveryRecord)
{
    const std::size_t bound = 1024 * 1024;
    const std::string cnp = "1800101221144";
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        for (const bool first : {true, false}) {
            for (const std::size_t size : {bound, bound + 1, bound + 128 * 1024 - 1}) {
                const std::string ones(size, '1');
                const std::string name = std::string(first ? "first" : "second") + " record of " +
                                         std::to_string(size) + " bytes, " +
                                         (lineEnd == "\n" ? "LF" : "CRLF");
                const std::string input = first ? ones + lineEnd + cnp + lineEnd : cnp + lineEnd + ones + lineEnd;
                const std::string reason = "\tinvalid\texpected 13 characters, got " + std::to_string(size) + "\n";
                // Lines: a long one is judged all the same, its text cut.
                const std::string shown = size <= bound ? ones
                                                        : ones.substr(0, bound) + "[...cut: " +
                                                              std::to_string(size) + " bytes in all]";
                const std::string valid = cnp + "\tvalid\n";
                expectLongRun({("lines, " + name).c_str(), {"validate"}, input,
                           first ? shown + reason + valid : valid + shown + reason, "", 1});
                // Records: a long one is not judged.
                for (const bool skip : {false, true}) {
                    std::vector<std::string> arguments{"validate", "--column", "1", "--no-header"};
                    if (skip)
                        arguments.insert(arguments.end(), {"--skip-rows", "1"});
                    const std::uint64_t row = skip ? 2 : 1;
                    const std::uint64_t longRow = first ? row : row + 1;
                    const std::uint64_t cnpRow = first ? row + 1 : row;
                    const std::string cnpVerdict = std::to_string(cnpRow) + "\t" + valid;
                    const std::string judged = std::to_string(longRow) + "\t" + ones + reason;
                    const std::string caseName = "records" + std::string(skip ? " after --skip-rows 1, " : ", ") + name;
                    if (size <= bound)
                        expectLongRun({caseName.c_str(), arguments, (skip ? "title" + lineEnd : "") + input,
                                   first ? judged + cnpVerdict : cnpVerdict + judged, "", 1});
                    else
                        expectLongRun({caseName.c_str(), arguments, (skip ? "title" + lineEnd : "") + input, cnpVerdict,
                                   "cnp: standard input: row " + std::to_string(longRow) +
                                       ": record longer than 1 MiB, not judged\n",
                                   2});
                }
            }
        }
    }
    // The header is a record as any other.
    const std::string header = "CNP," + std::string(bound - 4, 'x');
    expectLongRun({"a header of 1 MiB", {"validate", "--column", "CNP"}, header + "\r\n" + cnp + ",x\r\n",
               "2\t" + cnp + "\tvalid\n", "", 0});
    expectLongRun({"a header one byte longer", {"validate", "--column", "CNP"}, header + "x\n" + cnp + ",x\n", "",
               "cnp: standard input: row 1: record longer than 1 MiB, not judged\n", 2});
}
