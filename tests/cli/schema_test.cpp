// The machine formats of validate, decode, generate and counties: every key
// on every row, typed values, null for what is not decoded; the messages of
// bad usage; and JSON and CSV read back by Python's own json and csv modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <cnp/reason.h>
#include <cnp/validity.h>

#include "county_names.h"
#include "names.h"
#include "readcnp.h"
#include "run_cnp.h"

namespace {

// This is the header of every CSV that decode and validate write. Its sixteen columns follow the
// keys of a JSON row in the same order, with the line number first.
const std::string decodeHeader =
    "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,county,"
    "registry_number,control_digit,year_of_century\n";

// One text of each kind a row can be, with its JSON line and CSV row (the
// line number left out), worked out by hand.
struct RowCase {
    // This label is written beside failed expectations, so a failing case can be found.
    const char* kind;
    std::string text;
    std::string json;  // after {"line":N,
    std::string csv;   // after N,
};

// A row that decodes only in part keeps the fields it could read. The first-digit-0 row still has
// its month, day and county, and the month 13 row keeps its year. Only a wrong length or a
// non-digit empties every field after reason.
const RowCase rowCases[] = {
    {"valid, man, 1900s", "1800101221144",
     R"("cnp":"1800101221144","valid":true,"reason":null,"sex":"M","sex_text":"Masculin",)"
     R"("birth_date":"1980-01-01","year":1980,"month":1,"month_name":"Ianuarie","day":1,)"
     R"("county_code":22,"county":"Iasi","registry_number":114,"control_digit":4,"year_of_century":80})",
     "1800101221144,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,22,Iasi,114,4,80"},
    // 5000229400019 is valid; a first digit of 6 adds 2 to the weighted
    // sum, so the control digit goes from 9 to 0.
    {"valid, woman, 2000s, leap day", "6000229400010",
     R"("cnp":"6000229400010","valid":true,"reason":null,"sex":"F","sex_text":"Feminin",)"
     R"("birth_date":"2000-02-29","year":2000,"month":2,"month_name":"Februarie","day":29,)"
     R"("county_code":40,"county":"Bucuresti","registry_number":1,"control_digit":0,"year_of_century":0})",
     "6000229400010,true,,F,Feminin,2000-02-29,2000,2,Februarie,29,40,Bucuresti,1,0,0"},
    {"wrong control digit", "1800101221145",
     R"("cnp":"1800101221145","valid":false,"reason":"control digit is 5, expected 4",)"
     R"("sex":"M","sex_text":"Masculin","birth_date":"1980-01-01","year":1980,"month":1,)"
     R"("month_name":"Ianuarie","day":1,"county_code":22,"county":"Iasi","registry_number":114,)"
     R"("control_digit":5,"year_of_century":80})",
     "1800101221145,false,\"control digit is 5, expected 4\",M,Masculin,1980-01-01,1980,1,"
     "Ianuarie,1,22,Iasi,114,5,80"},
    {"first digit 0: no sex, no century", "0800101221144",
     R"("cnp":"0800101221144","valid":false,"reason":"first digit is 0","sex":null,)"
     R"("sex_text":null,"birth_date":null,"year":null,"month":1,"month_name":"Ianuarie","day":1,)"
     R"("county_code":22,"county":"Iasi","registry_number":114,"control_digit":4,"year_of_century":80})",
     "0800101221144,false,first digit is 0,,,,,1,Ianuarie,1,22,Iasi,114,4,80"},
    {"12 digits: nothing decoded", "180010122114",
     R"("cnp":"180010122114","valid":false,"reason":"expected 13 characters, got 12",)"
     R"("sex":null,"sex_text":null,"birth_date":null,"year":null,"month":null,"month_name":null,)"
     R"("day":null,"county_code":null,"county":null,"registry_number":null,"control_digit":null,"year_of_century":null})",
     "180010122114,false,\"expected 13 characters, got 12\",,,,,,,,,,,,"},
    {"a letter among the digits: nothing decoded", "18001O1221144",
     R"("cnp":"18001O1221144","valid":false,"reason":"character 6 is not a digit",)"
     R"("sex":null,"sex_text":null,"birth_date":null,"year":null,"month":null,"month_name":null,)"
     R"("day":null,"county_code":null,"county":null,"registry_number":null,"control_digit":null,"year_of_century":null})",
     "18001O1221144,false,character 6 is not a digit,,,,,,,,,,,,"},
    // County 22 to 49: weights 5 and 8 add 2*5 + 7*8 = 66 to the sum, a
    // remainder of 4 + 66 = 70, 4 by 11, so the control digit is 4. County
    // codes are not judged: the CNP is valid, its code names nothing.
    {"county code without name", "1800101491144",
     R"("cnp":"1800101491144","valid":true,"reason":null,"sex":"M","sex_text":"Masculin",)"
     R"("birth_date":"1980-01-01","year":1980,"month":1,"month_name":"Ianuarie","day":1,)"
     R"("county_code":49,"county":null,"registry_number":114,"control_digit":4,"year_of_century":80})",
     "1800101491144,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,49,,114,4,80"},
    // Codes beside the 48 counties, named since they are written in real
    // CNPs: 47 Bucharest's former sector 7; 70 any county, given since May
    // 2024 (the CNP is a real one); 83 abroad. Before, "county" was null.
    {"Bucharest's former sector 7", "1800101471141",
     R"("cnp":"1800101471141","valid":true,"reason":null,"sex":"M","sex_text":"Masculin",)"
     R"("birth_date":"1980-01-01","year":1980,"month":1,"month_name":"Ianuarie","day":1,)"
     R"("county_code":47,"county":"Bucuresti-7","registry_number":114,"control_digit":1,"year_of_century":80})",
     "1800101471141,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,47,Bucuresti-7,114,1,80"},
    {"county code 70", "6010720709549",
     R"("cnp":"6010720709549","valid":true,"reason":null,"sex":"F","sex_text":"Feminin",)"
     R"("birth_date":"2001-07-20","year":2001,"month":7,"month_name":"Iulie","day":20,)"
     R"("county_code":70,"county":"Orice judet","registry_number":954,"control_digit":9,"year_of_century":1})",
     "6010720709549,true,,F,Feminin,2001-07-20,2001,7,Iulie,20,70,Orice judet,954,9,1"},
    {"county code 83, abroad", "1800101831149",
     R"("cnp":"1800101831149","valid":true,"reason":null,"sex":"M","sex_text":"Masculin",)"
     R"("birth_date":"1980-01-01","year":1980,"month":1,"month_name":"Ianuarie","day":1,)"
     R"("county_code":83,"county":"Strainatate","registry_number":114,"control_digit":9,"year_of_century":80})",
     "1800101831149,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,83,Strainatate,114,9,80"},
    // First digits 7 and 8 (foreign residents) and 9 (a non-resident's tax
    // number) carry no century: no year, no birth date, the two digits of
    // the year given apart; 9 carries no sex. Before, 7 read as born 1905,
    // 9 as a man, and 8000229400014 was refused as 29 February 1900.
    {"foreign resident, man", "7050101400017",
     R"("cnp":"7050101400017","valid":true,"reason":null,"sex":"M","sex_text":"Masculin",)"
     R"("birth_date":null,"year":null,"month":1,"month_name":"Ianuarie","day":1,)"
     R"("county_code":40,"county":"Bucuresti","registry_number":1,"control_digit":7,"year_of_century":5})",
     "7050101400017,true,,M,Masculin,,,1,Ianuarie,1,40,Bucuresti,1,7,5"},
    {"foreign resident, woman, 29 February of year 00", "8000229400014",
     R"("cnp":"8000229400014","valid":true,"reason":null,"sex":"F","sex_text":"Feminin",)"
     R"("birth_date":null,"year":null,"month":2,"month_name":"Februarie","day":29,)"
     R"("county_code":40,"county":"Bucuresti","registry_number":1,"control_digit":4,"year_of_century":0})",
     "8000229400014,true,,F,Feminin,,,2,Februarie,29,40,Bucuresti,1,4,0"},
    {"tax number of a non-resident: no sex", "9000229400016",
     R"("cnp":"9000229400016","valid":true,"reason":null,"sex":null,"sex_text":null,)"
     R"("birth_date":null,"year":null,"month":2,"month_name":"Februarie","day":29,)"
     R"("county_code":40,"county":"Bucuresti","registry_number":1,"control_digit":6,"year_of_century":0})",
     "9000229400016,true,,,,,,2,Februarie,29,40,Bucuresti,1,6,0"},
    {"no century, a day of no year", "7010229400010",
     R"("cnp":"7010229400010","valid":false,"reason":"29 February of year 01 does not exist",)"
     R"("sex":"M","sex_text":"Masculin","birth_date":null,"year":null,"month":2,"month_name":"Februarie",)"
     R"("day":29,"county_code":40,"county":"Bucuresti","registry_number":1,"control_digit":0,"year_of_century":1})",
     "7010229400010,false,29 February of year 01 does not exist,M,Masculin,,,2,Februarie,29,40,Bucuresti,1,0,1"},
    {"month 13", "1801301221144",
     R"("cnp":"1801301221144","valid":false,"reason":"month 13 does not exist","sex":"M",)"
     R"("sex_text":"Masculin","birth_date":null,"year":1980,"month":null,"month_name":null,)"
     R"("day":1,"county_code":22,"county":"Iasi","registry_number":114,"control_digit":4,"year_of_century":80})",
     "1801301221144,false,month 13 does not exist,M,Masculin,,1980,,,1,22,Iasi,114,4,80"},
    {"31 April: day and month known, no date", "1750431221141",
     R"("cnp":"1750431221141","valid":false,"reason":"31 April 1975 does not exist","sex":"M",)"
     R"("sex_text":"Masculin","birth_date":null,"year":1975,"month":4,"month_name":"Aprilie",)"
     R"("day":31,"county_code":22,"county":"Iasi","registry_number":114,"control_digit":1,"year_of_century":75})",
     "1750431221141,false,31 April 1975 does not exist,M,Masculin,,1975,4,Aprilie,31,22,Iasi,114,1,75"},
};

TEST(Schema, DecodeRowsOfEveryKind)
{
    // One input is built with every case on its own line, together with the JSON and CSV each
    // format should write for it, numbering lines from 1.
    std::string input;
    std::string json;
    std::string csv = decodeHeader;
    std::size_t line = 0;
    for (const RowCase& c : rowCases) {
        input += c.text + "\n";
        ++line;
        json += "{\"line\":" + std::to_string(line) + "," + c.json + "\n";
        csv += std::to_string(line) + "," + c.csv + "\n";
    }
    const CommandRun jsonRun = runCnp({"decode", "--format", "json"}, input);
    EXPECT_EQ(jsonRun.out, json);
    // Some rows in the input are invalid, and the expected exit status is 1.
    EXPECT_EQ(jsonRun.status, 1);
    const CommandRun csvRun = runCnp({"decode", "--format", "csv"}, input);
    EXPECT_EQ(csvRun.out, csv);
    // A CNP given as an argument has no line.
    for (const RowCase& c : rowCases) {
        // Each case is also run alone as an argument. In JSON its line key is null, and in CSV its
        // line field is empty, which is why that row starts with a lone comma.
        const CommandRun argument = runCnp({"decode", "--format", "json", c.text});
        EXPECT_EQ(argument.out, "{\"line\":null," + c.json + "\n") << c.kind;
        const CommandRun row = runCnp({"decode", "--format", "csv", c.text});
        EXPECT_EQ(row.out, decodeHeader + "," + c.csv + "\n") << c.kind;
    }
}

// validate writes the same keys as decode: its rows are decode's rows.
TEST(Schema, ValidateVerdictRows)
{
    const std::string nothingDecodedJson =
        R"("sex":null,"sex_text":null,"birth_date":null,"year":null,"month":null,"month_name":null,)"
        R"("day":null,"county_code":null,"county":null,"registry_number":null,"control_digit":null,)"
        R"("year_of_century":null})";
    // Eleven commas make the twelve empty fields from sex to year_of_century.
    const std::string nothingDecodedCsv = ",,,,,,,,,,,";
    // The input has four lines: a valid CNP, an empty line, a five-character text holding a comma
    // and quotes, and a CNP with the wrong control digit.
    const std::string input = "1800101221144\n\n\"1,2\"\n1800101221145\n";
    const CommandRun json = runCnp({"validate", "--format", "json"}, input);
    EXPECT_EQ(json.out,
              "{\"line\":1," + rowCases[0].json + "\n" +
              "{\"line\":2,\"cnp\":\"\",\"valid\":false,\"reason\":\"expected 13 characters, got 0\"," +
              nothingDecodedJson + "\n" +
              "{\"line\":3,\"cnp\":\"\\\"1,2\\\"\",\"valid\":false,"
              "\"reason\":\"expected 13 characters, got 5\"," + nothingDecodedJson + "\n" +
              "{\"line\":4," + rowCases[2].json + "\n");
    EXPECT_EQ(json.status, 1);
    const CommandRun csv = runCnp({"validate", "--format", "CSV", "--summary"}, input);
    // In CSV the text "1,2" is quoted because it holds a comma, and each of its quotes is doubled,
    // giving """1,2""".
    EXPECT_EQ(csv.out, decodeHeader +
              "1," + rowCases[0].csv + "\n" +
              "2,,false,\"expected 13 characters, got 0\"," + nothingDecodedCsv + "\n" +
              "3,\"\"\"1,2\"\"\",false,\"expected 13 characters, got 5\"," + nothingDecodedCsv + "\n" +
              "4," + rowCases[2].csv + "\n");
    EXPECT_EQ(csv.err, "4 checked, 1 valid, 3 invalid\n  2 length\n  1 control_digit\n");
    const CommandRun quiet = runCnp({"validate", "--format", "json", "--quiet", "--summary"}, input);
    // With --quiet and JSON, standard output holds only the summary as one object, listing every
    // reason even at 0. The empty line counts under length, not under blank.
    EXPECT_EQ(quiet.out, "{\"checked\":4,\"valid\":1,\"invalid\":3,\"blank\":0,\"faulty\":0,\"reasons\":{\"length\":2,"
                         "\"non_digit\":0,\"first_digit_zero\":0,\"month\":0,\"day\":0,\"control_digit\":1}}\n");
    EXPECT_EQ(quiet.err, "");
    // Lines are counted in each input afresh; with several inputs each row
    // names its own first.
    const std::string file = writeFile("two", "1800101221144\n1800101221145\n");
    const CommandRun two = runCnp({"validate", "--format", "csv", file, "-", "5000229400019"},
                                  "180010122114\n");
    // With several inputs a file column comes first. It holds the file's path, - for standard
    // input, or nothing for a CNP given as an argument, whose line field is empty too.
    EXPECT_EQ(two.out, "file," + decodeHeader +
              file + ",1," + rowCases[0].csv + "\n" +
              file + ",2," + rowCases[2].csv + "\n" +
              "-,1,180010122114,false,\"expected 13 characters, got 12\"," + nothingDecodedCsv + "\n" +
              ",,5000229400019,true,,M,Masculin,2000-02-29,2000,2,Februarie,29,40,Bucuresti,1,9,0\n");
}

TEST(Schema, GenerateAndCounties)
{
    // Every field of the generated CNP is fixed by the options. A woman born in 1850 gets first
    // digit 4, then 50, 03, 15, county 12, registry 045 and control digit 5.
    const CommandRun csv = runCnp({"generate", "--format", "csv", "--sex", "f", "--born",
                                   "1850-03-15", "--county", "12", "--registry", "45"});
    EXPECT_EQ(csv.out, decodeHeader +
                           ",4500315120455,true,,F,Feminin,1850-03-15,1850,3,Martie,15,12,Cluj,45,5,50\n");
    // When zero CNPs are asked for, nothing is written and the exit status is 0.
    const CommandRun none = runCnp({"generate", "-n", "0", "--format", "Json"});
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.status, 0);

