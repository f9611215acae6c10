/*
 * Checks printReport() called without a stream, which writes seven lines to standard output: the
 * held text, a rule of dashes, sex, birth date, county, registry number, and the control digit
 * with the verdict. Undecodable fields print as Eroare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "readcnp.h"

namespace {

// Runs printReport() with standard output redirected into a string.
std::string reportOnStandardOutput(const std::string& text)
{
    readCNP decoder;
    decoder.setCNP(text);
    std::ostringstream captured;
    // The buffer is put back before captured is destroyed; left in place, later writes to
    // std::cout would go into a dead buffer.
    std::streambuf* const original = std::cout.rdbuf(captured.rdbuf());
    decoder.printReport();
    std::cout.rdbuf(original);
    return captured.str();
}

TEST(Report, ValidCNPLineForLine)
{
    EXPECT_EQ(reportOnStandardOutput("1800101221144"),
              "CNP: 1800101221144\n"
              "------------------\n"
              "Sex: Masculin\n"
              "Data nasterii: 01 Ianuarie 1980\n"
              "Judet: Iasi\n"
              "Numar registru: 114\n"
              "Cifra control: 4 (CNP VALID)\n");
}

TEST(Report, InvalidCNPShowsEveryFieldAndTheVerdict)
{
    // The digits weigh 188, remainder 1, so control digit 5 fails. Every field still prints and
    // only the verdict changes.
    EXPECT_EQ(reportOnStandardOutput("2750305401235"),
              "CNP: 2750305401235\n"
              "------------------\n"
              "Sex: Feminin\n"
              "Data nasterii: 05 Martie 1975\n"
              "Judet: Bucuresti\n"
              "Numar registru: 123\n"
              "Cifra control: 5 (CNP INVALID)\n");
}

TEST(Report, UndecodableFieldsReadEroare)
{
    // Month 00 prints as Eroare while the other fields decode normally.
    EXPECT_EQ(reportOnStandardOutput("1800001221144"),
              "CNP: 1800001221144\n"
              "------------------\n"
              "Sex: Masculin\n"
              "Data nasterii: 01 Eroare 1980\n"
              "Judet: Iasi\n"
              "Numar registru: 114\n"
              "Cifra control: 4 (CNP INVALID)\n");
    // "12" is padded to 0000000000012, so the registry number reads 001 and the control digit 2.
    EXPECT_EQ(reportOnStandardOutput("12"),
              "CNP: 0000000000012\n"
              "------------------\n"
              "Sex: Eroare\n"
              "Data nasterii: Eroare Eroare 1900\n"
              "Judet: Eroare\n"
              "Numar registru: 001\n"
              "Cifra control: 2 (CNP INVALID)\n");
}

TEST(Report, AlwaysSevenLinesStartingWithTheHeldText)
{
    struct Case {
        std::string text, firstLine;
    };
    // The first line shows the held text cut to 13 bytes, with its angle brackets printed as they
    // are.
    const Case cases[] = {
        {"", "CNP: 0000000000000"},
        {"abc<def>ghijklmnop", "CNP: abc<def>ghijk"},
        {"9999999999999", "CNP: 9999999999999"},
    };
    for (const Case& c : cases) {
        const std::string report = reportOnStandardOutput(c.text);
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 7) << c.text;
        EXPECT_EQ(report.substr(0, report.find('\n')), c.firstLine);
    }
}

}  // namespace
