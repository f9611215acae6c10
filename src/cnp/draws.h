// How the generators draw what is not chosen, shared by the library's
// Generator, the window's genCNP and `cnp generate`. Not part of the
// installed headers.
#pragma once

namespace cnp {

// Drawn birth years run from firstBirthYear to this year, as in the window.
inline constexpr int lastRandomBirthYear = 2012;

// A county code drawn uniformly over the 48 codes of the county table: codes
// 1 to 52 are drawn with `inRange(low, high)` until one is not 47 to 50,
// which belong to no county.
template <typename InRange>
int drawCountyCode(InRange&& inRange)
{
    int code = inRange(1, 52);
    while (code >= 47 && code <= 50)
        code = inRange(1, 52);
    return code;
}

}  // namespace cnp