    const CommandRun text = runCnp({"counties", "--format", "text"});
    // The text table is separated by tabs and writes codes with two digits, while JSON and CSV
    // write the code as a plain number.
    EXPECT_EQ(text.out.substr(0, 11), "01\tAlba\tAB\n");
    const CommandRun json = runCnp({"counties", "--format", "json"});
    EXPECT_EQ(json.out.substr(0, 45), "{\"code\":1,\"name\":\"Alba\",\"abbreviation\":\"AB\"}\n");
    EXPECT_NE(json.out.find("{\"code\":52,\"name\":\"Giurgiu\",\"abbreviation\":\"GR\"}\n"), std::string::npos);
    // Code 70 has no car plate letters, so its abbreviation is written as null.
    EXPECT_NE(json.out.find("{\"code\":70,\"name\":\"Orice judet\",\"abbreviation\":null}\n"), std::string::npos);
    const CommandRun csvTable = runCnp({"counties", "--format", "csv"});
    EXPECT_EQ(csvTable.out.substr(0, 43), "code,name,abbreviation\n1,Alba,AB\n2,Arad,AR\n");
    EXPECT_NE(csvTable.out.find("\n30,Satu Mare,SM\n"), std::string::npos);
    // The 48 counties, then the 7 codes beside the table.
    EXPECT_EQ(std::count(csvTable.out.begin(), csvTable.out.end(), '\n'), 56);
}

