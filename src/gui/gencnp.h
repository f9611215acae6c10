// genCNP builds CNP texts: from the field values stored through its setters,
// or with every field drawn at random. A setter given a value outside its
// range keeps the value held before, silently.
//
//     genCNP generator;
//     generator.setSex(100);            // 100 male, 101 female
//     generator.setYear(1850);
//     generator.setMonth(3);
//     generator.setDay(15);
//     generator.setCounty("Cluj");
//     generator.setRegistryNumber(45);
//     generator.getCNP()                -> "3500315120453"
#pragma once

#include <map>
#include <string>

#include <cnp/tables.h>

#include "draws.h"

// An integer from low to high inclusive, drawn from the C library's random().
int randomInRange(int low, int high);

// The decimal text of n as an output stream writes it: "-12", "7", "1992".
std::string intToString(int n);

class genCNP {
public:
    static constexpr int male = 100;
    static constexpr int female = 101;
    static constexpr int firstYear = cnp::firstBirthYear;
    static constexpr int lastYear = cnp::lastBirthYear;
    // getRandomCNP draws birth years from 1800 to this year.
    static constexpr int lastRandomYear = cnp::lastRandomBirthYear;

    // Seeds random() with the current time; starts from a woman born on
    // 8 July 1992 in Neamt with registry number 123.
    genCNP();
    virtual ~genCNP() = default;

    // Call in this order when setting a whole date: setDay judges the day
    // against the year and month stored at that moment.
    void setSex(int sex);
    void setYear(int year);
    void setMonth(int month);
    void setDay(int day);
    void setCounty(const std::string& name);
    void setRegistryNumber(int number);

    // The CNP of the stored values.
    std::string getCNP() const;
    // A CNP whose fields are all drawn with randomInRange, as
    // cnp::drawWindowCNP draws them; the stored values stay as they are.
    std::string getRandomCNP() const;

    // Control digit of a 12-character text, or -1 for any other length.
    int computeControlDigit(const std::string& text) const;

private:
    int sex;
    int year;
    int month;
    int day;
    int countyCode;
    int registryNumber;
    std::map<std::string, int> countyCodes;
};
