#include "reasons.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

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

}  // namespace

std::size_t writeReason(const cnp::Check& check, char* out)
{
    Writer reason(out);
    switch (check.fault) {
    case cnp::Fault::none:
        break;
    case cnp::Fault::length:
        reason << "expected 13 characters, got ";
        reason.number(check.length);
        break;
    case cnp::Fault::nonDigit:
        reason << "character ";
        reason.number(check.position + 1) << " is not a digit";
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

std::string reasonFor(const cnp::Check& check)
{
    char reason[reasonCapacity];
    return std::string(reason, writeReason(check, reason));
}

}  // namespace cli