TEST(Schema, NotDecodedTextSaysWhy)
{
    // A text that cannot be decoded gets a one-line report with its reason instead of fields, and
    // the next CNP's report follows after a blank line.
    const CommandRun run = runCnp({"decode", "180A101221144", "1800101221144"});
    EXPECT_EQ(run.out,
              "CNP: 180A101221144\n"
              "------------------\n"
              "Not decoded: character 4 is not a digit (CNP INVALID)\n"
              "\n"
              "CNP: 1800101221144\n"
              "------------------\n"
              "Sex: Masculin\n"
              "Data nasterii: 01 Ianuarie 1980\n"
              "Judet: Iasi\n"
              "Numar registru: 114\n"
              "Cifra control: 4 (CNP VALID)\n");
}

// The window's report where cnp's differs on purpose: the first digits 0,
// 7, 8 and 9 carry no century, 9 no sex, and Bucharest's former sectors 47
// and 48 have their names (the window keeps "19", "Masculin" and "Eroare").
std::string reportWithoutWindowTables(const std::string& digits, std::string report)
{
    // The lambda replaces only the first occurrence and does nothing when `from` is absent, so a
    // report without that text is left unchanged.
    const auto replace = [&report](const std::string& from, const std::string& to) {
        const std::size_t at = report.find(from);
        if (at != std::string::npos)
            report.replace(at, from.size(), to);
    };
    const char first = digits[0];
    // For first digits 0, 7, 8 and 9, the window's year of 19 plus the two year digits is
    // rewritten. For 0800101221144, " 1980\n" becomes " (secol nescris) 80\n".
    if (first == '0' || first >= '7')
        replace(" 19" + digits.substr(1, 2) + "\n", " (secol nescris) " + digits.substr(1, 2) + "\n");
    if (first == '9')
        replace("Sex: Masculin\n", "Sex: nespecificat\n");
    // The county code sits at characters 7 and 8. For 47, "Judet: Eroare" becomes "Judet:
    // Bucuresti-7".
    const std::string county = digits.substr(7, 2);
    if (county == "47" || county == "48")
        replace("Judet: Eroare\n", "Judet: Bucuresti-" + county.substr(1) + "\n");
    return report;
}

