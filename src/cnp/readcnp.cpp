#include "readcnp.h"

#include <cstdlib>

#include "tables.h"
#include "validity.h"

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
      countyCodes(cnp::makeCountyCodes()),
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
        return cnp::errorText;
    return digit % 2 != 0 ? "Masculin" : "Feminin";
}

std::string readCNP::getBirthYear() const
{
    const int century = cnp::centuryOf(fieldNumber(cnp, cnp::sexField));
    return std::to_string(century / 100) + fieldText(cnp, cnp::yearField);
}

std::string readCNP::getBirthMonth() const
{
    const int month = fieldNumber(cnp, cnp::monthField);
    if (month < 1 || month > 12)
        return cnp::errorText;
    return monthNames[static_cast<std::size_t>(month)];
}

std::string readCNP::getBirthDay() const
{
    const std::string day = fieldText(cnp, cnp::dayField);
    return day == "00" ? cnp::errorText : day;
}

std::string readCNP::getCounty() const
{
    const int code = fieldNumber(cnp, cnp::countyField);
    for (const auto& [name, countyCode] : countyCodes)
        if (countyCode == code)
            return name;
    return cnp::errorText;
}

std::string readCNP::getRegistryNumber() const
{
    return fieldText(cnp, cnp::registryField);
}

std::string readCNP::getControlDigit() const
{
    return fieldText(cnp, cnp::controlField);
}
