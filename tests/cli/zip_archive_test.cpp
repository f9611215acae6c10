// A zip member inflated in the background gives the reader what one
// inflated as it is read gives: the same bytes in reads of any size, the
// same failure of a damaged member after the same bytes, and it can be
// left before its end. The zips are written with minizip (zip_writer.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "sheet.h"
#include "zip_archive.h"
#include "zip_writer.h"

namespace {

// Rows of a sheet, different enough that deflate leaves many blocks.
std::string sheetText()
{
    std::string text;
    for (int row = 1; text.size() < 3 * 1024 * 1024; ++row)
        text += "<row r=\"" + std::to_string(row) + "\"><c><v>" + std::to_string(row * 7919 % 1000003) +
                "</v></c></row>";
    return text;
}

void writeZip(const std::string& path, const std::string& content)
{
    cli::ZipWriter zip(path, false);
    zip.startMember("xl/worksheets/sheet1.xml", false);
    std::string bytes = content;
    zip.write(bytes);
    zip.finishMember();
    ASSERT_TRUE(zip.close()) << zip.failure();
}

// The member read in pieces of `piece` bytes, and the failure that ended
// the reading, if one did.
std::string readMember(const std::string& path, bool background, std::size_t piece, std::string& failure)
{
    cli::ZipArchive archive(std::fopen(path.c_str(), "rb"));
    const std::optional<std::uint64_t> index = archive.find("xl/worksheets/sheet1.xml");
    EXPECT_TRUE(index.has_value());
    const std::unique_ptr<cli::ZipArchive::Member> member = archive.open(*index, background);
    std::string content;
    std::string buffer(piece, '\0');
    failure.clear();
    try {
        for (std::size_t got; (got = member->read(buffer.data(), piece)) > 0;)
            content.append(buffer.data(), got);
        EXPECT_EQ(member->read(buffer.data(), piece), 0u);  // the end stays the end
    } catch (const cli::WorkbookError& error) {
        failure = error.what();
    }
    return content;
}

TEST(ZipMember, BackgroundGivesTheSameBytes)
{
    const std::string path = testing::TempDir() + "member.zip";
    const std::string content = sheetText();
    writeZip(path, content);
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{65536}, std::size_t{4000}, std::size_t{7}})
        for (const bool background : {false, true}) {
            std::string failure;
            EXPECT_TRUE(readMember(path, background, piece, failure) == content) << piece << " " << background;
            EXPECT_EQ(failure, "");
        }
    std::remove(path.c_str());
}

TEST(ZipMember, DamagedMemberFailsAlikeAfterTheSameBytes)
{
    const std::string path = testing::TempDir() + "damaged.zip";
    writeZip(path, sheetText());
    std::string zip;
    {
        std::ifstream file(path, std::ios::binary);
        zip.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Bytes in the middle of the deflated data: a broken stream or a bad CRC.
    for (std::size_t at = zip.size() / 2; at < zip.size() / 2 + 64; ++at)
        zip[at] = static_cast<char>(zip[at] ^ 0x5A);
    std::ofstream(path, std::ios::binary) << zip;
    std::string plainFailure;
    const std::string plain = readMember(path, false, 65536, plainFailure);
    EXPECT_NE(plainFailure.find("a broken zip file: xl/worksheets/sheet1.xml cannot be inflated"),
              std::string::npos)
        << plainFailure;
    std::string backgroundFailure;
    EXPECT_TRUE(readMember(path, true, 65536, backgroundFailure) == plain);
    EXPECT_EQ(backgroundFailure, plainFailure);
    std::remove(path.c_str());
}

// A reader that has all it needs leaves the member before its end.
TEST(ZipMember, LeftBeforeItsEnd)
{
    const std::string path = testing::TempDir() + "left.zip";
    const std::string content = sheetText();
    writeZip(path, content);
    for (int round = 0; round < 50; ++round) {
        cli::ZipArchive archive(std::fopen(path.c_str(), "rb"));
        const std::unique_ptr<cli::ZipArchive::Member> member = archive.open(0, true);
        char start[16];
        ASSERT_EQ(member->read(start, sizeof start), sizeof start);
        EXPECT_EQ(std::string(start, sizeof start), content.substr(0, sizeof start));
    }
    std::remove(path.c_str());
}

}  // namespace