// A text of 13 digits gets the window's report, field for field: the
// window's decoder readCNP and its printReport are the oracle, on digits of
// every kind (first digit 0, months and days out of range, counties the
// table lacks), but for the differences above; an invalid CNP's report ends
// with its reason, the library's sentence.
TEST(Schema, ReportOfThirteenDigitsIsTheWindows)
{
    // A fixed seed gives the same 3000 digit strings on every run, so a failure can be reproduced.
    std::mt19937 random(13);
    std::string input;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        std::string digits(13, '0');
        for (char& c : digits)
            c = static_cast<char>('0' + random() % 10);
        // Every second string is pushed toward real months and days so that many reports carry a
        // date. The other half stays fully random and is often out of range.
        if (i % 2 == 0) {
            digits[3] = random() % 2 ? '0' : '1';  // months 00 to 19
            digits[5] = static_cast<char>('0' + random() % 4);  // days 00 to 39
        }
        input += digits + "\n";
        std::ostringstream report;
        readCNP(digits).printReport(report);
        // Reports are separated by a blank line, with none before the first.
        expected += (i > 0 ? "\n" : "") + reportWithoutWindowTables(digits, report.str());
        // The report of an invalid CNP ends with a Motiv line holding the library's reason for the
        // same digits.
        const cnp::Check check = cnp::check(digits);
        if (!check.valid())
            expected += "Motiv: " + cnp::reason(check, digits) + "\n";
    }
    // All 3000 texts go through one decode run, and its whole output must equal the joined
    // reports.
    EXPECT_EQ(runCnp({"decode"}, input).out, expected);
}

