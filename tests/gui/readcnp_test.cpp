/*
 * Checks readCNP, which holds a CNP text and decodes its fields into Romanian display strings,
 * with "Eroare" for a field it cannot name. decode() sets a text on a fresh decoder and collects
 * every getter's string. heldText() recovers the stored text from the first line of printReport().
 * The cases cover how the text is normalised to 13 bytes, how each field is read at fixed byte
 * positions, and how isValid() judges what is held.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "readcnp.h"

namespace {

struct Decoded {
    std::string sex, year, month, day, county, registry, control;
};

Decoded decode(const std::string& text)
{
    readCNP decoder;
    decoder.setCNP(text);
    return {decoder.getSex(),    decoder.getBirthYear(),       decoder.getBirthMonth(),
            decoder.getBirthDay(), decoder.getCounty(), decoder.getRegistryNumber(),
            decoder.getControlDigit()};
}

TEST(ReadCNP, DefaultSampleIsValid)
{
    readCNP decoder;
    EXPECT_TRUE(decoder.isValid());
}

TEST(ReadCNP, DecodesEveryField)
{
    const Decoded man = decode("1800101221144");
    EXPECT_EQ(man.sex, "Masculin");
    EXPECT_EQ(man.year, "1980");
    EXPECT_EQ(man.month, "Ianuarie");
    EXPECT_EQ(man.day, "01");
    EXPECT_EQ(man.county, "Iasi");
    EXPECT_EQ(man.registry, "114");
    EXPECT_EQ(man.control, "4");

    const Decoded woman = decode("2920708270013");
    EXPECT_EQ(woman.sex, "Feminin");
    EXPECT_EQ(woman.year, "1992");
    EXPECT_EQ(woman.month, "Iulie");
    EXPECT_EQ(woman.day, "08");
    EXPECT_EQ(woman.county, "Neamt");
    EXPECT_EQ(woman.registry, "001");
    EXPECT_EQ(woman.control, "3");
}

TEST(ReadCNP, SexAndCenturyFromFirstCharacter)
{
    struct Case {
        std::string text, sex, year;
    };
    // The first character gives sex and century: 1 and 2 the 1900s, 3 and 4 the 1800s, 5 and 6 the
    // 2000s, and 7 to 9 the 1900s with the sex by parity. 0 or a non-digit gives Eroare with 19.
    // The next two characters are copied as they stand, so AB yields 20AB.
    const Case cases[] = {
        {"0000000000000", "Eroare", "1900"},   {"1990000000000", "Masculin", "1999"},
        {"2990000000000", "Feminin", "1999"},  {"3990000000000", "Masculin", "1899"},
        {"4050000000000", "Feminin", "1805"},  {"5050000000000", "Masculin", "2005"},
        {"6050000000000", "Feminin", "2005"},  {"7050000000000", "Masculin", "1905"},
        {"8050000000000", "Feminin", "1905"},  {"9050000000000", "Masculin", "1905"},
        {"X050000000000", "Eroare", "1905"},   {" 050000000000", "Eroare", "1905"},
        {"5AB0000000000", "Masculin", "20AB"},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.text);
        EXPECT_EQ(d.sex, c.sex) << c.text;
        EXPECT_EQ(d.year, c.year) << c.text;
    }
}

TEST(ReadCNP, MonthDayAndCounty)
{
    struct Case {
        std::string text, month, day, county;
    };
    // The month is read at positions 3 and 4, the day at 5 and 6 and the county at 7 and 8. Months
    // outside 1 to 12 read Eroare. The day is shown as written, so 32 and -1 appear, while 00
    // reads Eroare. County codes 47 to 50 and 53 read Eroare.
    const Case cases[] = {
        {"1800001000000", "Eroare", "01", "Eroare"},
        {"1801332470000", "Eroare", "32", "Eroare"},
        {"1801207480000", "Decembrie", "07", "Eroare"},
        {"1807 00490000", "Iulie", "Eroare", "Eroare"},  // "7 " reads as 7
        {"1800101500000", "Ianuarie", "01", "Eroare"},
        {"1800101530000", "Ianuarie", "01", "Eroare"},
        {"1800101400000", "Ianuarie", "01", "Bucuresti"},
        {"1800101460000", "Ianuarie", "01", "Bucuresti-6"},
        {"1800101510000", "Ianuarie", "01", "Calarasi"},
        {"1800101520000", "Ianuarie", "01", "Giurgiu"},
        {"180-1-1-10000", "Eroare", "-1", "Eroare"},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.text);
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.day, c.day) << c.text;
        EXPECT_EQ(d.county, c.county) << c.text;
    }
    // The registry number keeps its leading zeros.
    EXPECT_EQ(decode("1800101400070").registry, "007");
}

// The codes still given today name what they mean, so that a valid CNP of
// today never reads "Eroare" in the window; before, 70 and 80 to 83 read
// "Eroare" like 47 to 50, which keep it.
TEST(ReadCNP, CodesGivenTodayBesideTheCountyTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"6010720709549", "Orice judet"}, {"1800101801147", "Strainatate"},
        {"1800101831149", "Strainatate"}, {"1800101471141", "Eroare"},
        {"1800101481147", "Eroare"},      {"1800101491144", "Eroare"},
        {"1800101501143", "Eroare"},      {"1800101841146", "Eroare"},
    };
    for (const auto& [text, county] : cases)
        EXPECT_EQ(decode(text).county, county) << text;
    EXPECT_TRUE(readCNP("6010720709549").isValid());
}

// The first report line is "CNP: " followed by the held text, so the text lies between that prefix
// and the first newline.
std::string heldText(const readCNP& decoder)
{
    std::ostringstream report;
    decoder.printReport(report);
    const std::string text = report.str();
    const std::size_t start = std::string("CNP: ").size();
    return text.substr(start, text.find('\n') - start);
}

TEST(ReadCNP, NormalisesEveryTextToThirteenBytes)
{
    struct Case {
        std::string given, held;
    };
    const std::string twoByteLetter = "\xC8\x9B";  // one character, two bytes
    std::string sevenLetters;
    for (int i = 0; i < 7; ++i)
        sevenLetters += twoByteLetter;
    // Longer text is cut to its first 13 bytes and shorter text is padded with leading zeros,
    // counting bytes and not characters. Seven two-byte letters make 14 bytes, so the cut splits
    // the last one. Blanks are kept like any other byte.
    const Case cases[] = {
        {"1800101221144", "1800101221144"},
        {"18001012211441234567", "1800101221144"},
        {"123", "0000000000123"},
        {"800101221144", "0800101221144"},
        {"", "0000000000000"},
        {" 1 ", "0000000000 1 "},
        {sevenLetters, sevenLetters.substr(0, 13)},  // cut inside a character
    };
    for (const Case& c : cases) {
        readCNP decoder;
        decoder.setCNP(c.given);
        EXPECT_EQ(heldText(decoder), c.held) << c.given;
        // setCNP and the constructor must normalise the same way.
        EXPECT_EQ(heldText(readCNP(c.given)), c.held) << c.given;
    }
}

TEST(ReadCNP, ConstructorFromEmptyTextHoldsThirteenZeros)
{
    readCNP decoder("");
    EXPECT_EQ(decoder.getSex(), "Eroare");
    EXPECT_EQ(decoder.getBirthYear(), "1900");
    EXPECT_EQ(decoder.getBirthMonth(), "Eroare");
    EXPECT_EQ(decoder.getBirthDay(), "Eroare");
    EXPECT_EQ(decoder.getCounty(), "Eroare");
    EXPECT_EQ(decoder.getRegistryNumber(), "000");
    EXPECT_EQ(decoder.getControlDigit(), "0");
    // Its control digit sums right, yet no person is born on day 0 of month 0.
    EXPECT_FALSE(decoder.isValid());
}

TEST(ReadCNP, VerdictFollowsTheHeldText)
{
    readCNP decoder;
    // The twelve digits weigh 136, remainder 4, so control digit 5 is wrong.
    decoder.setCNP("1800101221145");
    EXPECT_FALSE(decoder.isValid());
    // 29 February 2000 exists because 2000 is a leap year. The next text's digits weigh 78,
    // remainder 1, matching its control digit, yet 29 February 1900 does not exist.
    decoder.setCNP("5000229400019");
    EXPECT_TRUE(decoder.isValid());
    decoder.setCNP("1000229400011");
    EXPECT_FALSE(decoder.isValid());
    decoder.setCNP("18001012211440000000");  // cut to a valid CNP
    EXPECT_TRUE(decoder.isValid());
}

}  // namespace
