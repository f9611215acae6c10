// readCNP holds one CNP text and shows it field by field in the window's
// words: "Masculin"/"Feminin", the birth date, the county name. It is the
// window's adapter over the library: the characters of each field come
// from cnp::fieldTexts, the names from the library's tables and the verdict
// from cnp::isValid; the window's own are its first-digit table, its
// reading of a field as a number (atoi, so that any 13 bytes are shown) and
// "Eroare" for a field that cannot be decoded. Nothing here throws.
//
//     readCNP decoder("1800101221144");
//     decoder.getSex()        -> "Masculin"
//     decoder.getBirthMonth() -> "Ianuarie"
//     decoder.getBirthYear()  -> "1980"
//     decoder.getCounty()     -> "Iasi"
//     decoder.isValid()       -> true
#pragma once

#include <iosfwd>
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
};
