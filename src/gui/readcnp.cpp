#include "readcnp.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include <cnp/decode.h>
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

// Reads a field as the C library's atoi does: leading blanks, a sign, then
// digits up to the first other byte; no digits read as 0.
int numberOf(std::string_view field)
{
    return std::atoi(std::string(field).c_str());
}

// The window's own first-digit table, by the first digit read as a number:
// the sex by parity, none for 0, and the century 18 for 3 and 4, 20 for 5
// and 6, 19 for every other value. The library gives 7 and 8 no century
// and 9 neither sex nor century; the window keeps showing "19" and the sex
// by parity for them.
struct FirstDigitWords {
    std::optional<cnp::Sex> sex;
    const char* century;
};

constexpr cnp::Sex male = cnp::Sex::male;
constexpr cnp::Sex female = cnp::Sex::female;
const FirstDigitWords firstDigitTable[10] = {
    {std::nullopt, "19"}, {male, "19"}, {female, "19"}, {male, "18"}, {female, "18"},
    {male, "20"},         {female, "20"}, {male, "19"}, {female, "19"}, {male, "19"},
};

// A one-character field reads as a digit 0 to 9, any other byte as 0.
const FirstDigitWords& firstDigitWords(std::string_view firstDigit)
{
    return firstDigitTable[numberOf(firstDigit)];
}

// The codes of the county table and those still given today name their
// meaning, so that a valid CNP of today never reads "Eroare"; Bucharest's
// former sectors 7 and 8 do.
bool shownByName(int code)
{
    for (const cnp::OtherCode& other : cnp::otherCodeTable)
        if (other.code == code)
            return other.issuedToday;
    return true;
}

}  // namespace

readCNP::readCNP() : readCNP(sampleCNP) {}

readCNP::readCNP(std::string text) : cnp(normalised(std::move(text))) {}

void readCNP::setCNP(std::string text)
{
    cnp = normalised(std::move(text));
}

bool readCNP::isValid() const
{
    return cnp::isValid(cnp);
}

std::string readCNP::getSex() const
{
    const std::optional<cnp::Sex> sex = firstDigitWords(cnp::fieldTexts(cnp).firstDigit).sex;
    return sex ? cnp::sexName(*sex) : gui::errorText;
}

std::string readCNP::getBirthYear() const
{
    const cnp::FieldTexts fields = cnp::fieldTexts(cnp);
    return firstDigitWords(fields.firstDigit).century + std::string(fields.yearOfCentury);
}

std::string readCNP::getBirthMonth() const
{
    const int month = numberOf(cnp::fieldTexts(cnp).month);
    if (month < 1 || month > 12)
        return gui::errorText;
    return cnp::monthNames[static_cast<std::size_t>(month)];
}

std::string readCNP::getBirthDay() const
{
    const std::string_view day = cnp::fieldTexts(cnp).day;
    return day == "00" ? gui::errorText : std::string(day);
}

std::string readCNP::getCounty() const
{
    const int code = numberOf(cnp::fieldTexts(cnp).countyCode);
    const std::optional<std::string_view> name = cnp::countyName(code);
    return name && shownByName(code) ? std::string(*name) : gui::errorText;
}

std::string readCNP::getRegistryNumber() const
{
    return std::string(cnp::fieldTexts(cnp).registryNumber);
}

std::string readCNP::getControlDigit() const
{
    return std::string(cnp::fieldTexts(cnp).controlDigit);
}