struct UsageCase {
    std::vector<std::string> arguments;
    std::string err;  // all of standard error
};

TEST(Schema, FormatNamesAndMessages)
{
    // The format name is matched in any letter case, so each spelling must give the same JSON row.
    for (const char* name : {"json", "JSON", "Json", "jSoN"})
        EXPECT_EQ(runCnp({"validate", "--format", name, "1800101221144"}).out,
                  "{\"line\":null," + rowCases[0].json + "\n")
            << name;
    // Each case is bad usage: all of standard error must match, nothing goes to standard output,
    // and the status is 2. A near name is suggested when there is one, as for valid, decod and
    // genrate, while frobnicate gets only the list of commands.
    const UsageCase cases[] = {
        {{"decode", "--format", "1"}, "cnp: --format 1: expected text, json or csv\n"},
        {{"validate", "--format", "jsonl"}, "cnp: --format jsonl: expected text, json or csv\n"},
        {{"counties", "--format", ""}, "cnp: --format : expected text, json or csv\n"},
        {{"valid", "1800101221144"},
         "cnp: valid: no such command; did you mean validate? "
         "(commands: validate, decode, generate, counties)\n"},
        {{"decod"},
         "cnp: decod: no such command; did you mean decode? "
         "(commands: validate, decode, generate, counties)\n"},
        {{"genrate"},
         "cnp: genrate: no such command; did you mean generate? "
         "(commands: validate, decode, generate, counties)\n"},
        {{"frobnicate"},
         "cnp: frobnicate: no such command (commands: validate, decode, generate, counties)\n"},
        {{}, "cnp: a command is required: validate, decode, generate or counties (see `cnp --help`)\n"},
        {{"validate", "--fast"}, "cnp: --fast: no such option (see `cnp validate --help`)\n"},
        {{"validate", "--qiet"},
         "cnp: --qiet: no such option; did you mean --quiet? (see `cnp validate --help`)\n"},
        {{"generate", "--conty", "Cluj"},
         "cnp: --conty: no such option; did you mean --county? (see `cnp generate --help`)\n"},
        {{"counties", "extra"}, "cnp: unexpected argument: extra (see `cnp counties --help`)\n"},
        {{"decode", "--format"},
         "cnp: --format: 1 required text|json|csv missing (see `cnp decode --help`)\n"},
        {{"generate", "--county", "Cluji"},
         "cnp: --county Cluji: no such county; did you mean Cluj? "
         "(a county's name, its car plate letters, Sector 1 to 6 or a code 1 to 46, 51, 52 or 70)\n"},
        {{"generate", "--county", "Brasow"},
         "cnp: --county Brasow: no such county; did you mean Brasov? "
         "(a county's name, its car plate letters, Sector 1 to 6 or a code 1 to 46, 51, 52 or 70)\n"},
        {{"generate", "--county", "Atlantis"},
         "cnp: --county Atlantis: no such county "
         "(a county's name, its car plate letters, Sector 1 to 6 or a code 1 to 46, 51, 52 or 70)\n"},
        {{"generate", "--sex", "x"}, "cnp: --sex x: expected m (male) or f (female), in any letter case\n"},
    };
    for (const UsageCase& c : cases) {
        const CommandRun run = runCnp(c.arguments);
        EXPECT_EQ(run.err, c.err) << (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
}

TEST(Schema, CountyNamesWithDiacriticsInAnyCase)
{
    // Names must match with diacritics in comma or cedilla form, in any letter case, and with a
    // space or a hyphen between words.
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"Iași", "22"}, {"IASI", "22"}, {"iasi", "22"}, {"IAȘI", "22"},
        {"Iaşi", "22"},  // s with cedilla
        {"Constanța", "13"}, {"Constanţa", "13"}, {"CONSTANŢA", "13"},
        {"Bistrița-Năsăud", "06"}, {"bistrita nasaud", "06"}, {"Caraș-Severin", "11"},
        {"Argeș", "03"}, {"Brăila", "09"}, {"Brașov", "08"}, {"Dâmbovița", "15"},
        {"Sălaj", "31"}, {"satu-mare", "30"}, {"Vâlcea", "38"}, {"Timiș", "35"},
        {"Călărași", "51"}, {"București", "40"}, {"BUCUREȘTI-3", "43"},
    };
    for (const auto& c : cases) {
        // The fixed seed makes each run repeatable. The output's characters 7 and 8 are compared
        // to the county code that the name should give.
        const CommandRun run = runCnp({"generate", "--county", c.name, "--seed", "1"});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out.substr(7, 2), c.code) << c.name;
    }
}

