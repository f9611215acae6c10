#include "reasons.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include <cnp/compact.h>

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

// Bytes that start a UTF-8 character: all but the continuation bytes
// 10xxxxxx. A byte of broken UTF-8 counts as a character of its own.
std::size_t characterCount(std::string_view bytes)
{
    std::size_t count = 0;
    for (char c : bytes)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string_view nameOfRemovable(char c)
{
    switch (c) {
    case ' ':
        return "space";
    case '\t':
        return "tab";
    default:
        return "dash";
    }
}

void writeNonDigitFault(Writer& reason, std::string_view text, std::size_t position)
{
    reason << "character ";
    reason.number(characterCount(text.substr(0, position)) + 1);
    if (position < text.size() && cnp::isSeparator(text[position]))
        reason << " is a " << nameOfRemovable(text[position]) << ", which --compact would remove";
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

// Thirteen characters of which some take more than one byte are thirteen
// characters to the reader: the first that is not a digit is the fault.
// The hint is given only when the spaces, tabs and dashes are what makes
// the length wrong: without them the text would have 13 bytes.
void writeLengthFault(Writer& reason, std::string_view text)
{
    const std::size_t characters = characterCount(text);
    if (characters == cnp::length) {
        writeNonDigitFault(reason, text, firstNonDigit(text));
        return;
    }
    reason << "expected 13 characters, got ";
    reason.number(characters);
    const auto removable = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), cnp::isSeparator));
    if (removable == 0 || text.size() - removable != cnp::length)
        return;
    if (removable == 1) {
        const char removed = text[text.find_first_of(" \t-")];
        reason << "; --compact would remove the " << nameOfRemovable(removed);
        return;
    }
    (reason << "; --compact would remove the ").number(removable) << " spaces, tabs and dashes";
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
        reason.number(check.year) << " does not exist";
        break;
    case cnp::Fault::controlDigit:
        reason << "control digit is ";
        reason.number(check.controlDigit) << ", expected ";
        reason.number(check.expectedControlDigit);
        break;
    }
    return reason.size();
}

std::size_t writeLongTextReason(std::uint64_t characters, std::uint64_t bytes,
                                std::uint64_t separators, char* out)
{
    Writer reason(out);
    reason << "expected 13 characters, got ";
    reason.number(characters);
    if (separators > 1 && bytes - separators == cnp::length)
        (reason << "; --compact would remove the ").number(separators) << " spaces, tabs and dashes";
    return reason.size();
}

std::string reasonFor(const cnp::Check& check, std::string_view text)
{
    char reason[reasonCapacity];
    return std::string(reason, writeReason(check, text, reason));
}

}  // namespace cli
