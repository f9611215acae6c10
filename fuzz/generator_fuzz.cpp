// Any sequence of setter calls with any values, then getCNP: the result is
// always 13 digits of a county in the table, and it is valid unless the only
// fault is a day that the month lost after the day was set.
//
// The same bytes read as cnp::GeneratorOptions and a count: either the
// generator refuses them with cnp::OptionError, or every CNP it makes is
// valid, born in its birth range, of the chosen sex, county and registry
// number, and, with unique, none twice, and no more than the options allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include <cnp/decode.h>
#include <cnp/generator.h>
#include <cnp/tables.h>
#include <cnp/validity.h>

#include "gencnp.h"
#include "rules.h"

namespace {

// Each run reads the same bytes twice. First, drawWithOptions pulls ints through OptionBytes,
// builds generator options from a flag word and the values after it, draws a count of CNPs and
// checks each one against those options. Then the bytes are replayed as five-byte setter records
// on a fresh genCNP, and its getCNP result is judged by cnp::check. require aborts on any broken
// rule, which the fuzzer reports as a crash, while a cnp::OptionError refusal is an accepted
// outcome and is caught.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// memcpy reads sizeof(int) bytes in host byte order from any alignment; the caller must supply
// that many bytes.
int readInt(const std::uint8_t* data)
{
    int value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void applySetter(genCNP& generator, std::uint8_t which, int value)
{
    // which % 7 picks one of seven setters. Case 5 always names a table county, by value modulo
    // 48, while case 6 passes the value's four raw bytes as a name, so names outside the table
    // reach setCounty too.
    switch (which % 7) {
    case 0: generator.setSex(value); break;
    case 1: generator.setYear(value); break;
    case 2: generator.setMonth(value); break;
    case 3: generator.setDay(value); break;
    case 4: generator.setRegistryNumber(value); break;
    case 5: generator.setCounty(cnp::countyTable[static_cast<unsigned>(value) % 48].name); break;
    case 6: generator.setCounty(std::string(reinterpret_cast<const char*>(&value), sizeof value)); break;
    }
}

// The bytes as options, the missing ones read as 0.
class OptionBytes {
public:
    OptionBytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    // Each call takes up to four bytes and pads with zeros once input runs out: with two bytes
    // left it returns those two plus two zero bytes, and every later call returns 0.
    int next()
    {
        std::uint8_t bytes[sizeof(int)] = {};
        for (std::uint8_t& byte : bytes)
            byte = at < size ? data[at++] : 0;
        return readInt(bytes);
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

cnp::Date dayNear2000(int offset)
{
    // C++ % keeps the sign of offset, so the day lies within 59999 days before or after 1 January
    // 2000; an offset of 61000 gives 1000 days after.
    return cnp::dateOfDay(cnp::daysSince1970({2000, 1, 1}) + offset % 60000);
}

cnp::GeneratorOptions optionsOf(OptionBytes& bytes)
{
    // Every value is read whether or not its flag bit is set, so each value keeps a fixed byte
    // position. last is first plus 0 to 3999 days, so the range is never reversed. Because % keeps
    // the sign, county runs from -99 to 99 and registry from -1099 to 1099, so out-of-range
    // choices reach the generator.
    const int flags = bytes.next();
    cnp::GeneratorOptions options;
    options.today = dayNear2000(bytes.next());
    const cnp::Date first = dayNear2000(bytes.next());
    const cnp::Date last = dayNear2000(cnp::daysSince1970(first) - cnp::daysSince1970({2000, 1, 1}) +
                                       std::abs(bytes.next() % 4000));
    if (flags & 1)
        options.born = cnp::DateRange{first, last};
    const int youngest = bytes.next() % 300;
    if (flags & 2)
        options.age = cnp::AgeRange{youngest, youngest + std::abs(bytes.next() % 100)};
    if (flags & 4)
        options.sex = flags & 8 ? cnp::Sex::male : cnp::Sex::female;
    const int county = bytes.next() % 100;
    if (flags & 16)
        options.countyCode = county;
    const int registry = bytes.next() % 1100;
    if (flags & 32)
        options.registryNumber = registry;
    options.unique = (flags & 64) != 0;
    return options;
}

// The dates are compared as day counts since 1970. Without a chosen county, a birth on or after 8
// May 2024, read as yyyymmdd (20240508), must carry registrySystemCounty, and an earlier birth
// must carry a table county.
void requireHonoured(const std::string& text, const cnp::GeneratorOptions& options, const cnp::DateRange& range)
{
    const cnp::Decoded decoded = cnp::decode(text);
    require(decoded.check.valid());
    const cnp::Fields& fields = *decoded.fields;
    require(fields.birthDate.has_value());
    const cnp::Date born = *fields.birthDate;
    const int day = cnp::daysSince1970(born);
    require(day >= cnp::daysSince1970(range.first) && day <= cnp::daysSince1970(range.last));
    if (options.sex)
        require(fields.sex == *options.sex);
    if (options.countyCode)
        require(fields.countyCode == *options.countyCode);
    else if (born.year * 10000 + born.month * 100 + born.day >= 20240508)
        require(fields.countyCode == cnp::registrySystemCounty);
    else
        require(cnp::inCountyTable(fields.countyCode));
    if (options.registryNumber)
        require(fields.registryNumber == *options.registryNumber);
}

void drawWithOptions(const std::uint8_t* data, std::size_t size)
{
    OptionBytes bytes(data, size);
    const cnp::GeneratorOptions options = optionsOf(bytes);
    const auto count = static_cast<std::uint64_t>(std::abs(bytes.next() % 3000));
    try {
        cnp::Generator generator(options, static_cast<std::uint32_t>(bytes.next()));
        generator.reserve(count);
        const cnp::DateRange range = generator.birthRange();
        std::set<std::string> made;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::string text = generator.next();
            requireHonoured(text, options, range);
            // insert returns false for a repeat, which is allowed only without unique.
            require(made.insert(text).second || !options.unique);
        }
        if (options.unique) {
            const std::uint64_t possible = cnp::possibleCNPs(options);
            try {
                // After count unique draws, asking for one more than remain must throw
                // OptionError; reaching require(false) aborts.
                generator.reserve(possible - count + 1);
                require(false);
            } catch (const cnp::OptionError&) {
            }
        }
    } catch (const cnp::OptionError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    drawWithOptions(data, size);

    genCNP generator;
    constexpr std::size_t step = 1 + sizeof(int);
    // A trailing record of fewer than five bytes is ignored.
    for (std::size_t at = 0; at + step <= size; at += step)
        applySetter(generator, data[at], readInt(data + at + 1));

    const std::string text = generator.getCNP();
    require(text.size() == cnp::length);
    require(text.find_first_not_of("0123456789") == std::string::npos);
    require(cnp::inCountyTable(std::stoi(text.substr(7, 2))));
    require(text.substr(9, 3) != "000");
    const cnp::Check check = cnp::check(text);
    // A day fault is tolerated only when the year is known and the day exceeds that month's
    // length, as when day 31 was set before month 4.
    require(check.fault == cnp::Fault::none || check.fault == cnp::Fault::day);
    if (check.fault == cnp::Fault::day)
        require(check.year && check.day > cnp::daysInMonth(check.month, *check.year));
    return 0;
}
