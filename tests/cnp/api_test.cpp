// The public API through its umbrella header, as a program outside this tree
// uses it. The first test runs the examples written in the headers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <cnp/cnp.h>

namespace {

// Each group calls only what the header named in its comment declares, yet everything here is
// reached through cnp/cnp.h alone, as a program outside the tree would include it.
TEST(PublicApi, HeaderExamples)
{
    // cnp.h
    EXPECT_TRUE(cnp::isValid(cnp::compact("1 800101 221144")));
    // check reports the digit it expected even when it refuses the CNP for that digit:
    // 1800101221145 ends in 5, and 4 is the digit that makes 1800101221144 valid.
    EXPECT_EQ(cnp::check("1800101221145").expectedControlDigit, 4);
    // decode gives fields for any 13 digits; the county code is the two digits after the day, 22
    // here, named from the county table.
    EXPECT_EQ(cnp::decode("1800101221144").fields->countyName, "Iasi");
    EXPECT_TRUE(cnp::isValid(cnp::Generator(42).next()));

    // compact.h
    EXPECT_EQ(cnp::compact("1 800101 221144"), "1800101221144");
    // Spaces, dashes and tabs between the digit groups are all dropped, whatever their number.
    EXPECT_EQ(cnp::compact("180-01-01\t22-1144"), "1800101221144");
    // A letter O is kept and never read as a zero, so a later check sees a non-digit instead of a
    // CNP that only looks valid.
    EXPECT_EQ(cnp::compact("18001O1221144"), "18001O1221144");
    // The trailing no-break space is two bytes in UTF-8, and both go.
    EXPECT_EQ(cnp::compact("1800101221144\u00A0"), "1800101221144");
    // separatorLength gives the byte length of a separator that starts at the offset: 1 for a
    // space, 2 for U+00A0 (bytes C2 A0), 3 for the en dash U+2013.
    EXPECT_EQ(cnp::separatorLength("1 8", 1), 1u);
    EXPECT_EQ(cnp::separatorLength("1\u00A08", 1), 2u);
    EXPECT_EQ(cnp::separatorLength("1\u20138", 1), 3u);
    // Offset 2 falls on the second byte of the no-break space, which starts no separator, so the
    // result is 0.
    EXPECT_EQ(cnp::separatorLength("1\u00A08", 2), 0u);

    // decode.h
    const cnp::Decoded d = cnp::decode("1800101221144");
    // The fields of 1800101221144 by position: 1 for a man born in the 1900s, 80, month 01, day
    // 01, county 22, registry 114 and control digit 4.
    EXPECT_TRUE(d.valid());
    ASSERT_TRUE(d.fields);
    EXPECT_EQ(d.fields->sex, cnp::Sex::male);
    EXPECT_EQ(d.fields->birthDate, (cnp::Date{1980, 1, 1}));
    EXPECT_EQ(d.fields->countyCode, 22);
    EXPECT_EQ(d.fields->countyName, "Iasi");
    EXPECT_EQ(d.fields->registryNumber, 114);
    EXPECT_EQ(d.fields->controlDigit, 4);
    // A county code in neither table leaves countyName empty, while every other field is still
    // read.
    EXPECT_FALSE(cnp::decode("1800101491144").fields->countyName.has_value());
    EXPECT_EQ(cnp::decode("6010720709549").fields->countyName, "Orice judet");
    // First digit 7 carries a sex but no century, so the month is read and no birth date can be
    // made.
    EXPECT_FALSE(cnp::decode("7050101400017").fields->birthDate.has_value());
    EXPECT_EQ(cnp::decode("7050101400017").fields->month, 1);
    // Here the century is known, so the year is 1900; 1900 is no leap year, so 29 February gives
    // no birth date.
    EXPECT_EQ(cnp::decode("1000229400011").fields->year, 1900);
    EXPECT_FALSE(cnp::decode("1000229400011").fields->birthDate.has_value());
    // Month 13 is no month; decode leaves that field empty instead of refusing the whole CNP.
    EXPECT_FALSE(cnp::decode("1801301001144").fields->month.has_value());
    EXPECT_EQ(cnp::decode("1800101221145").check.fault, cnp::Fault::controlDigit);
    // Twelve characters give no fields at all, only the fault.
    EXPECT_FALSE(cnp::decode("180010122114").fields.has_value());
    // fieldTexts cuts by position and keeps the characters as written, so the month of "1807
    // 00490000" is "7 " with its space; a text of any length but 13 gives empty fields.
    EXPECT_EQ(cnp::fieldTexts("1800101221144").countyCode, "22");
    EXPECT_EQ(cnp::fieldTexts("1807 00490000").month, "7 ");
    EXPECT_TRUE(cnp::fieldTexts("180010122114").month.empty());

    // generator.h
    cnp::Generator generator(42);
    // Every field chosen: a woman born in 1990 gives first digit 2, then 900517, county 12,
    // registry 7 written 007, and control digit 0.
    EXPECT_EQ(generator.next({cnp::Sex::female, cnp::Date{1990, 5, 17}, 12, 7}), "2900517120070");
    // Only the sex is chosen and the rest is drawn; a man's first digit is odd, as decode reads 1,
    // 3, 5 and 7 as male.
    const std::string man = generator.next({cnp::Sex::male});
    EXPECT_TRUE(cnp::isValid(man)) << man;
    EXPECT_EQ((man[0] - '0') % 2, 1) << man;
    EXPECT_TRUE(cnp::isValid(generator.next()));

    // generator_options.h
    cnp::GeneratorOptions options;
    // A range of years reaches from 1 January of the first to 31 December of the last.
    cnp::readBorn(options, "1990..1999");
    EXPECT_EQ(options.born->first, (cnp::Date{1990, 1, 1}));
    EXPECT_EQ(options.born->last, (cnp::Date{1999, 12, 31}));
    // A county name is read in any letter case.
    cnp::readCounty(options, "cluj");
    EXPECT_EQ(options.countyCode, 12);
    // A range whose end comes before its start is refused when read, before any generator sees it.
    try {
        cnp::readAge(options, "65..18");
        ADD_FAILURE() << "65..18 accepted";
    } catch (const cnp::OptionError& refused) {
        // what() joins the option, its value and the refusal as "option value: refusal", and each
        // part is also given alone.
        EXPECT_STREQ(refused.what(), "age 65..18: the range ends before it starts");
        EXPECT_EQ(refused.option(), "age");
        EXPECT_EQ(refused.value(), "65..18");
        EXPECT_EQ(refused.refusal(), "the range ends before it starts");
    }

    // tables.h
    EXPECT_STREQ(cnp::sexName(cnp::Sex::male), "Masculin");
    EXPECT_STREQ(cnp::sexName(cnp::Sex::female), "Feminin");
    // controlDigit takes exactly the 12 digits before the control digit; 11 digits give no digit.
    EXPECT_EQ(cnp::controlDigit("000000000000"), 0);
    EXPECT_FALSE(cnp::controlDigit("00000000000").has_value());
    // 2000, divisible by 400, is a leap year; 1900, divisible by 100 only, is not.
    EXPECT_EQ(cnp::daysInMonth(2, 2000), 29);
    EXPECT_EQ(cnp::daysInMonth(2, 1900), 28);
    // A woman born in 2005 takes 6, as decode reads 6051231510009 as female and 2005.
    EXPECT_EQ(cnp::firstDigitFor(cnp::Sex::female, 2005), 6);

    // reason.h
    EXPECT_EQ(cnp::reason(cnp::check("1800101221145"), "1800101221145"), "control digit is 5, expected 4");
    EXPECT_EQ(cnp::reason(cnp::check("1750431221141"), "1750431221141", cnp::Language::romanian),
              "Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.");
    EXPECT_EQ(cnp::reason(cnp::check("18001012211"), "18001012211"), "expected 13 characters, got 11");
    EXPECT_EQ(cnp::reason(cnp::check("1800101221144"), "1800101221144"), "");
    // reasonKey follows the kind of fault, not the digits: two different CNPs with a wrong control
    // digit share a key, while a valid CNP and a wrong length both give 0.
    EXPECT_EQ(cnp::reasonKey(cnp::check("1800101221145")), cnp::reasonKey(cnp::check("2991231400175")));
    EXPECT_EQ(cnp::reasonKey(cnp::check("1800101221144")), 0u);
    EXPECT_EQ(cnp::reasonKey(cnp::check("18001012211")), 0u);
    // reasonAsTyped counts positions in the text as typed, separators included: the O is the 12th
    // character of "  1-80-01-0O-221144", though the 7th of its compacted form.
    EXPECT_EQ(cnp::reasonAsTyped(cnp::check(cnp::compact("  1-80-01-0O-221144")), "  1-80-01-0O-221144"),
              "character 12 is not a digit");
    EXPECT_EQ(cnp::reason(cnp::check("180010O221144"), "180010O221144"), "character 7 is not a digit");
    // The length is counted without separators: the digits of "1 800101 2211445" number 14.
    EXPECT_EQ(cnp::reasonAsTyped(cnp::check(cnp::compact("1 800101 2211445")), "1 800101 2211445"),
              "expected 13 characters without separators, got 14");

    // version.h
    EXPECT_EQ(std::string(cnp::version()), std::to_string(CNP_VERSION_MAJOR) + "." +
                                               std::to_string(CNP_VERSION_MINOR) + "." +
                                               std::to_string(CNP_VERSION_PATCH));
    // With every other digit 0, each of these checks one position's share of the control digit
    // alone.
    EXPECT_EQ(cnp::controlDigit("500000000000"), 1);
    EXPECT_EQ(cnp::controlDigit("090000000000"), 8);

    // validity.h
    EXPECT_TRUE(cnp::check("1800101221144").valid());
    // First digit 8 carries no century, so 29 February passes, since its year cannot be told.
    EXPECT_TRUE(cnp::check("8000229400014").valid());
    // April has 30 days, so day 31 is the fault although 31 lies within 1 to 31.
    EXPECT_EQ(cnp::check("1800431221141").fault, cnp::Fault::day);
    EXPECT_EQ(cnp::check("0000000000000").fault, cnp::Fault::firstDigitZero);
    EXPECT_TRUE(cnp::isValid("1800101221144"));
    EXPECT_FALSE(cnp::isValid("1800101221145"));
}

// The 48 counties hold codes 1 to 46, 51 and 52; the codes between and around them name no county.
TEST(PublicApi, CountyTable)
{
    EXPECT_EQ(cnp::countyTable.size(), 48u);
    EXPECT_EQ(cnp::countyName(1), "Alba");
    EXPECT_EQ(cnp::countyName(46), "Bucuresti-6");
    EXPECT_EQ(cnp::countyName(51), "Calarasi");
    EXPECT_EQ(cnp::countyName(52), "Giurgiu");
    for (int code : {0, 49, 50, 53, 69, 71, 79, 84, 99})
        EXPECT_FALSE(cnp::countyName(code).has_value()) << code;
}

// Every code a CNP can write, and past both ends: a name exactly for the
// codes of the two tables, and the table's own name.
TEST(PublicApi, CountyNameOfEveryCode)
{
    // Both tables gathered into one map from code to name.
    std::map<int, std::string> named;
    for (const cnp::County& county : cnp::countyTable)
        named[county.code] = county.name;
    for (const cnp::OtherCode& other : cnp::otherCodeTable)
        named[other.code] = other.name;
    // 48 counties and 7 other codes make 55 only when no code stands in both tables.
    ASSERT_EQ(named.size(), 55u);
    // From -1 to 100 covers every two-digit code a CNP can write and one past each end.
    for (int code = -1; code <= 100; ++code) {
        const auto found = named.find(code);
        if (found == named.end())
            EXPECT_FALSE(cnp::countyName(code).has_value()) << code;
        else
            EXPECT_EQ(cnp::countyName(code), found->second) << code;
    }
    // Far out of range, the int limits included, no name is found.
    for (int code : {INT_MIN, -100, 1000, INT_MAX})
        EXPECT_FALSE(cnp::countyName(code).has_value()) << code;
}

// The codes real CNPs carry beside the 48 counties are named by decoding,
// but are no county of the table: the generator and the window's county
// list keep to the 48.
TEST(PublicApi, CodesBesideTheCountyTable)
{
    // Each of these codes is named by decode, yet inCountyTable refuses it.
    const std::pair<int, const char*> named[] = {
        {47, "Bucuresti-7"}, {48, "Bucuresti-8"}, {70, "Orice judet"}, {80, "Strainatate"},
        {81, "Strainatate"}, {82, "Strainatate"}, {83, "Strainatate"},
    };
    for (const auto& [code, name] : named) {
        EXPECT_EQ(cnp::countyName(code), name) << code;
        EXPECT_FALSE(cnp::inCountyTable(code)) << code;
    }
    EXPECT_EQ(cnp::otherCodeTable.size(), 7u);
    for (const cnp::County& county : cnp::countyTable)
        EXPECT_TRUE(cnp::inCountyTable(county.code)) << county.code;
}

// Every field as the schema of the programs has it: a year only with a
// century, a month only 1 to 12, a day only 1 to 31, a birth date only when
// that day exists; the numbers as written stay in the check.
TEST(PublicApi, DecodeReadsEveryFieldOfThirteenDigits)
{
    // One expected value per field, std::nullopt where decode should leave the field empty.
    struct Case {
        const char* text;
        std::optional<cnp::Sex> sex;
        std::optional<int> year, month, day;
        std::optional<cnp::Date> birthDate;
        int yearOfCentury;
        int countyCode;
        const char* countyName;  // nullptr: none
        int registryNumber, controlDigit;
        cnp::Fault fault;
    };
    using cnp::Fault;
    using cnp::Sex;
    // none converts to each of the optional fields below.
    const auto none = std::nullopt;
    // A fault does not stop decoding: 0800101221144 has no sex or year but keeps its month and
    // day, and a CNP with a wrong control digit keeps every field.
    const Case cases[] = {
        {"1800101221144", Sex::male, 1980, 1, 1, cnp::Date{1980, 1, 1}, 80, 22, "Iasi", 114, 4, Fault::none},
        {"0800101221144", none, none, 1, 1, none, 80, 22, "Iasi", 114, 4, Fault::firstDigitZero},
        {"3800101221144", Sex::male, 1880, 1, 1, cnp::Date{1880, 1, 1}, 80, 22, "Iasi", 114, 4,
         Fault::controlDigit},
        {"6051231510009", Sex::female, 2005, 12, 31, cnp::Date{2005, 12, 31}, 5, 51, "Calarasi", 0, 9,
         Fault::controlDigit},
        {"7800101221144", Sex::male, none, 1, 1, none, 80, 22, "Iasi", 114, 4, Fault::controlDigit},
        {"8800101221144", Sex::female, none, 1, 1, none, 80, 22, "Iasi", 114, 4, Fault::controlDigit},
        {"7050101400017", Sex::male, none, 1, 1, none, 5, 40, "Bucuresti", 1, 7, Fault::none},
        {"8000229400014", Sex::female, none, 2, 29, none, 0, 40, "Bucuresti", 1, 4, Fault::none},
        {"9000229400016", none, none, 2, 29, none, 0, 40, "Bucuresti", 1, 6, Fault::none},
        {"6010720709549", Sex::female, 2001, 7, 20, cnp::Date{2001, 7, 20}, 1, 70, "Orice judet", 954, 9,
         Fault::none},
        {"1800101831149", Sex::male, 1980, 1, 1, cnp::Date{1980, 1, 1}, 80, 83, "Strainatate", 114, 9,
         Fault::none},
        {"1800101491144", Sex::male, 1980, 1, 1, cnp::Date{1980, 1, 1}, 80, 49, nullptr, 114, 4,
         Fault::none},
        {"1801301001144", Sex::male, 1980, none, 1, none, 80, 0, nullptr, 114, 4, Fault::month},
        {"1800001221144", Sex::male, 1980, none, 1, none, 80, 22, "Iasi", 114, 4, Fault::month},
        {"1800100221144", Sex::male, 1980, 1, none, none, 80, 22, "Iasi", 114, 4, Fault::day},
        {"1800132221144", Sex::male, 1980, 1, none, none, 80, 22, "Iasi", 114, 4, Fault::day},
        // 31 is a day of some months, but not of April.
        {"1800431221144", Sex::male, 1980, 4, 31, none, 80, 22, "Iasi", 114, 4, Fault::day},
        {"5000229400019", Sex::male, 2000, 2, 29, cnp::Date{2000, 2, 29}, 0, 40, "Bucuresti", 1, 9,
         Fault::none},
        {"1000229400011", Sex::male, 1900, 2, 29, none, 0, 40, "Bucuresti", 1, 1, Fault::day},
        {"2991231999990", Sex::female, 1999, 12, 31, cnp::Date{1999, 12, 31}, 99, 99, nullptr, 999, 0,
         Fault::controlDigit},
    };
    // SCOPED_TRACE names the CNP in any failure of the checks below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const cnp::Decoded decoded = cnp::decode(c.text);
        EXPECT_EQ(decoded.check.fault, c.fault);
        // ASSERT ends the case here, since every field check after it dereferences fields.
        ASSERT_TRUE(decoded.fields);
        const cnp::Fields& fields = *decoded.fields;
        EXPECT_EQ(fields.sex, c.sex);
        EXPECT_EQ(fields.year, c.year);
        EXPECT_EQ(fields.month, c.month);
        EXPECT_EQ(fields.day, c.day);
        EXPECT_EQ(fields.birthDate, c.birthDate);
        EXPECT_EQ(fields.yearOfCentury, c.yearOfCentury);
        EXPECT_EQ(fields.countyCode, c.countyCode);
        if (c.countyName)
            EXPECT_EQ(fields.countyName, c.countyName);
        else
            EXPECT_FALSE(fields.countyName.has_value());
        EXPECT_EQ(fields.registryNumber, c.registryNumber);
        EXPECT_EQ(fields.controlDigit, c.controlDigit);
    }
}

