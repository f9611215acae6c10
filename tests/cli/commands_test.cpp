/*
 * Runs the cnp program on whole command lines and checks its standard output, standard error and
 * exit status for validate, decode, generate, counties, help and version. Most tests are tables of
 * CommandCase entries handed one by one to expectRun. The expected statuses are 0 when all is
 * valid, 1 when some text is invalid, and 2 for an error in the run. ValidateAgreesWithTheDomain
 * builds a large mixed input, has stdnumVerdicts run python-stdnum on the same lines, and compares
 * the two verdicts line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "run_cnp.h"

namespace {

// The text report decode prints for 1800101221144, used alone and as the first of two reports.
const std::string reportOfIasi =
    "CNP: 1800101221144\n"
    "------------------\n"
    "Sex: Masculin\n"
    "Data nasterii: 01 Ianuarie 1980\n"
    "Judet: Iasi\n"
    "Numar registru: 114\n"
    "Cifra control: 4 (CNP VALID)\n";

TEST(Commands, Validate)
{
    // Each case is name, arguments, standard input, expected standard output, expected standard
    // error and status. In the reasons case each text breaks a different rule, and the reason
    // given is the first rule broken. --summary writes its counts to standard error. An empty line
    // is judged invalid with 0 characters. A missing file still lets the texts before and after it
    // be judged, and the run ends with status 2.
    const CommandCase cases[] = {
        {"valid argument", {"validate", "1800101221144"}, "", "1800101221144\tvalid\n", "", 0},
        {"every reason, in rule order",
         {"validate", "180010122114", "180A101221144", "0800101221144", "1801301221144",
          "1750431221141", "1000229400011", "1800101221145"},
         "",
         "180010122114\tinvalid\texpected 13 characters, got 12\n"
         "180A101221144\tinvalid\tcharacter 4 is not a digit\n"
         "0800101221144\tinvalid\tfirst digit is 0\n"
         "1801301221144\tinvalid\tmonth 13 does not exist\n"
         "1750431221141\tinvalid\t31 April 1975 does not exist\n"
         "1000229400011\tinvalid\t29 February 1900 does not exist\n"
         "1800101221145\tinvalid\tcontrol digit is 5, expected 4\n",
         "", 1},
        {"standard input by default", {"validate"}, "5000229400019\n1800101221144\n",
         "5000229400019\tvalid\n1800101221144\tvalid\n", "", 0},
        {"dash is standard input, between arguments", {"validate", "1800101221144", "-", "3500315120453"},
         "5000229400019\n", "1800101221144\tvalid\n5000229400019\tvalid\n3500315120453\tvalid\n", "", 0},
        {"quiet prints nothing, status says invalid", {"validate", "--quiet"},
         "1800101221144\n1800101221145\n", "", "", 1},
        {"quiet, all valid", {"validate", "-q", "1800101221144"}, "", "", "", 0},
        {"quiet, every line invalid", {"validate", "--quiet"}, "1800101221145\n\n180010122114\n", "", "", 1},
        {"quiet, the last line valid after invalid ones", {"validate", "--quiet"},
         "1800101221145\n1800101221144\n", "", "", 1},
        {"summary goes to standard error beside the verdicts", {"validate", "--summary"},
         "1800101221144\n1800101221145\n\n",
         "1800101221144\tvalid\n1800101221145\tinvalid\tcontrol digit is 5, expected 4\n"
         "\tinvalid\texpected 13 characters, got 0\n",
         "3 checked, 1 valid, 2 invalid\n", 1},
        {"quiet with summary keeps only the counts", {"validate", "-q", "--summary"},
         "1800101221144\n", "1 checked, 1 valid, 0 invalid\n", "", 0},
        {"mistyped 13 characters are a CNP, not a file", {"validate", "18001O1221144"}, "",
         "18001O1221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"missing file", {"validate", "1800101221144", "no-such-file.txt", "1800101221145"}, "",
         "1800101221144\tvalid\n1800101221145\tinvalid\tcontrol digit is 5, expected 4\n",
         "cnp: no-such-file.txt: No such file or directory", 2},
        {"directory", {"validate", "/tmp"}, "", "", "cnp: /tmp: Is a directory", 2},
        {"unknown option", {"validate", "--fast"}, "", "", "--fast", 2},
    };
    // Runs each validate case.
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(Commands, Decode)
{
    // Reports are separated by a blank line, and one invalid CNP makes the status 1. A text of
    // other than 13 characters is not decoded. In JSON, line is null for an argument. An
    // impossible date still gives the other decoded fields, with birth_date null. In CSV, a field
    // holding a comma is quoted, and an undecodable text leaves the decoded columns empty.
    const CommandCase cases[] = {
        {"text report", {"decode", "1800101221144"}, "", reportOfIasi, "", 0},
        {"blank line between reports, invalid gives status 1", {"decode"},
         "1800101221144\n2750305401235\n",
         reportOfIasi + "\n"
         "CNP: 2750305401235\n"
         "------------------\n"
         "Sex: Feminin\n"
         "Data nasterii: 05 Martie 1975\n"
         "Judet: Bucuresti\n"
         "Numar registru: 123\n"
         "Cifra control: 5 (CNP INVALID)\n"
         "Motiv: control digit is 5, expected 1\n",
         "", 1},
        // A longer text is not decoded by its first 13 bytes, nor called
        // valid by them.
        {"longer text is not decoded", {"decode", "18001012211440"}, "",
         "CNP: 18001012211440\n"
         "------------------\n"
         "Not decoded: expected 13 characters, got 14 (CNP INVALID)\n",
         "", 1},
        {"json line", {"decode", "--format", "json", "1800101221144"}, "",
         "{\"line\":null,\"cnp\":\"1800101221144\",\"valid\":true,\"reason\":null,\"sex\":\"M\","
         "\"sex_text\":\"Masculin\",\"birth_date\":\"1980-01-01\",\"year\":1980,\"month\":1,"
         "\"month_name\":\"Ianuarie\",\"day\":1,\"county_code\":22,\"county\":\"Iasi\","
         "\"registry_number\":114,\"control_digit\":4,\"year_of_century\":80}\n",
         "", 0},
        {"json of an impossible date", {"decode", "--format", "json", "1750431221141"}, "",
         "{\"line\":null,\"cnp\":\"1750431221141\",\"valid\":false,"
         "\"reason\":\"31 April 1975 does not exist\",\"sex\":\"M\",\"sex_text\":\"Masculin\","
         "\"birth_date\":null,\"year\":1975,\"month\":4,\"month_name\":\"Aprilie\",\"day\":31,"
         "\"county_code\":22,\"county\":\"Iasi\",\"registry_number\":114,\"control_digit\":1,\"year_of_century\":75}\n",
         "", 1},
        {"csv with header and quoting", {"decode", "--format", "csv"},
         "5000229400019\n1800,01221144\n",
         "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,"
         "county,registry_number,control_digit,year_of_century\n"
         "1,5000229400019,true,,M,Masculin,2000-02-29,2000,2,Februarie,29,40,Bucuresti,1,9,0\n"
         "2,\"1800,01221144\",false,character 5 is not a digit,,,,,,,,,,,,\n",
         "", 1},
        {"unknown format", {"decode", "--format", "xml", "1800101221144"}, "", "", "xml", 2},
    };
    // Runs each decode case.
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(Commands, GenerateAndCounties)
{
    // A seed, with --today, fixes the output. With every field fixed, -n 2 prints the same CNP
    // twice. -n 0 prints nothing and succeeds. Bad options print nothing on standard output and
    // give status 2.
    const CommandCase cases[] = {
        {"seeded, fixed first CNP", {"generate", "--seed", "1", "--today", "2024-06-15"}, "",
         "1640427382695\n", "", 0},
        {"every field fixed",
         {"generate", "-n", "2", "--sex", "m", "--born", "1850-03-15", "--county", "Cluj",
          "--registry", "45", "--seed", "5"},
         "", "3500315120453\n3500315120453\n", "", 0},
        {"zero CNPs", {"generate", "-n", "0"}, "", "", "", 0},
        {"json record",
         {"generate", "--format", "json", "--sex", "f", "--born", "1850-03-15", "--county", "12",
          "--registry", "45"},
         "",
         "{\"line\":null,\"cnp\":\"4500315120455\",\"valid\":true,\"reason\":null,\"sex\":\"F\","
         "\"sex_text\":\"Feminin\",\"birth_date\":\"1850-03-15\",\"year\":1850,\"month\":3,"
         "\"month_name\":\"Martie\",\"day\":15,\"county_code\":12,\"county\":\"Cluj\","
         "\"registry_number\":45,\"control_digit\":5,\"year_of_century\":50}\n",
         "", 0},
        {"year out of range", {"generate", "--born", "2100-01-01"}, "",
         "", "--born 2100-01-01: a CNP encodes birth years 1800 to 2099", 2},
        {"no such county, nothing printed", {"generate", "-n", "5", "--county", "Atlantis"}, "",
         "", "--county Atlantis: no such county", 2},
        {"bad count", {"generate", "-n", "-3"}, "", "", "-n -3: expected a whole number", 2},
        {"bad seed", {"generate", "--seed", "x"}, "", "", "--seed x: expected a whole number", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
    // counties lists one county per line: code, name and abbreviation, tab-separated.
    const CommandRun counties = runCnp({"counties"});
    EXPECT_EQ(counties.status, 0);
    // 34 characters are the first three lines: 11 for "01\tAlba\tAB\n", 11 for Arad and 12 for
    // Arges.
    EXPECT_EQ(counties.out.substr(0, 34), "01\tAlba\tAB\n02\tArad\tAR\n03\tArges\tAG\n");
    // The listing goes from code 46 straight to 51, with no codes between them.
    EXPECT_NE(counties.out.find("46\tBucuresti-6\tB\n51\tCalarasi\tCL\n52\tGiurgiu\tGR\n"), std::string::npos);
    const CommandRun json = runCnp({"counties", "--format", "json"});
    // JSON gives one object per line, with the code as a number (1, not "01"). The first object
    // and its line end take 45 characters, and the rest are the opening of the second.
    EXPECT_EQ(json.out.substr(0, 48), "{\"code\":1,\"name\":\"Alba\",\"abbreviation\":\"AB\"}\n{\"c");
}

TEST(Commands, HelpAndVersion)
{
    // Every command answers --help with status 0 and a usage text on standard output.
    for (const char* command : {"validate", "decode", "generate", "counties"}) {
        const CommandRun help = runCnp({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("Usage"), std::string::npos) << command;
    }
    const CommandRun version = runCnp({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("cnp ", 0), 0u);
    // No arguments, or an unknown command, is a usage error with status 2.
    EXPECT_EQ(runCnp({}).status, 2);
    EXPECT_EQ(runCnp({"frobnicate"}).status, 2);
}

TEST(Commands, SameSeedSameOutputOtherSeedOtherOutput)
{
    const CommandRun first = runCnp({"generate", "-n", "1000", "--seed", "2024", "--born", "1990..1999"});
    const CommandRun again = runCnp({"generate", "-n", "1000", "--seed", "2024", "--born", "1990..1999"});
    const CommandRun other = runCnp({"generate", "-n", "1000", "--seed", "2025", "--born", "1990..1999"});
    // 1000 CNPs of 13 digits and a line end each make 14000 bytes.
    EXPECT_EQ(first.out.size(), 14000u);
    EXPECT_EQ(first.out, again.out);
    EXPECT_NE(first.out, other.out);
    // Without --seed, two runs are expected to print different CNPs.
    const CommandRun unseeded = runCnp({"generate", "-n", "1000"});
    const CommandRun unseededAgain = runCnp({"generate", "-n", "1000"});
    EXPECT_NE(unseeded.out, unseededAgain.out);
}

// Bad input gets a verdict or a clear message, never a crash.
TEST(Commands, BadInput)
{
    // 1048576 digits, far longer than any CNP, to check that a long line gets a verdict quoted in
    // full.
    const std::string megabyteLine(1024 * 1024, '1');
    const CommandCase cases[] = {
        {"empty input", {"validate", "--summary"}, "", "", "0 checked, 0 valid, 0 invalid\n", 0},
        {"empty line", {"validate"}, "\n", "\tinvalid\texpected 13 characters, got 0\n", "", 1},
        {"1 MB line", {"validate"}, megabyteLine + "\n",
         megabyteLine + "\tinvalid\texpected 13 characters, got 1048576\n", "", 1},
        {"NUL byte, escaped in text", {"validate"}, std::string("18001\0" "1221144\n", 14),
         "18001\\x001221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"CRLF line ends", {"validate"}, "1800101221144\r\n5000229400019\r\n",
         "1800101221144\tvalid\n5000229400019\tvalid\n", "", 0},
        {"invalid UTF-8, escaped in text", {"validate"}, "\xff" "800101221144\n",
         "\\xff800101221144\tinvalid\tcharacter 1 is not a digit\n", "", 1},
        {"no final newline", {"validate"}, "1800101221144\n5000229400019",
         "1800101221144\tvalid\n5000229400019\tvalid\n", "", 0},
        {"invalid UTF-8 in JSON", {"decode", "--format", "json"}, "\xff\n",
         "{\"line\":1,\"cnp\":\"\xef\xbf\xbd\",\"valid\":false,\"reason\":\"expected 13 characters, got 1\","
         "\"sex\":null,\"sex_text\":null,\"birth_date\":null,\"year\":null,\"month\":null,"
         "\"month_name\":null,\"day\":null,\"county_code\":null,\"county\":null,"
         "\"registry_number\":null,\"control_digit\":null,\"year_of_century\":null}\n",
         "", 1},
        {"missing file", {"decode", "missing.txt"}, "", "", "cnp: missing.txt: No such file or directory", 2},
        {"empty input, text", {"decode"}, "", "", "", 0},
        {"empty input, CSV is the header alone", {"decode", "--format", "csv"}, "",
         "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,"
         "county,registry_number,control_digit,year_of_century\n",
         "", 0},
        {"NUL byte escaped in JSON, CRLF and missing final newline", {"decode", "--format", "json"},
         std::string("18001\0" "1221144\r\n1800101221144", 28),
         "{\"line\":1,\"cnp\":\"18001\\u00001221144\",\"valid\":false,"
         "\"reason\":\"character 6 is not a digit\",\"sex\":null,\"sex_text\":null,\"birth_date\":null,"
         "\"year\":null,\"month\":null,\"month_name\":null,\"day\":null,\"county_code\":null,"
         "\"county\":null,\"registry_number\":null,\"control_digit\":null,\"year_of_century\":null}\n"
         "{\"line\":2,\"cnp\":\"1800101221144\",\"valid\":true,\"reason\":null,\"sex\":\"M\","
         "\"sex_text\":\"Masculin\",\"birth_date\":\"1980-01-01\",\"year\":1980,\"month\":1,"
         "\"month_name\":\"Ianuarie\",\"day\":1,\"county_code\":22,\"county\":\"Iasi\","
         "\"registry_number\":114,\"control_digit\":4,\"year_of_century\":80}\n",
         "", 1},
        {"empty line and 1 MB line, text reports", {"decode"}, "\n" + megabyteLine,
         "CNP: \n"
         "------------------\n"
         "Not decoded: expected 13 characters, got 0 (CNP INVALID)\n"
         "\n"
         "CNP: " + megabyteLine + "\n"
         "------------------\n"
         "Not decoded: expected 13 characters, got 1048576 (CNP INVALID)\n",
         "", 1},
    };
    // Runs each bad-input case.
    for (const CommandCase& c : cases)
        expectRun(c);

    // A directory made inside the scratch directory, so the case need not rely on /tmp.
    const std::string directory = scratchDirectory() + "/a-directory";
    mkdir(directory.c_str(), 0755);
    expectRun({"directory", {"validate", directory}, "", "", "Is a directory", 2});
    expectRun({"directory, decode", {"decode", directory}, "", "",
               "cnp: " + directory + ": Is a directory", 2});
    // A file of two texts with a CRLF between them and no final line end.
    const std::string file = writeFile("two-lines", "1800101221144\r\n1800101221145");
    expectRun({"file argument", {"validate", file}, "",
               "1800101221144\tvalid\n1800101221145\tinvalid\tcontrol digit is 5, expected 4\n",
               "", 1});
}

// A full disk is an error of the run, never a quiet success.
TEST(Commands, FailedWriteIsReported)
{
    // One command that generates and one that judges, each with output that cannot be written.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"generate", "-n", "10"},
          std::vector<std::string>{"validate", "1800101221144"}}) {
        // Output goes to /dev/full, where every write fails with "No space left on device"; the
        // run must exit 2 and name the error.
        const CommandRun run = runCnp(arguments, "", "/dev/full");
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_NE(run.err.find("cnp: write error: No space left on device"), std::string::npos)
            << arguments[0];
    }
}

std::string stdnumVerdicts(const std::string& inputPath)
{
    // stdnum's is_valid first compacts a number: it removes spaces and
    // hyphens and strips surrounding white space. cnp judges a text exactly
    // as given (a line with a blank is not a CNP), so a text that compact()
    // would change is expected invalid and only the others are asked of
    // stdnum. Otherwise the two rules agree, checked by hand: both read 13
    // ASCII digits (stdnum matches [0-9], not str.isdigit), refuse a first
    // digit 0, take 1 and 2 as the 1900s, 3 and 4 as the 1800s, 5 and 6 as
    // the 2000s, require the date to exist, leave
    // the county unjudged, and weigh the control digit by 279146358279 with
    // a remainder of 10 counting as 1. They differ on 7 to 9, which carry no
    // century: stdnum takes them as the 1900s, cnp accepts a day of the
    // 1900s or the 2000s, so 29 February of year 00 is valid to cnp alone.
    // Bytes are read as Latin-1 so that each byte is one character.
    const std::string script = writeFile("stdnum_verdicts.py", R"(
import re, sys
from stdnum.ro import cnp
with open(sys.argv[1], encoding="latin-1", newline="") as lines:
    for line in lines:
        text = line[:-1]
        leap_day_00 = re.fullmatch("[789]000229[0-9]{6}", text) is not None and \
            cnp.calc_check_digit(text[:12]) == text[12]
        valid = cnp.compact(text) == text and (cnp.is_valid(text) or leap_day_00)
        print("valid" if valid else "invalid")
)");
    // Reads the script's whole output, one verdict line per input line.
    std::string verdicts;
    FILE* python = popen((CNP_PYTHON " " + script + " " + inputPath).c_str(), "r");
    char block[4096];
    for (std::size_t got; (got = fread(block, 1, sizeof block, python)) > 0;)
        verdicts.append(block, got);
    // A nonzero status means the script failed, for instance stdnum missing, so its verdicts are
    // not to be trusted.
    EXPECT_EQ(pclose(python), 0);
    return verdicts;
}

// validate must give python-stdnum's verdict for every line: generated
// CNPs, CNPs with one digit changed, random digit strings, random bytes, and
// CNPs with a blank or a hyphen added.
TEST(Commands, ValidateAgreesWithTheDomain)
{
    // A fixed seed makes the mixed input the same on every run.
    std::mt19937 random(20241215);
    std::vector<std::string> texts;
    // 20000 generated CNPs, each followed by a copy with one random position set to a random
    // digit. The copy may equal the original when the digit drawn is the one already there.
    std::istringstream generated(runCnp({"generate", "-n", "20000", "--seed", "3"}).out);
    for (std::string line; std::getline(generated, line);) {
        texts.push_back(line);
        std::string mutated = line;
        mutated[random() % 13] = static_cast<char>('0' + random() % 10);
        texts.push_back(mutated);
        // About one CNP in 20 also gets a copy with a leading space or a hyphen after its sixth
        // character. stdnum's compact would remove these, so both sides must call the copy
        // invalid.
        if (random() % 20 == 0)
            texts.push_back(random() % 2 ? " " + line : line.substr(0, 6) + "-" + line.substr(6));
    }
    // 20000 random 13-digit strings and up to 20000 random byte strings of 0 to 15 bytes. An empty
    // string makes an empty line.
    for (int i = 0; i < 20000; ++i) {
        std::string digits(13, '0');
        for (char& c : digits)
            c = static_cast<char>('0' + random() % 10);
        texts.push_back(digits);
        std::string bytes(random() % 16, ' ');
        for (char& c : bytes)
            c = static_cast<char>(random() % 256);
        // A string holding CR or LF is left out, since it would split its line or be taken as a
        // CRLF line end, and the two sides would no longer see the same lines.
        if (bytes.find_first_of("\r\n") == std::string::npos)
            texts.push_back(bytes);
    }
    // First digits without century, the leap day of year 00 among them.
    for (const char* text : {"7050101400017", "8000229400014", "9000229400016", "7010229400010",
                             "6010720709549", "1800101831149"})
        texts.push_back(text);
    std::string input;
    for (const std::string& text : texts)
        input += text + "\n";
    // The same lines go to both programs, so the verdicts can be compared position by position.
    const std::string expected = stdnumVerdicts(writeFile("oracle-input", input));
    const CommandRun run = runCnp({"validate"}, input);
    // A reason never ends in "\tvalid", so the end of a line tells its verdict.
    const std::string validEnd = "\tvalid";
    std::string verdicts;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const bool valid = line.size() >= validEnd.size() &&
                           line.compare(line.size() - validEnd.size(), validEnd.size(), validEnd) == 0;
        verdicts += valid ? "valid\n" : "invalid\n";
    }
    // Python must give exactly one verdict per text; otherwise the comparison would pair verdicts
    // with the wrong lines.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), static_cast<long>(texts.size()));
    EXPECT_EQ(verdicts, expected);
    // The input holds invalid texts, so validate exits with status 1.
    EXPECT_EQ(run.status, 1);
}

TEST(Commands, EndOfOptionsRepeatedOptionsAndWorkbooksAsText)
{
    // The opening bytes of an xlsx workbook, followed by a terminal escape sequence and a CNP. The
    // length is given because the bytes include NULs, at which a C string would end.
    const std::string zip = std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "\x1b[2J1800101221144\n";
    // The opening bytes of an old binary xls workbook, followed by a terminal escape sequence.
    const std::string ole = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "\x1b[2J\n";
    const std::string spreadsheet =
        "a workbook (xlsx, ods or xls), not lines of text: read its sheet with --column NAME|N\n";
    const std::string xlsx = writeFile("export.xlsx", zip);
    const std::string xls = writeFile("export.xls", ole);
    // After --, "-q" is an input, opened as a file. A repeated option takes its last value,
    // checked against a run with that value alone. A workbook is refused with a message, while the
    // texts beside it are still judged, and status 2. Two bytes "PK" alone are judged as a text.
    const CommandCase cases[] = {
        {"-- ends the options, inputs after it", {"validate", "1800101221144", "--", "1800101221145", "-q"}, "",
         "1800101221144\tvalid\n1800101221145\tinvalid\tcontrol digit is 5, expected 4\n",
         "cnp: -q: No such file or directory", 2},
        {"-- first, then a dash: standard input", {"validate", "--", "-"}, "1800101221144\n",
         "1800101221144\tvalid\n", "", 0},
        {"-- for a command without inputs", {"generate", "--", "x"}, "", "",
         "cnp: unexpected argument: x (see `cnp generate --help`)", 2},
        {"an option given twice: the last wins", {"generate", "-n", "2", "-n", "3", "--seed", "1"}, "",
         runCnp({"generate", "-n", "3", "--seed", "1"}).out, "", 0},
        {"a format given twice: the last wins", {"validate", "--format", "json", "--format", "text", "1800101221144"},
         "", "1800101221144\tvalid\n", "", 0},
        // A workbook's bytes are not echoed to the terminal as texts.
        {"an xlsx file", {"validate", xlsx, "1800101221144"}, "", "1800101221144\tvalid\n",
         "cnp: " + xlsx + ": " + spreadsheet, 2},
        {"an xls file read as a column", {"validate", "--column", "1", xls}, "", "",
         "cnp: " + xls + ": an .xls workbook of the old binary format (Excel 97-2003), which cnp does not "
         "read: save it as .xlsx (Excel or LibreOffice: Save As) and read that\n", 2},
        {"a spreadsheet on standard input, to decode", {"decode"}, zip, "",
         "cnp: standard input: " + spreadsheet, 2},
        {"\"PK\" alone is text", {"validate"}, "PK\n", "PK\tinvalid\texpected 13 characters, got 2\n", "", 1},
    };
    // Runs each case of options and workbooks.
    for (const CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
