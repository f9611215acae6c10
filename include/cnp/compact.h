// Cleaning a CNP as people write it before judging it.
#pragma once

#include <string>
#include <string_view>

namespace cnp {

// The separators people put between the groups of digits, which compact
// removes.
constexpr bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '-';
}

// The text without its spaces, tabs and dashes, the separators people put
// between the groups of digits; every other byte stays, so a text that was
// not a CNP still fails the check afterwards.
//
//     cnp::compact("1 800101 221144") == "1800101221144"
//     cnp::compact("180-01-01\t22-1144") == "1800101221144"
//     cnp::compact("18001O1221144") == "18001O1221144"   (a letter O stays)
std::string compact(std::string_view text);

}  // namespace cnp
