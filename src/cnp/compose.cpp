/*
 * Writes each field's digits at its fixed position, then computes the control digit over the first
 * twelve and writes it last. The string overload fills a 13-character buffer of '0' through the
 * pointer overload.
 */
#include "compose.h"

#include "rules.h"

namespace cnp {
namespace {

// Writes the last `width` decimal digits of a non-negative value.
void writeDigits(char* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        // Digits are filled from the right and any higher ones are dropped: county 123 with width
        // 2 writes "23".
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

void composeCNP(char* out, int firstDigit, int year, int month, int day,
                int county, int registryNumber)
{
    writeDigits(out + sexField.position, firstDigit, 1);
    writeDigits(out + yearField.position, year % 100, 2);
    writeDigits(out + monthField.position, month, 2);
    writeDigits(out + dayField.position, day, 2);
    writeDigits(out + countyField.position, county, 2);
    writeDigits(out + registryField.position, registryNumber, 3);
    // Read from the twelve digits just written, so it must come after them.
    const int control = controlDigitOfTwelve(std::string_view(out, length - 1));
    writeDigits(out + controlField.position, control, 1);
}

std::string composeCNP(int firstDigit, int year, int month, int day, int county,
                       int registryNumber)
{
    std::string text(length, '0');
    composeCNP(text.data(), firstDigit, year, month, day, county, registryNumber);
    return text;
}

}  // namespace cnp
