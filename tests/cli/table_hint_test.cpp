// The hint for a table given without --column: which lines make one, and
// what the user is told to give.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lines.h"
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

}  // namespace
