// Any bytes handed to the decoder: the held text is always 13 bytes, every
// query answers, and a valid verdict never goes with an undecodable field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <cnp/tables.h>
#include <cnp/validity.h>

#include "countycodes.h"
#include "readcnp.h"
#include "rules.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool allDigits(const std::string& text)
{
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// The days of the month a valid CNP's date may have. The window shows the
// 1900s for a first digit without century (7, 8, 9), but the rule accepts
// a day that exists in the 1900s or in the 2000s: 29 February of year 00
// is valid there, though the window reads it as 1900.
int longestMonth(int firstDigit, int month, int shownYear)
{
    const int days = cnp::daysInMonth(month, shownYear);
    if (firstDigit < 7)
        return days;
    return std::max(days, cnp::daysInMonth(month, shownYear + 100));
}

// The report's first line is "CNP: " and the 13 held bytes; the held bytes
// may themselves contain line ends, so the line is found by length.
std::string heldText(const readCNP& decoder)
{
    std::ostringstream report;
    decoder.printReport(report);
    const std::string text = report.str();
    require(text.compare(0, 5, "CNP: ") == 0);
    require(text.size() > 5 + cnp::length && text[5 + cnp::length] == '\n');
    return text.substr(5, cnp::length);
}

void checkVerdictAgreesWithFields(const readCNP& decoder)
{
    const std::string held = heldText(decoder);
    require(held.size() == cnp::length);
    require(decoder.getRegistryNumber() == held.substr(9, 3));
    require(decoder.getControlDigit() == held.substr(12, 1));
    require(decoder.getBirthYear().size() == 4);
    const bool valid = decoder.isValid();
    require(valid == cnp::isValid(held));
    if (!valid)
        return;
    require(allDigits(held));
    require(decoder.getSex() != gui::errorText);
    require(decoder.getBirthMonth() != gui::errorText);
    const std::string day = decoder.getBirthDay();
    require(day != gui::errorText && allDigits(day));
    const int year = std::stoi(decoder.getBirthYear());
    const int month = std::stoi(held.substr(3, 2));
    require(std::stoi(day) <= longestMonth(held[0] - '0', month, year));
}

// The rules written out plainly, one after the other, as a reference for the
// word-wise judge of the library.
cnp::Check referenceCheck(const std::string& text)
{
    cnp::Check expected;
    expected.length = text.size();
    if (text.size() != cnp::length) {
        expected.fault = cnp::Fault::length;
        return expected;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            expected.fault = cnp::Fault::nonDigit;
            expected.position = i;
            return expected;
        }
    }
    auto digits = [&text](std::size_t from, std::size_t count) {
        return std::stoi(text.substr(from, count));
    };
    if (text[0] == '0') {
        expected.fault = cnp::Fault::firstDigitZero;
        return expected;
    }
    const int firstDigit = digits(0, 1);
    // 7 to 9 carry no century: a day of the 1900s or of the 2000s is
    // accepted, and the check gives no year.
    const bool noCentury = firstDigit >= 7;
    const int century = firstDigit == 3 || firstDigit == 4 ? 1800
                        : firstDigit == 5 || firstDigit == 6 ? 2000 : 1900;
    expected.yearOfCentury = digits(1, 2);
    if (!noCentury)
        expected.year = century + expected.yearOfCentury;
    expected.month = digits(3, 2);
    expected.day = digits(5, 2);
    if (expected.month < 1 || expected.month > 12) {
        expected.fault = cnp::Fault::month;
        return expected;
    }
    const bool dayOfTheCentury = expected.day <= cnp::daysInMonth(expected.month, century + expected.yearOfCentury);
    const bool dayOfThe2000s = expected.day <= cnp::daysInMonth(expected.month, 2000 + expected.yearOfCentury);
    if (expected.day < 1 || !(dayOfTheCentury || (noCentury && dayOfThe2000s))) {
        expected.fault = cnp::Fault::day;
        return expected;
    }
    expected.controlDigit = digits(12, 1);
    expected.expectedControlDigit = *cnp::controlDigit(text.substr(0, 12));
    if (expected.controlDigit != expected.expectedControlDigit)
        expected.fault = cnp::Fault::controlDigit;
    return expected;
}

void checkAgreesWithReference(const std::string& text)
{
    const cnp::Check actual = cnp::check(text);
    const cnp::Check expected = referenceCheck(text);
    require(actual.fault == expected.fault);
    require(actual.length == expected.length);
    switch (expected.fault) {
    case cnp::Fault::nonDigit:
        require(actual.position == expected.position);
        break;
    case cnp::Fault::month:
    case cnp::Fault::day:
        require(actual.year == expected.year && actual.yearOfCentury == expected.yearOfCentury &&
                actual.month == expected.month && actual.day == expected.day);
        break;
    case cnp::Fault::controlDigit:
        require(actual.controlDigit == expected.controlDigit);
        require(actual.expectedControlDigit == expected.expectedControlDigit);
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkAgreesWithReference(text);
    readCNP fromConstructor(text);
    checkVerdictAgreesWithFields(fromConstructor);
    // One long-lived decoder serves every text, as in the window.
    static readCNP fromSetter;
    fromSetter.setCNP(text);
    checkVerdictAgreesWithFields(fromSetter);
    require(cnp::check(text).valid() == (size == cnp::length && fromSetter.isValid()));
    require(cnp::isValid(text) == cnp::check(text).valid());
    return 0;
}
