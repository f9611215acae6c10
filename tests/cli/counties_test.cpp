// Counties given to --county that name none, refused without a guess, and
// `cnp counties` with the plates' abbreviations and the codes beside the
// county table. The names people write are read by the library
// (tests/cnp/generator_options_test.cpp); Generate.CountiesByAnyName is
// their smoke through the program.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_cnp.h"

namespace {

TEST(Counties, Refused)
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
        const CommandRun run = runCnp({"generate", "--county", c.name});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        // find returning 0 means the refusal must start stderr, not merely appear somewhere in it.
        EXPECT_EQ(run.err.find(c.message), 0u) << c.name << ": " << run.err;
        // Bacau is a real county; its absence shows the refusal offers no nearest name as a guess.
        EXPECT_EQ(run.err.find("Bacau"), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST(Counties, ListedWithAbbreviationsAndTheOtherCodes)
{
    const CommandRun text = runCnp({"counties"});
    EXPECT_EQ(text.status, 0);
    std::istringstream lines(text.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // 55 rows: the 48 table counties (codes 1 to 52 except 47 to 50), in code order, then 7 other
    // codes. Giurgiu (52) at index 47 is the table's last row.
    ASSERT_EQ(rows.size(), 55u);
    EXPECT_EQ(rows[0], "01\tAlba\tAB");
    EXPECT_EQ(rows[11], "12\tCluj\tCJ");
    EXPECT_EQ(rows[39], "40\tBucuresti\tB");
    EXPECT_EQ(rows[47], "52\tGiurgiu\tGR");
    // The other codes have no plate abbreviation, so their third column is empty after the
    // trailing tab.
    const std::vector<std::string> others(rows.begin() + 48, rows.end());
    EXPECT_EQ(others, (std::vector<std::string>{"47\tBucuresti-7\t", "48\tBucuresti-8\t", "70\tOrice judet\t",
                                                "80\tStrainatate\t", "81\tStrainatate\t", "82\tStrainatate\t",
                                                "83\tStrainatate\t"}));
    const CommandRun json = runCnp({"counties", "--format", "json"});
    std::istringstream objects(json.out);
    std::set<int> codes;
    int withoutAbbreviation = 0;
    for (std::string line; std::getline(objects, line);) {
        const nlohmann::json object = nlohmann::json::parse(line);
        codes.insert(object["code"].get<int>());
        // is_null() adds 1 for each object whose abbreviation is JSON null, which are the 7 other
        // codes.
        withoutAbbreviation += object["abbreviation"].is_null();
    }
    // The set only reaches 55 if every object carries a distinct code.
    EXPECT_EQ(codes.size(), 55u);
    EXPECT_EQ(withoutAbbreviation, 7);
    const CommandRun csv = runCnp({"counties", "--format", "csv"});
    // The first 37 characters are the header, the Alba row and the start of the next row. CSV
    // writes code 1 where the text form writes 01.
    EXPECT_EQ(csv.out.substr(0, 37), "code,name,abbreviation\n1,Alba,AB\n2,Ar");
    EXPECT_NE(csv.out.find("\n70,Orice judet,\n"), std::string::npos);
}

}  // namespace
