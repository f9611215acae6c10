// Decoding a CNP: what each field of a text of 13 digits says, the one model
// that every program of this library writes a decoded CNP from. Thread-safe:
// the calls keep no state.
//
// A field that a CNP does not carry is an absent std::optional, here and in
// every header of the library: the sex of a first digit 0 or 9, the year of
// a first digit without century, the name of a code without county, a birth
// date that does not exist.
#pragma once

#include <optional>
#include <string_view>

#include <cnp/export.h>
#include <cnp/person.h>
#include <cnp/validity.h>

namespace cnp {

// What a text of 13 digits says, read whether or not the CNP is valid, so
// that a caller can show what a wrong CNP says. The numbers as written,
// whatever they are, are those of the check (Check::month, Check::day).
// Nothing here is allocated: the county's name points into the tables.
struct Fields {
    std::optional<Sex> sex;           // absent for a first digit 0 or 9
    std::optional<Date> birthDate;    // only when the date exists: a first
                                      // digit with a century, a month 1 to
                                      // 12 and a day of that month in that
                                      // year
    std::optional<int> year;          // YY with the century of the first
                                      // digit; absent for a first digit
                                      // without one: 0, 7, 8, 9
    std::optional<int> month;         // MM when it is a month, 1 to 12
    std::optional<int> day;           // DD when it is a day of some month,
                                      // 1 to 31
    int yearOfCentury = 0;            // YY, for every first digit
    int countyCode = 0;               // JJ, 0 to 99
    std::optional<std::string_view> countyName;  // absent for a code without
                                                 // name (countyName in
                                                 // tables.h)
    int registryNumber = 0;           // NNN, 0 to 999
    int controlDigit = 0;             // C, as written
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
//     cnp::decode("7050101400017").fields->month == 1
//     cnp::decode("1000229400011").fields->year == 1900
//     cnp::decode("1000229400011").fields->birthDate    -> absent (1900 is
//                                                          not a leap year)
//     cnp::decode("1801301001144").fields->month        -> absent (13)
//     cnp::decode("1800101221145").check.fault == cnp::Fault::controlDigit
//     cnp::decode("180010122114").fields.has_value() == false   (12 digits)
CNP_EXPORT Decoded decode(std::string_view text);

// The characters of each field of the layout S YY MM DD JJ NNN C in a text
// of 13 bytes, cut by position whatever the bytes are, for a caller that
// shows what each place of a text holds even when it is no CNP. The views
// point into the text.
struct FieldTexts {
    std::string_view firstDigit;      // S, position 0: sex and century
    std::string_view yearOfCentury;   // YY, positions 1 and 2
    std::string_view month;           // MM, 3 and 4
    std::string_view day;             // DD, 5 and 6
    std::string_view countyCode;      // JJ, 7 and 8
    std::string_view registryNumber;  // NNN, 9 to 11
    std::string_view controlDigit;    // C, 12
};

// The fields of a text of 13 bytes; every view is empty for a text of
// another length.
//
//     cnp::fieldTexts("1800101221144").countyCode == "22"
//     cnp::fieldTexts("1807 00490000").month == "7 "
//     cnp::fieldTexts("180010122114").month.empty()   (12 bytes)
CNP_EXPORT FieldTexts fieldTexts(std::string_view text);

}  // namespace cnp
