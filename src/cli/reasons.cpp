#include "reasons.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include <cnp/compact.h>

#include "utf8.h"

namespace cli {
namespace {

// Messages are in English; the Romanian month names of the decoded fields
// would read oddly inside an English sentence.
constexpr std::array<std::string_view, 13> englishMonthNames{{
    "", "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December",
}};

class Writer {
public:
    explicit Writer(char* out) : start(out), next(out) {}

    Writer& operator<<(std::string_view text)
    {
        std::memcpy(next, text.data(), text.size());
        next += text.size();
        return *this;
    }

    template <typename Number>
    Writer& number(Number value)
    {
        next = std::to_chars(next, start + reasonCapacity, value).ptr;
        return *this;
    }

    std::size_t size() const { return static_cast<std::size_t>(next - start); }

private:
    char* start;
    char* next;
};

using cnp::detail::characterCount;

// What a separator that --compact removes is called, by its first bytes.
std::string_view nameOfSeparator(std::string_view text, std::size_t position)
{
    const std::size_t bytes = cnp::separatorLength(text, position);
    const char first = text[position];
    if (bytes == 2 || (bytes == 3 && static_cast<unsigned char>(text[position + 2]) == 0xAF))
        return "no-break space";
    if (bytes == 3)
        return "Unicode dash";
    switch (first) {
    case ' ':
        return "space";
    case '\t':
        return "tab";
    case '\r':
    case '\n':
        return "line end";
    default:
        return "dash";
    }
}

// A first digit without century (7, 8, 9) gives the two digits of its year
// only: "30 February of year 05".
Writer& writeYear(Writer& reason, const cnp::Check& check)
{
    if (check.year != 0)
        return reason.number(check.year);
    reason << "of year ";
    if (check.yearOfCentury < 10)
        reason << "0";
    return reason.number(check.yearOfCentury);
}

void writeNonDigitFault(Writer& reason, std::string_view text, std::size_t position)
{
    reason << "character ";
    reason.number(characterCount(text.substr(0, position)) + 1);
    if (cnp::separatorLength(text, position) != 0)
        reason << " is a " << nameOfSeparator(text, position) << ", which --compact would remove";
    else
        reason << " is not a digit";
}

std::size_t firstNonDigit(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}

struct Separators {
    std::size_t count = 0;  // separators in the text
    std::size_t bytes = 0;  // the bytes they take
    std::size_t first = 0;  // byte position of the first one
    bool allAscii = true;   // spaces, tabs and dashes only
};

Separators separatorsIn(std::string_view text)
{
    Separators found;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t bytes = cnp::separatorLength(text, i);
        if (bytes == 0) {
            ++i;
            continue;
        }
        if (found.count == 0)
            found.first = i;
        ++found.count;
        found.bytes += bytes;
        found.allAscii = found.allAscii && bytes == 1 && text[i] != '\r' && text[i] != '\n';
        i += bytes;
    }
    return found;
}

// Thirteen characters of which some take more than one byte are thirteen
// characters to the reader: the first that is not a digit is the fault.
// The hint is given only when the separators are what makes the length
// wrong: without them the text would have 13 bytes.
void writeLengthFault(Writer& reason, std::string_view text)
{
    const std::size_t characters = characterCount(text);
    if (characters == cnp::length) {
        writeNonDigitFault(reason, text, firstNonDigit(text));
        return;
    }
    reason << "expected 13 characters, got ";
    reason.number(characters);
    const Separators separators = separatorsIn(text);
    if (separators.count == 0 || text.size() - separators.bytes != cnp::length)
        return;
    if (separators.count == 1) {
        reason << "; --compact would remove the " << nameOfSeparator(text, separators.first);
        return;
    }
    (reason << "; --compact would remove the ").number(separators.count)
        << (separators.allAscii ? " spaces, tabs and dashes" : " separators");
}

}  // namespace

std::size_t writeReason(const cnp::Check& check, std::string_view text, char* out)
{
    Writer reason(out);
    switch (check.fault) {
    case cnp::Fault::none:
        break;
    case cnp::Fault::length:
        writeLengthFault(reason, text);
        break;
    case cnp::Fault::nonDigit:
        writeNonDigitFault(reason, text, check.position);
        break;
    case cnp::Fault::firstDigitZero:
        reason << "first digit is 0";
        break;
    case cnp::Fault::month:
        reason << "month ";
        reason.number(check.month) << " does not exist";
        break;
    case cnp::Fault::day:
        reason.number(check.day) << " " << englishMonthNames[check.month] << " ";
        writeYear(reason, check) << " does not exist";
        break;
    case cnp::Fault::controlDigit:
        reason << "control digit is ";
        reason.number(check.controlDigit) << ", expected ";
        reason.number(check.expectedControlDigit);
        break;
    }
    return reason.size();
}

std::string reasonFor(const cnp::Check& check, std::string_view text)
{
    char reason[reasonCapacity];
    return std::string(reason, writeReason(check, text, reason));
}

}  // namespace cli