// Lists the field texts in the order they stand in a CNP, so each expected case reads as the CNP
// split from left to right.
std::vector<std::string_view> inLayoutOrder(const cnp::FieldTexts& fields)
{
    return {fields.firstDigit, fields.yearOfCentury, fields.month,       fields.day,
            fields.countyCode, fields.registryNumber, fields.controlDigit};
}

// The characters of each field, whatever they are, for 13 bytes alone.
TEST(PublicApi, FieldTextsCutThirteenBytesByPosition)
{
    using Texts = std::vector<std::string_view>;
    // Cut by position whatever the bytes are: 1, 2, 2, 2, 2, 3 and 1 bytes make 13, so
    // "<b>123456</b>" splits wherever its markup falls.
    const std::pair<const char*, Texts> cases[] = {
        {"2920708270013", {"2", "92", "07", "08", "27", "001", "3"}},
        {"<b>123456</b>", {"<", "b>", "12", "34", "56", "</b", ">"}},
        {"1807 00490000", {"1", "80", "7 ", "00", "49", "000", "0"}},
        {"", {"", "", "", "", "", "", ""}},
        {"1", {"", "", "", "", "", "", ""}},
        {"180010122114", {"", "", "", "", "", "", ""}},
        {"18001012211440", {"", "", "", "", "", "", ""}},
    };
    for (const auto& [text, fields] : cases)
        EXPECT_EQ(inLayoutOrder(cnp::fieldTexts(text)), fields) << '"' << text << '"';
}