TEST(Schema, NearNames)
{
    const struct {
        const char* a;
        const char* b;
        std::size_t distance;
    } distances[] = {
        {"", "", 0}, {"cluj", "cluj", 0}, {"", "alba", 4}, {"cluji", "cluj", 1},
        {"brasow", "brasov", 1}, {"decdoe", "decode", 1}, {"kitten", "sitting", 3},
        // A swap of neighbours is one edit, but nothing is edited twice.
        {"ca", "abc", 3},
    };
    // Each distance is checked in both orders, so editDistance must give the same result either
    // way.
    for (const auto& d : distances) {
        EXPECT_EQ(cli::editDistance(d.a, d.b), d.distance) << d.a << " " << d.b;
        EXPECT_EQ(cli::editDistance(d.b, d.a), d.distance) << d.b << " " << d.a;
    }
    const std::vector<std::string> commands{"validate", "decode", "generate", "counties"};
    // VALID must find validate, so a difference in letter case alone does not keep a name from
    // being found; vote and the empty text find nothing.
    EXPECT_EQ(cli::closestName("VALID", commands), "validate");
    EXPECT_EQ(cli::closestName("count", commands), "counties");
    EXPECT_EQ(cli::closestName("gnerate", commands), "generate");
    EXPECT_EQ(cli::closestName("vote", commands), std::nullopt);
    EXPECT_EQ(cli::closestName("", commands), std::nullopt);
    // Folding drops diacritics, lowers the case and joins the words with one hyphen, whatever
    // spaces surround it, as CARAŞ - SEVERIN shows.
    EXPECT_EQ(cnp::foldedCountyName("Bistrița Năsăud"), "bistrita-nasaud");
    EXPECT_EQ(cnp::foldedCountyName("CARAŞ - SEVERIN"), "caras-severin");
    // countyNameNear suggests a county for a misspelt name and nothing for a text close to none.
    EXPECT_EQ(cnp::countyNameNear("Bucurest"), "Bucuresti");
    EXPECT_EQ(cnp::countyNameNear("Xyz"), std::nullopt);
}

