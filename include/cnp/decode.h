// Decoding a CNP into typed fields. Thread-safe: the call keeps no state.
//
// A field that a CNP does not carry is an absent std::optional, here and in
// every header of the library: the sex of a first digit 0 or 9, the birth
// date of a first digit without century, the name of a code without county.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <cnp/export.h>
#include <cnp/person.h>
#include <cnp/validity.h>

namespace cnp {

// The fields written in a text of 13 digits, read as numbers. They are read
// whether or not the CNP is valid, so that a caller can show what a wrong
// CNP says.
struct Fields {
    std::optional<Sex> sex;                 // absent for a first digit 0 or 9
    std::optional<Date> birthDate;          // the year with the century of the
                                            // first digit, month and day as
                                            // written (the date need not
                                            // exist); absent for a first
                                            // digit without century: 0, 7, 8, 9
    int yearOfCentury = 0;                  // YY, for every first digit
    int month = 0;                          // MM, as written
    int day = 0;                            // DD, as written
    int countyCode = 0;                     // JJ, 0 to 99
    std::optional<std::string> countyName;  // absent for a code without name
    int registryNumber = 0;                 // NNN, 0 to 999
    int controlDigit = 0;                   // C, as written
};

struct Decoded {
    Check check;                  // the first rule the text breaks, if any
    std::optional<Fields> fields; // absent unless the text is 13 digits

    bool valid() const { return check.valid(); }
};

// Judges the text and, when it is 13 ASCII digits, reads its fields.
//
//     const cnp::Decoded d = cnp::decode("1800101221144");
//     d.valid()                            -> true
//     d.fields->sex == cnp::Sex::male
//     d.fields->birthDate == cnp::Date{1980, 1, 1}
//     d.fields->countyCode == 22, d.fields->countyName == "Iasi"
//     d.fields->registryNumber == 114, d.fields->controlDigit == 4
//
//     cnp::decode("1800101491144").fields->countyName   -> absent (49)
//     cnp::decode("6010720709549").fields->countyName == "Orice judet"
//     cnp::decode("7050101400017").fields->birthDate    -> absent (no century)
//     cnp::decode("1800101221145").check.fault == cnp::Fault::controlDigit
//     cnp::decode("180010122114").fields.has_value() == false   (12 digits)
CNP_EXPORT Decoded decode(std::string_view text);

// Fields without the county's name: plain numbers, nothing allocated. A
// caller decoding a whole column stores these and looks the name of each
// county code up once (countyName), instead of being given a copy of it
// for every text.
struct FieldNumbers {
    std::optional<Sex> sex;         // as in Fields
    std::optional<Date> birthDate;  // as in Fields
    int yearOfCentury = 0;
    int month = 0;
    int day = 0;
    int countyCode = 0;
    int registryNumber = 0;
    int controlDigit = 0;
};

struct DecodedNumbers {
    Check check;
    std::optional<FieldNumbers> fields;  // absent unless the text is 13 digits

    bool valid() const { return check.valid(); }
};

// Judges and reads the text as decode does, leaving out the county's name
// (countyName(fields->countyCode) gives it).
//
//     const cnp::DecodedNumbers n = cnp::decodeNumbers("1800101221144");
//     n.valid()                            -> true
//     n.fields->birthDate == cnp::Date{1980, 1, 1}
//     n.fields->countyCode == 22, n.fields->registryNumber == 114
//     cnp::decodeNumbers("1800101221145").check.fault == cnp::Fault::controlDigit
//     cnp::decodeNumbers("180010122114").fields.has_value() == false
CNP_EXPORT DecodedNumbers decodeNumbers(std::string_view text);

}  // namespace cnp