// decode does no compacting: separators count toward the length, and 13 characters holding a space
// are a non-digit fault.
TEST(PublicApi, DecodeReadsNothingButThirteenDigits)
{
    const std::pair<const char*, cnp::Fault> cases[] = {
        {"", cnp::Fault::length},
        {"180010122114", cnp::Fault::length},
        {"18001012211440", cnp::Fault::length},
        {"1 800101 221144", cnp::Fault::length},
        {"18001O1221144", cnp::Fault::nonDigit},
        {"180010122114 ", cnp::Fault::nonDigit},
    };
    for (const auto& [text, fault] : cases) {
        const cnp::Decoded decoded = cnp::decode(text);
        EXPECT_FALSE(decoded.fields.has_value()) << '"' << text << '"';
        EXPECT_EQ(decoded.check.fault, fault) << '"' << text << '"';
    }
    // position counts from 0: the O of "18001O1221144" is at index 5, whereas reason counts
    // characters from 1.
    EXPECT_EQ(cnp::decode("18001O1221144").check.position, 5u);
}

// Every field is chosen, so each expected CNP is worked by hand: registries 45 and 4 are written
// 045 and 004, and 1850 takes first digit 3 for a man and 4 for a woman.
TEST(PublicApi, ChosenFieldsAreWrittenAsChosen)
{
    using cnp::Sex;
    const std::pair<cnp::Choice, const char*> cases[] = {
        {{Sex::female, cnp::Date{1990, 5, 17}, 12, 7}, "2900517120070"},
        {{Sex::male, cnp::Date{1850, 3, 15}, 12, 45}, "3500315120453"},
        {{Sex::female, cnp::Date{1850, 3, 15}, 12, 45}, "4500315120455"},
        {{Sex::male, cnp::Date{1850, 3, 15}, 12, 4}, "3500315120041"},
        {{Sex::male, cnp::Date{2000, 2, 29}, 40, 1}, "5000229400019"},
    };
    cnp::Generator generator(1);
    for (const auto& [choice, expected] : cases)
        EXPECT_EQ(generator.next(choice), expected);
}

