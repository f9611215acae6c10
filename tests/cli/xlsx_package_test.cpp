// The escaping of the texts an .xlsx holds (xlsx_package.h): XML's
// entities, Excel's _xHHHH_ escapes of the characters XML cannot hold, and
// bytes that are not UTF-8; the package written in the background as on
// the caller's thread. Expected values are worked by hand from XML 1.0's
// Char production and Excel's escapes as LibreOffice and Excel decode them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "xlsx_package.h"

namespace {

std::string asText(std::string_view text)
{
    std::string out;
    cli::appendXmlText(out, text);
    return out;
}

std::string asAttribute(std::string_view text)
{
    std::string out;
    cli::appendXmlAttribute(out, text);
    return out;
}

const std::string replacement = "\xEF\xBF\xBD";

TEST(XlsxText, EscapedAsXmlAndExcelNeedIt)
{
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"", ""},
        {"Popescu Ion", "Popescu Ion"},
        {"a & b < c > \"d\" 'e'", "a &amp; b &lt; c &gt; \"d\" 'e'"},
        {"&amp;", "&amp;amp;"},
        {"tab\there", "tab\there"},            // XML holds a tab and a line feed
        {"line\nbreak", "line\nbreak"},
        {"cr\rhere", "cr_x000D_here"},         // XML would read a carriage return as a line feed
        {"\r\n", "_x000D_\n"},
        {std::string("nul\0end", 7), "nul_x0000_end"},
        {"\x01\x08\x0B\x0C\x0E\x1F", "_x0001__x0008__x000B__x000C__x000E__x001F_"},
        {"\x7F", "\x7F"},                      // DEL is a character XML holds
        {"_x0041_", "_x005F_x0041_"},          // would read as an escape of A
        {"_x00e9_ and _X0041_", "_x005F_x00e9_ and _X0041_"},
        {"_x004_", "_x004_"},                  // too short to be an escape
        {"_x00G1_", "_x00G1_"},
        {"_x0041", "_x0041"},
        {"snake_case_name", "snake_case_name"},
        {"__x0041_", "__x005F_x0041_"},
        {"Mărășești", "Mărășești"},            // UTF-8 as it is
        {"\xC2\x80\xC2\x9F", "\xC2\x80\xC2\x9F"},  // C1 controls are characters XML holds
        {"\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},  // past the Basic Multilingual Plane
        {"\xEF\xBF\xBE", "_xFFFE_"},           // the noncharacters XML cannot hold
        {"\xEF\xBF\xBF", "_xFFFF_"},
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"Mare\xBA", "Mare" + replacement},    // Windows-1250's ş, not UTF-8
        {"\xC3", replacement},                 // cut short
        {"\xC3" "A", replacement + "A"},
        {"\xC0\xAF", replacement + replacement},  // overlong
        {"\xE0\x80\xAF", replacement + replacement + replacement},
        {"\xED\xA0\x80", replacement + replacement + replacement},  // a surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // past U+10FFFF
        {"\x80", replacement},                 // a continuation byte alone
        {"\xFF\xFE", replacement + replacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asText(c.text), c.written) << c.text;
}

TEST(XlsxText, AttributesHoldWhatTextDoes)
{
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"Registru", "Registru"},
        {"a & b < c > \"d\" 'e'", "a &amp; b &lt; c &gt; &quot;d&quot; 'e'"},
        {"#,##0.00 \"lei\"", "#,##0.00 &quot;lei&quot;"},
        // A value's tabs and line feeds are read as spaces unless referred to.
        {"a\tb\nc", "a&#9;b&#10;c"},
        {"a\rb", "a&#13;b"},
        {"_x0041_", "_x0041_"},  // no escape is undone in an attribute
        {"\x01", replacement},
        {"\xEF\xBF\xBE", replacement},
        {"Mare\xBA", "Mare" + replacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asAttribute(c.text), c.written) << c.text;
}

}  // namespace

namespace {

// A workbook of `rows` rows of every kind of cell, written by a package
// deflating in the background or on the caller's thread.
bool writeWorkbook(const std::string& path, bool background, std::uint32_t rows, std::string& failure)
{
    cli::XlsxPackage package(path, background);
    const std::uint32_t bold = package.look(cli::CellLook{0, "", true, false});
    const std::uint32_t digits = package.look(cli::CellLook{0, "0", false, true});
    package.startSheet("Registru");
    package.layout(cli::SheetLayout{true, 1, {{0, 1, 20}}});
    package.row(0, bold);
    package.text(0, "Nr", bold);
    package.text(1, "CNP", bold);
    for (std::uint32_t row = 1; row <= rows; ++row) {
        package.row(row, row % 7 == 0 ? digits : 0);
        package.number(0, static_cast<double>(row), 0);
        package.text(1, "1800101221144 & <" + std::to_string(row) + ">", 0);
        package.boolean(2, row % 2 == 0, 0);
        package.error(4, "#N/A", digits);
    }
    package.endSheet(cli::FilterRange{0, rows, 4});
    package.startSheet("cnp_summary");
    package.row(0, 0);
    package.text(0, "checked", 0);
    package.endSheet(std::nullopt);
    const bool written = package.finish();
    failure = package.failure();
    return written;
}

std::string contentOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Deflating in the background makes the same calls to zlib in the same
// order: the files are the same to the byte, with one row and with rows
// enough for many buffers.
TEST(XlsxPackage, BackgroundWriterWritesTheSameFile)
{
    const std::string folder = testing::TempDir();
    for (const std::uint32_t rows : {1u, 2u, 3u, 200000u}) {
        std::string failure;
        ASSERT_TRUE(writeWorkbook(folder + "plain.xlsx", false, rows, failure)) << failure;
        ASSERT_TRUE(writeWorkbook(folder + "background.xlsx", true, rows, failure)) << failure;
        const std::string plain = contentOf(folder + "plain.xlsx");
        EXPECT_GT(plain.size(), 1000u);
        EXPECT_TRUE(plain == contentOf(folder + "background.xlsx")) << rows;
    }
    std::remove((folder + "plain.xlsx").c_str());
    std::remove((folder + "background.xlsx").c_str());
}

// A full disk and a folder that is not there are told once, at the end,
// by either writer; neither hangs.
TEST(XlsxPackage, FailureToWriteIsToldAtTheEnd)
{
    const struct {
        std::string path;
        std::string failure;
    } cases[] = {
        {"/dev/full", std::strerror(ENOSPC)},
        {testing::TempDir() + "no such folder/out.xlsx", std::strerror(ENOENT)},
    };
    for (const auto& c : cases)
        for (const bool background : {false, true}) {
            std::string failure;
            EXPECT_FALSE(writeWorkbook(c.path, background, 200000, failure)) << c.path;
            EXPECT_EQ(failure, c.failure) << c.path << " " << background;
        }
}

}  // namespace
