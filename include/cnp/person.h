// What a CNP says about its holder: sex and birth date. Shared by decoding
// (what a CNP says) and generating (what a CNP is asked to say).
// Plain values: nothing here is shared between threads.
#pragma once

namespace cnp {

// The first digit of a CNP gives the sex by its parity: odd digits are men,
// even digits women.
enum class Sex { male, female };

// A calendar date by its numbers. A decoded date keeps the numbers that are
// written in the CNP, so it need not exist; the check says whether it does.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

constexpr bool operator==(const Date& a, const Date& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

constexpr bool operator!=(const Date& a, const Date& b)
{
    return !(a == b);
}

}  // namespace cnp
