#include "readcnp.h"

#include <cstdlib>

#include <cnp/tables.h>
#include <cnp/validity.h>

#include "countycodes.h"
#include "rules.h"

namespace {

// A sample of a man born on 1 January 1980 in Iasi.
constexpr const char* sampleCNP = "1800101221144";

// Cuts a longer text to its first 13 bytes and pads a shorter one on the
// left with "0"; no byte is examined.
std::string normalised(std::string text)
{
    if (text.size() > cnp::length)
        text.resize(cnp::length);
    else if (text.size() < cnp::length)
        text.insert(0, cnp::length - text.size(), '0');
    return text;
}

std::array<std::string, 13> makeMonthNames()
{
    std::array<std::string, 13> names;
    for (std::size_t month = 0; month < names.size(); ++month)
        names[month] = cnp::monthNames[month];
    return names;
}

}  // namespace

readCNP::readCNP() : readCNP(sampleCNP) {}

readCNP::readCNP(std::string text)
    : cnp(normalised(std::move(text))),
      countyCodes(gui::makeCountyCodes()),
      monthNames(makeMonthNames())
{
}

void readCNP::setCNP(std::string text)
{
    cnp = normalised(std::move(text));
}

bool readCNP::isValid() const
{
    return cnp::isValid(cnp);
}

namespace {

std::string fieldText(const std::string& text, cnp::Field field)
{
    return text.substr(field.position, field.width);
}

// Reads a field as the C library's atoi does: leading blanks, a sign, then
// digits up to the first other byte; no digits read as 0.
int fieldNumber(const std::string& text, cnp::Field field)
{
    return std::atoi(fieldText(text, field).c_str());
}

}  // namespace

std::string readCNP::getSex() const
{
    const int digit = fieldNumber(cnp, cnp::sexField);
    if (digit == 0)
        return gui::errorText;
    return cnp::sexName(digit % 2 != 0 ? cnp::Sex::male : cnp::Sex::female);
}

// The window's own first-digit table: 3 and 4 the 1800s, 5 and 6 the
// 2000s, every other value the 1900s, 7 to 9 included. The library gives
// 7 to 9 no century; the window keeps showing "19" for them.
std::string readCNP::getBirthYear() const
{
    const int digit = fieldNumber(cnp, cnp::sexField);
    const char* century = digit == 3 || digit == 4 ? "18" : digit == 5 || digit == 6 ? "20" : "19";
    return century + fieldText(cnp, cnp::yearField);
}

std::string readCNP::getBirthMonth() const
{
    const int month = fieldNumber(cnp, cnp::monthField);
    if (month < 1 || month > 12)
        return gui::errorText;
    return monthNames[static_cast<std::size_t>(month)];
}

std::string readCNP::getBirthDay() const
{
    const std::string day = fieldText(cnp, cnp::dayField);
    return day == "00" ? gui::errorText : day;
}

std::string readCNP::getCounty() const
{
    const int code = fieldNumber(cnp, cnp::countyField);
    for (const auto& [name, countyCode] : countyCodes)
        if (countyCode == code)
            return name;
    // Codes still given today name their meaning, so that a valid CNP of
    // today never reads "Eroare"; Bucharest's former sectors 7 and 8 do.
    for (const cnp::OtherCode& other : cnp::otherCodeTable)
        if (other.code == code && other.issuedToday)
            return other.name;
    return gui::errorText;
}

std::string readCNP::getRegistryNumber() const
{
    return fieldText(cnp, cnp::registryField);
}

std::string readCNP::getControlDigit() const
{
    return fieldText(cnp, cnp::controlField);
}
