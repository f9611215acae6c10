#include "libcnp_calls.h"

#include <array>

#include <cnp/cnp.h>

#include "reasons.h"

namespace cnp_python {
namespace {

std::size_t faultIndex(cnp::Fault fault)
{
    return static_cast<std::size_t>(fault);
}

// A decoded date is a birth date once a century is known and the day lies
// in that month of that year.
bool dateExists(int month, int day, int year)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= cnp::daysInMonth(month, year);
}

// The sex cnp::decode gives each first digit, asked of it once per digit
// (the rest of the text does not change it).
const std::array<std::optional<bool>, 10>& malenessOfFirstDigits()
{
    static const std::array<std::optional<bool>, 10> byDigit = [] {
        std::array<std::optional<bool>, 10> maleness{};
        for (std::size_t digit = 0; digit < maleness.size(); ++digit) {
            std::string text(cnp::length, '0');
            text[cnp::sexField.position] = static_cast<char>('0' + digit);
            const cnp::Decoded decoded = cnp::decode(text);
            if (decoded.fields && decoded.fields->sex)
                maleness[digit] = *decoded.fields->sex == cnp::Sex::male;
        }
        return maleness;
    }();
    return byDigit;
}

// The number written in a field of a text of 13 digits.
int digitsAt(std::string_view text, cnp::Field field)
{
    int value = 0;
    for (std::size_t i = field.position; i < field.position + field.width; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// The fields of a record that the check's facts give, the same in decode
// and decodeRow.
void putCheckedFields(Record& record, int year, int yearOfCentury, int month, int day)
{
    // The library writes year 0 for a first digit without century.
    if (year != 0) {
        record.year = year;
        record.birthDateExists = dateExists(month, day, year);
    }
    record.yearOfCentury = yearOfCentury;
    if (month >= 1 && month <= 12)
        record.month = month;
    if (day >= 1 && day <= 31)
        record.day = day;
}

}  // namespace

const std::vector<std::string>& faultNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> byFault(faultIndex(cnp::Fault::controlDigit) + 1);
        byFault[faultIndex(cnp::Fault::none)] = "none";
        byFault[faultIndex(cnp::Fault::length)] = "length";
        byFault[faultIndex(cnp::Fault::nonDigit)] = "non_digit";
        byFault[faultIndex(cnp::Fault::firstDigitZero)] = "first_digit_zero";
        byFault[faultIndex(cnp::Fault::month)] = "month";
        byFault[faultIndex(cnp::Fault::day)] = "day";
        byFault[faultIndex(cnp::Fault::controlDigit)] = "control_digit";
        return byFault;
    }();
    return names;
}

Verdict judge(std::string_view text)
{
    const cnp::Check check = cnp::check(text);
    Verdict verdict;
    verdict.fault = faultIndex(check.fault);
    verdict.length = check.length;
    if (check.fault == cnp::Fault::length)
        return verdict;
    if (check.fault == cnp::Fault::nonDigit) {
        verdict.position = check.position;
        return verdict;
    }
    verdict.year = check.year;
    verdict.month = check.month;
    verdict.day = check.day;
    verdict.controlDigit = check.controlDigit;
    verdict.expectedControlDigit = check.expectedControlDigit;
    return verdict;
}

bool isValid(std::string_view text)
{
    return cnp::isValid(text);
}

std::size_t writeReason(std::string_view text, char* out)
{
    static_assert(reasonCapacity >= cli::reasonCapacity);
    return cli::writeReason(cnp::check(text), text, out);
}

Record decode(std::string_view text, char* reason, std::size_t* reasonLength)
{
    const cnp::Decoded decoded = cnp::decode(text);
    Record record;
    record.valid = decoded.valid();
    *reasonLength = record.valid ? 0 : cli::writeReason(decoded.check, text, reason);
    if (!decoded.fields)
        return record;
    const cnp::Fields& fields = *decoded.fields;
    const cnp::Date& date = fields.birthDate;
    if (fields.sex)
        record.male = *fields.sex == cnp::Sex::male;
    putCheckedFields(record, date.year, fields.yearOfCentury, date.month, date.day);
    record.countyCode = fields.countyCode;
    record.countyName = countyName(fields.countyCode);
    record.registryNumber = fields.registryNumber;
    record.controlDigit = fields.controlDigit;
    return record;
}

Record decodeRow(std::string_view text, char* reason, std::size_t* reasonLength)
{
    const cnp::Check check = cnp::check(text);
    Record record;
    record.valid = check.valid();
    *reasonLength = record.valid ? 0 : cli::writeReason(check, text, reason);
    // Length and digits are the first rules judged: any later fault still
    // means 13 digits, which cnp::decode reads.
    if (check.fault == cnp::Fault::length || check.fault == cnp::Fault::nonDigit)
        return record;
    record.male = malenessOfFirstDigits()[static_cast<std::size_t>(text[cnp::sexField.position] - '0')];
    putCheckedFields(record, check.year, check.yearOfCentury, check.month, check.day);
    record.countyCode = digitsAt(text, cnp::countyField);
    record.countyName = countyName(*record.countyCode);
    record.registryNumber = digitsAt(text, cnp::registryField);
    record.controlDigit = check.controlDigit;
    return record;
}

std::string compact(std::string_view text)
{
    return cnp::compact(text);
}

int controlDigit(std::string_view twelve)
{
    return cnp::controlDigit(twelve);
}

// The library's names by code, asked once, so that a column of a million
// finds each name without the library's search.
const char* countyName(int code)
{
    static const std::array<const char*, 100> byCode = [] {
        std::array<const char*, 100> names{};
        for (std::size_t known = 0; known < names.size(); ++known)
            names[known] = cnp::countyName(static_cast<int>(known));
        return names;
    }();
    return code >= 0 && code < 100 ? byCode[static_cast<std::size_t>(code)] : nullptr;
}

std::vector<std::pair<int, std::string>> countyTable()
{
    std::vector<std::pair<int, std::string>> table;
    for (const cnp::County& county : cnp::countyTable)
        table.emplace_back(county.code, county.name);
    return table;
}

struct Generator::State {
    explicit State(std::uint32_t seed) : generator(seed) {}
    cnp::Generator generator;
};

Generator::Generator(std::uint32_t seed) : state(std::make_unique<State>(seed)) {}

Generator::~Generator() = default;

std::string Generator::next(const Choice& choice)
{
    cnp::Choice libraryChoice;
    if (choice.male)
        libraryChoice.sex = *choice.male ? cnp::Sex::male : cnp::Sex::female;
    if (choice.year)
        libraryChoice.birthDate = cnp::Date{*choice.year, *choice.month, *choice.day};
    libraryChoice.countyCode = choice.countyCode;
    return state->generator.next(libraryChoice);
}

}  // namespace cnp_python
