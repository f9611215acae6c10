// The hint for a table given without --column: which lines make one, and
// what the user is told to give.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lines.h"
#include "run_cnp.h"
#include "table_hint.h"

namespace {

// The advice for the lines, looked at one after another as the reader
// does, and the line that gave it (from 1); the advice comes once.
struct Looked {
    std::optional<std::string> advice;
    std::size_t atLine = 0;
    bool stillLooking = true;
};

Looked lookAt(const std::vector<std::string>& lines)
{
    cli::TableLook look;
    Looked looked;
    for (std::size_t i = 0; i < lines.size() && look.looking(); ++i) {
        if (std::optional<std::string> advice = look.next(lines[i])) {
            EXPECT_FALSE(looked.advice) << "advice twice";
            looked.advice = advice;
            looked.atLine = i + 1;
        }
    }
    looked.stillLooking = look.looking();
    return looked;
}

std::vector<std::string> titled(std::size_t titles, const std::vector<std::string>& table)
{
    std::vector<std::string> lines(titles, "Registru");
    lines.insert(lines.end(), table.begin(), table.end());
    return lines;
}

// Titles, the header "id,CNP", empty lines, then a row with a CNP.
std::vector<std::string> headerAndRow(std::size_t titles, std::size_t emptyLines)
{
    std::vector<std::string> table{"id,CNP"};
    table.insert(table.end(), emptyLines, "");
    table.push_back("1,1800101221144");
    return titled(titles, table);
}

TEST(TableHint, TheColumnToGive)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::optional<std::string> advice;
        std::size_t atLine;
    } cases[] = {
        {"a header and a row", {"id,nume,CNP", "1,Ion,1800101221144"}, "use --column CNP", 2},
        {"semicolons", {"id;CNP", "1;1800101221144"}, "use --column CNP", 2},
        {"the long name, quoted for the shell", {"Nr|Cod numeric personal", "1|1800101221144"},
         "use --column 'Cod numeric personal'", 2},
        {"a spaced CNP one digit short", {"id,CNP", "1,180 010 122 114"}, "use --column CNP", 2},
        {"a title above", titled(2, {"id,CNP", "1,1800101221144"}), "use --column CNP --skip-rows 2", 4},
        {"a header on line 10", titled(9, {"id,CNP", "1,1800101221144"}), "use --column CNP --skip-rows 9", 11},
        {"a header on line 11 is not looked for", titled(10, {"id,CNP", "1,1800101221144"}), std::nullopt, 0},
        {"the row on line 20", headerAndRow(9, 9), "use --column CNP --skip-rows 9", 20},
        {"the row on line 21 is too late", headerAndRow(9, 10), std::nullopt, 0},
        {"no CNP under the column", {"id,CNP", "1,necunoscut", "2,21474836480 kB"}, std::nullopt, 0},
        {"one line of several fields", {"Name: cnp", "State: R (running)"}, std::nullopt, 0},
        {"one field is no table", {"CNP", "1800101221144"}, std::nullopt, 0},
        {"a list of CNPs", {"1800101221144", "5000229400019"}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const Looked looked = lookAt(c.lines);
        EXPECT_EQ(looked.advice, c.advice) << c.name;
        EXPECT_EQ(looked.atLine, c.atLine) << c.name;
    }
}

TEST(TableHint, LooksNoMoreOnceTheTableIsSeenOrPastLine20)
{
    EXPECT_FALSE(lookAt({"id,CNP", "1,1800101221144"}).stillLooking);
    EXPECT_TRUE(lookAt(std::vector<std::string>(19, "1800101221144")).stillLooking);
    EXPECT_FALSE(lookAt(std::vector<std::string>(20, "1800101221144")).stillLooking);
}

// The hint passes every line on unchanged, and a line too long to look at
// counts as a line.
TEST(TableHint, PassesEveryLineOn)
{
    std::vector<std::string> passed;
    std::size_t longLines = 0;
    struct Handler {
        std::vector<std::string>& passed;
        std::size_t& longLines;
        void operator()(std::string_view line) { passed.emplace_back(line); }
        void operator()(const cli::LongLine&) { ++longLines; }
    } handler{passed, longLines};
    std::ostringstream errors;
    const std::string argument = "registru.csv";
    cli::TableHint<Handler> hint(handler, argument, errors, nullptr);
    hint(cli::LongLine{});
    hint(std::string_view("id,CNP"));
    hint(std::string_view("1,1800101221144"));
    EXPECT_EQ(passed, (std::vector<std::string>{"id,CNP", "1,1800101221144"}));
    EXPECT_EQ(longLines, 1u);
    EXPECT_EQ(errors.str(), "cnp: registru.csv: this looks like a table; use --column CNP --skip-rows 1\n");
}

// The hint through the program: one for each input that looks like a
// table, none for what only resembles one.
struct HintCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string err;  // exact
};

TEST(TableHint, OneForEachInputThatLooksLikeATable)
{
    const std::string title = fixture("title-lines.csv");
    const std::string cnpClient = writeFile("cnp_client.csv", "id;CNP client;nume\r\n1;1800101221144;x\r\n");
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
        {"UTF-16", {"validate", fixture("excel-unicode-text.txt")}, "",
         "cnp: " + fixture("excel-unicode-text.txt") + ": this looks like a table; use --column CNP\n"},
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
    for (const HintCase& c : cases) {
        const CommandRun run = runCnp(c.arguments, c.input);
        EXPECT_EQ(run.err, c.err) << c.name;
        // The verdicts are written all the same: every line judged whole.
        EXPECT_NE(run.out, "") << c.name;
    }
    // The exit status is what the verdicts make it.
    EXPECT_EQ(runCnp({"validate", cnpClient}).status, 1);
    EXPECT_EQ(runCnp({"validate", "--quiet"}, "Nr,cnp\n").status, 1);
}

}  // namespace
