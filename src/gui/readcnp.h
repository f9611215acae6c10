// readCNP holds one CNP text and decodes it field by field into the texts the
// program shows: "Masculin"/"Feminin", the birth date, the county name. A
// field that cannot be decoded reads "Eroare"; nothing here throws.
//
//     readCNP decoder("1800101221144");
//     decoder.getSex()        -> "Masculin"
//     decoder.getBirthMonth() -> "Ianuarie"
//     decoder.getBirthYear()  -> "1980"
//     decoder.getCounty()     -> "Iasi"
//     decoder.isValid()       -> true
#pragma once

#include <array>
#include <iosfwd>
#include <map>
#include <string>

class readCNP {
public:
    // Holds a fixed sample CNP that passes isValid().
    readCNP();
    // Holds the text cut or left-padded with "0" to exactly 13 bytes.
    explicit readCNP(std::string text);
    virtual ~readCNP() = default;

    // Replaces the held text; the text is cut or left-padded with "0" to
    // exactly 13 bytes, so every field can be read by position.
    void setCNP(std::string text);

    // True for 13 ASCII digits with a first digit 1 to 9, a birth date that
    // exists and a matching control digit; county and registry number are
    // decoded but not judged.
    bool isValid() const;

    std::string getSex() const;
    std::string getBirthYear() const;
    std::string getBirthMonth() const;
    std::string getBirthDay() const;
    std::string getCounty() const;
    std::string getRegistryNumber() const;
    std::string getControlDigit() const;

    // Writes the seven-line report of the held text to standard output.
    void printReport() const;
    // The same report, to any stream.
    void printReport(std::ostream& out) const;

private:
    std::string cnp;
    std::map<std::string, int> countyCodes;
    std::array<std::string, 13> monthNames;
};
