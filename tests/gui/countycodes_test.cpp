// The window's map of the county table: names in byte order, as the county
// list shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "countycodes.h"

namespace {

TEST(CountyTable, WalkingTheMapGivesNamesInByteOrder)
{
    // Names compare byte by byte, so "Bucuresti" precedes "Bucuresti-1" as its prefix, and
    // "Bucuresti-6" precedes "Buzau" because 'c' sorts below 'z'.
    const std::vector<std::string> expected = {
        "Alba", "Arad", "Arges", "Bacau", "Bihor", "Bistrita-Nasaud", "Botosani",
        "Braila", "Brasov", "Bucuresti", "Bucuresti-1", "Bucuresti-2",
        "Bucuresti-3", "Bucuresti-4", "Bucuresti-5", "Bucuresti-6", "Buzau",
        "Calarasi", "Caras-Severin", "Cluj", "Constanta", "Covasna", "Dambovita",
        "Dolj", "Galati", "Giurgiu", "Gorj", "Harghita", "Hunedoara", "Ialomita",
        "Iasi", "Ilfov", "Maramures", "Mehedinti", "Mures", "Neamt", "Olt",
        "Prahova", "Salaj", "Satu Mare", "Sibiu", "Suceava", "Teleorman", "Timis",
        "Tulcea", "Valcea", "Vaslui", "Vrancea"};
    std::vector<std::string> walked;
    for (const auto& entry : gui::makeCountyCodes())
        walked.push_back(entry.first);
    EXPECT_EQ(walked, expected);
}

TEST(CountyTable, CodesOfSelectedCounties)
{
    const auto codes = gui::makeCountyCodes();
    const std::vector<std::pair<std::string, int>> cases = {
        {"Alba", 1},         {"Brasov", 8},       {"Braila", 9},
        {"Satu Mare", 30},   {"Salaj", 31},       {"Vaslui", 37},
        {"Valcea", 38},      {"Bucuresti", 40},   {"Bucuresti-6", 46},
        {"Calarasi", 51},    {"Giurgiu", 52},     {"Neamt", 27},
    };
    // Codes 1 to 46 plus 51 and 52 make 48 names, with Bucharest's sectors 1 to 6 each named
    // separately from "Bucuresti".
    EXPECT_EQ(codes.size(), 48u);
    // at throws when a name is missing, which fails the test.
    for (const auto& [name, code] : cases)
        EXPECT_EQ(codes.at(name), code) << name;
}

}  // namespace
