// Every call the Python module makes into libcnp goes through here, so that
// a change of the library's calls is met in libcnp_calls.cpp alone. A
// decoded text is the library's own model (cnp/decode.h), which the module
// writes as it is, so that it decides nothing about the fields itself.
// Nothing here holds a Python object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <cnp/decode.h>

namespace cnp_python {

// The library's faults in its own order; names are in Python's snake_case,
// "none" first.
const std::vector<std::string>& faultNames();

// The first rule a text breaks with its facts. `fault` indexes faultNames():
// 0 for a valid text. Facts a fault has not reached are absent.
struct Verdict {
    std::size_t fault = 0;
    std::size_t length = 0;
    std::optional<std::size_t> position;   // first non-digit, from 0
    std::optional<int> year, month, day;
    std::optional<int> controlDigit, expectedControlDigit;
};

Verdict judge(std::string_view text);
bool isValid(std::string_view text);

// Why `text` is not a valid CNP, as `cnp validate` words it; empty for a
// valid text.
std::string reason(std::string_view text);

// One text decoded, as the library decodes it.
cnp::Decoded decode(std::string_view text);

// The library's reasonKey: texts with the same nonzero key have the same
// reason, so a column needs the words of each key once. 0 for a valid text
// and for a reason that quotes the text.
std::uint64_t reasonKey(const cnp::Check& check);

// Days from 1970-01-01 to the date, as the library counts them.
std::int64_t daysSince1970(const cnp::Date& date);

std::string compact(std::string_view text);
// The control digit of twelve characters, absent for another length.
std::optional<int> controlDigit(std::string_view twelve);
// The name decoding gives a code, absent for a code without one; it points
// into the library's tables, which last.
std::optional<std::string_view> countyName(int code);
// The counties a CNP is generated for, (code, name) in code order.
std::vector<std::pair<int, std::string>> countyTable();

// Digits of a CNP.
inline constexpr std::size_t cnpDigits = 13;

// What `cnp generate` is given; every field left empty is drawn as the
// library's generator draws it. Dates are {year, month, day}.
using Day = std::array<int, 3>;
struct Options {
    std::optional<Day> today;
    std::optional<std::pair<Day, Day>> born;
    std::optional<std::pair<int, int>> age;   // youngest, oldest
    std::optional<bool> male;
    std::optional<int> countyCode;
    bool unique = false;

    bool operator==(const Options& other) const;
};

// The library's generator for a seed. Successive calls with the same
// options continue one generator, so that generating n and then m CNPs
// gives what generating n + m gives; other options, or unique, start a
// generator of their own, seeded with the seed plus the number of
// generators started before (the first is seeded with the seed itself, as
// `cnp generate --seed` is).
class Generator {
public:
    explicit Generator(std::uint32_t seed);
    ~Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // Writes `count` CNPs of 13 digits to out[0 .. 13 count). Throws
    // std::invalid_argument naming the field for options that allow no
    // CNP, std::length_error when unique cannot have its memory.
    void generate(const Options& options, std::uint64_t count, char* out);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace cnp_python
