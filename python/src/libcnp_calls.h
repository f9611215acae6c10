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
#include <stdexcept>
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

// Digits of a CNP.
inline constexpr std::size_t cnpDigits = 13;

// A generator option the library refused: its plain name ("n", "born",
// "age", ...), the value as the library read it, and the library's words.
struct Refused : std::invalid_argument {
    Refused(std::string option, std::string value, std::string refusal);
    std::string option;
    std::string value;
    std::string refusal;
};

// The generator's options as the texts the library reads, by its names
// ("born", "age", "sex", "county", "registry", "today").
using OptionTexts = std::vector<std::pair<std::string, std::string>>;

// The library's generators of one seed (cnp::GeneratorStreams): a later
// request with the same options continues their stream, other options
// start a stream of their own. Throws Refused for a seed, count or option
// the library refuses.
class Generator {
public:
    explicit Generator(std::string_view seed);
    // Made from state(); std::invalid_argument for a text that is not one.
    static Generator restored(std::string_view state);
    Generator(Generator&&) noexcept;
    Generator& operator=(Generator&&) noexcept;
    ~Generator();

    // Makes the stream of these options ready for `count` CNPs, each kept
    // by the caller in bytesPerCNP bytes, and returns the count.
    std::uint64_t prepare(std::string_view count, const OptionTexts& options, bool unique,
                          std::uint64_t bytesPerCNP);
    // The next `count` CNPs of the stream prepared last, 13 digits each,
    // to out[0 .. 13 count).
    void next(std::size_t count, char* out);

    std::string state() const;

private:
    Generator();
    struct State;
    std::unique_ptr<State> streams;
};

}  // namespace cnp_python
