// What the validate panel judges of the text typed into it.
#pragma once

#include <string>
#include <string_view>

namespace gui {

// The typed text without the spaces, tabs, line ends and dashes that copying
// from a spreadsheet cell, a terminal line or a printed form brings along:
// "1750305-120458\n" and " 175 030 512 0458 " are both "1750305120458".
// Every other character stays, so that a letter is still reported as one.
std::string judgedText(std::string_view typed);

}  // namespace gui
