// Any bytes handed to the decoder: the held text is always 13 bytes, every
// query answers, and a valid verdict never goes with an undecodable field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "readcnp.h"
#include "tables.h"
#include "validity.h"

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
    require(decoder.getSex() != cnp::errorText);
    require(decoder.getBirthMonth() != cnp::errorText);
    const std::string day = decoder.getBirthDay();
    require(day != cnp::errorText && allDigits(day));
    const int year = std::stoi(decoder.getBirthYear());
    const int month = std::stoi(held.substr(3, 2));
    require(std::stoi(day) <= cnp::daysInMonth(month, year));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    readCNP fromConstructor(text);
    checkVerdictAgreesWithFields(fromConstructor);
    // One long-lived decoder serves every text, as in the window.
    static readCNP fromSetter;
    fromSetter.setCNP(text);
    checkVerdictAgreesWithFields(fromSetter);
    require(cnp::check(text).valid() == (size == cnp::length && fromSetter.isValid()));
    return 0;
}
