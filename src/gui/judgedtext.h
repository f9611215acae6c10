// What the validate panel judges of the text typed into it.
#pragma once

#include <string>
#include <string_view>

namespace gui {

// The typed text without the separators of cnp::compact (spaces, no-break
// spaces, tabs, line ends, ASCII and Unicode dashes) and the vertical tabs
// and form feeds that copying from a spreadsheet cell, a terminal line or a
// printed form brings along: "1750305-120458\n", " 175 030 512 0458 " and
// "1750305120458" followed by a no-break space are all "1750305120458".
// Every other character stays, so that a letter is still reported as one.
std::string judgedText(std::string_view typed);

}  // namespace gui
