// Any sequence of setter calls with any values, then getCNP: the result is
// always 13 digits of a county in the table, and it is valid unless the only
// fault is a day that the month lost after the day was set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cnp/tables.h>
#include <cnp/validity.h>

#include "gencnp.h"
#include "rules.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

int readInt(const std::uint8_t* data)
{
    int value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void applySetter(genCNP& generator, std::uint8_t which, int value)
{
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    genCNP generator;
    constexpr std::size_t step = 1 + sizeof(int);
    for (std::size_t at = 0; at + step <= size; at += step)
        applySetter(generator, data[at], readInt(data + at + 1));

    const std::string text = generator.getCNP();
    require(text.size() == cnp::length);
    require(text.find_first_not_of("0123456789") == std::string::npos);
    require(cnp::inCountyTable(std::stoi(text.substr(7, 2))));
    require(text.substr(9, 3) != "000");
    const cnp::Check check = cnp::check(text);
    require(check.fault == cnp::Fault::none || check.fault == cnp::Fault::day);
    if (check.fault == cnp::Fault::day)
        require(check.year && check.day > cnp::daysInMonth(check.month, *check.year));
    return 0;
}