// The verdict is whatever the script prints: a failed assertion shows only as output other than
// ok, and the exit status goes unchecked.
std::string runPython(const std::string& script, const std::string& argument)
{
    const std::string path = writeFile("check.py", script);
    std::string output;
    FILE* python = popen((CNP_PYTHON " " + path + " " + argument).c_str(), "r");
    char block[4096];
    for (std::size_t got; (got = fread(block, 1, sizeof block, python)) > 0;)
        output.append(block, got);
    pclose(python);
    return output;
}

// Random bytes, also ill-formed UTF-8, quotes, commas and control bytes:
// Python's json module reads every JSON line back to the text as
// bytes.decode("utf-8", "replace") gives it, and its csv module every CSV
// row back to the bytes themselves.
TEST(Schema, PythonReadsTheTextBack)
{
    std::mt19937 random(915);
    const std::string alphabet =
        "19,\"\\ \t\r\x01\x7f\xc3\xa2\xe2\x82\xac\xf0\x9f\x98\x80\xed\xa0\x80\xc0\xff";
    std::string input;
    for (int i = 0; i < 2000; ++i) {
        // Each line has 0 to 19 bytes. One byte in four is any of the 256 values, and the rest
        // come from the alphabet.
        std::string line(random() % 20, ' ');
        for (char& c : line)
            c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        // Only trailing carriage returns are dropped, so the check does not depend on how the
        // program treats a \r just before the newline.
        while (!line.empty() && (line.back() == '\r'))
            line.pop_back();
        // A random newline byte would split the line in two, so it becomes a dot and each
        // generated line stays one input line.
        for (char& c : line)
            if (c == '\n')
                c = '.';
        input += line + "\n";
    }
    const std::string inputPath = writeFile("bytes.txt", input);
    // decode writes JSON and validate writes CSV, both reading the same file of bytes given by its
    // path.
    const std::string json = writeFile("bytes.json", runCnp({"decode", "--format", "json", inputPath}).out);
    const std::string csv = writeFile("bytes.csv", runCnp({"validate", "--format", "csv", inputPath}).out);
    // The script reads the input as raw bytes. Each JSON row must carry the sixteen keys in order,
    // its line number, and the text as UTF-8 decoding with replacement gives it. The CSV is read
    // as latin-1, where each byte is one character, so the cnp field must equal the input byte for
    // byte, and reason must be empty exactly when valid is true.
    const std::string verdict = runPython(R"(
import csv, json, sys
lines = open(sys.argv[1], "rb").read().split(b"\n")[:-1]
keys = ["line", "cnp", "valid", "reason", "sex", "sex_text", "birth_date", "year", "month",
        "month_name", "day", "county_code", "county", "registry_number", "control_digit",
        "year_of_century"]
with open(sys.argv[2], encoding="utf-8") as records:
    for number, (line, record) in enumerate(zip(lines, records), 1):
        row = json.loads(record)
        assert list(row) == keys, row
        assert row["line"] == number and row["cnp"] == line.decode("utf-8", "replace"), (line, row)
        assert (row["reason"] is None) == row["valid"], row
with open(sys.argv[3], encoding="latin-1", newline="") as table:
    rows = list(csv.reader(table))
assert rows[0] == keys
assert len(rows) == len(lines) + 1
for number, (line, row) in enumerate(zip(lines, rows[1:]), 1):
    assert row[0] == str(number) and row[1] == line.decode("latin-1"), (line, row)
    assert (row[3] == "") == (row[2] == "true"), row
print("ok")
)", inputPath + " " + json + " " + csv);
    EXPECT_EQ(verdict, "ok\n");
}

}  // namespace
