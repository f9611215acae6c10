// Writes the digits of a CNP from its field values, not judged: the
// generator judges chosen values before writing them. Not part of the
// installed headers.
#pragma once

#include <string>

namespace cnp {

// The 13 digits for the given fields, the control digit appended. Month,
// day and county are written with two digits, the registry number with
// three, the year by its last two digits. The values are not judged: each
// is cut to the digits of its field, so a date that does not exist makes an
// invalid CNP.
//
//     composeCNP(3, 1850, 3, 15, 12, 45) -> "3500315120453"
std::string composeCNP(int firstDigit, int year, int month, int day, int county,
                       int registryNumber);

// The same digits written into out[0..12], without building a string.
void composeCNP(char* out, int firstDigit, int year, int month, int day,
                int county, int registryNumber);

}  // namespace cnp