// Each refusal names the option as the generator's options are named: born, county or registry,
// with the value written back.
TEST(PublicApi, ChoicesNoCNPCanCarryAreRefusedByName)
{
    const std::pair<cnp::Choice, std::string> cases[] = {
        {{std::nullopt, cnp::Date{1975, 4, 31}}, "born 1975-04-31: 1975-04-31 does not exist"},
        {{std::nullopt, cnp::Date{1900, 2, 29}}, "born 1900-02-29: 1900-02-29 does not exist"},
        {{std::nullopt, cnp::Date{1990, 13, 1}}, "born 1990-13-01: 1990-13-01 does not exist"},
        {{std::nullopt, cnp::Date{1990, 1, 0}}, "born 1990-01-00: 1990-01-00 does not exist"},
        {{std::nullopt, cnp::Date{2100, 1, 1}},
         "born 2100-01-01: a CNP encodes birth years 1800 to 2099"},
        {{std::nullopt, cnp::Date{1799, 12, 31}},
         "born 1799-12-31: a CNP encodes birth years 1800 to 2099"},
        {{std::nullopt, std::nullopt, 47}, "county 47: no such county code (1 to 46, 51, 52 or 70)"},
        {{std::nullopt, std::nullopt, 0}, "county 0: no such county code (1 to 46, 51, 52 or 70)"},
        {{std::nullopt, std::nullopt, std::nullopt, 0}, "registry 0: a registry number is 1 to 999"},
        {{std::nullopt, std::nullopt, std::nullopt, 1000},
         "registry 1000: a registry number is 1 to 999"},
    };
    // A fresh generator of seed 3 for each case, so each can be compared afterwards with an
    // untouched one.
    for (const auto& [choice, message] : cases) {
        cnp::Generator generator(3);
        try {
            generator.next(choice);
            ADD_FAILURE() << "accepted: " << message;
        } catch (const cnp::OptionError& error) {
            EXPECT_EQ(error.what(), message);
        }
        // A refused choice draws nothing.
        EXPECT_EQ(generator.next(), cnp::Generator(3).next()) << message;
    }
}

// Generators keep their state inside themselves: they neither draw from nor reseed the C library's
// random().
TEST(PublicApi, GeneratorsKeepTheirOwnState)
{
    srandom(11);
    // The first value after seeding with 11, to check at the end that no generator drew from
    // random() in between.
    const long first = random();
    srandom(11);

    // Two generators of one seed give the same 50 CNPs in the same order.
    cnp::Generator a(5);
    cnp::Generator b(5);
    std::vector<std::string> fromA;
    for (int i = 0; i < 50; ++i)
        fromA.push_back(a.next());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(b.next(), fromA[static_cast<std::size_t>(i)]);

    EXPECT_EQ(random(), first);
    // Seeds 5 and 6 already differ in their first CNP.
    EXPECT_NE(cnp::Generator(5).next(), cnp::Generator(6).next());
}

}  // namespace
