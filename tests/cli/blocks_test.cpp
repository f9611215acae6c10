// Reading an input in blocks: a workbook's file told from its first bytes
// however a pipe delivers them, UTF-16 with a byte-order mark converted,
// a UTF-8 byte-order mark skipped, a misreading told before any line, and
// a failed read as an InputError.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "blocks.h"
#include "lines.h"
#include "run_cnp.h"

namespace {

using Lines = std::vector<std::string>;

// The read end of a pipe into which a thread writes `content`, one byte at
// a time with a pause between them when `byteWise`, so that the reader gets
// the bytes in pieces as small as a pipe may deliver them.
class Pipe {
public:
    Pipe(const std::string& content, bool byteWise)
    {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("pipe");
        readEnd = ends[0];
        writer = std::thread([content, byteWise, writeEnd = ends[1]] {
            std::size_t step = byteWise ? 1 : content.size();
            for (std::size_t at = 0; at < content.size(); at += step) {
                if (write(writeEnd, content.data() + at, std::min(step, content.size() - at)) < 0)
                    break;
                if (byteWise)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            close(writeEnd);
        });
    }
    ~Pipe()
    {
        writer.join();
        close(readEnd);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int fd() const { return readEnd; }

private:
    int readEnd = -1;
    std::thread writer;
};

struct Collect {
    Lines lines;
    void operator()(std::string_view line) { lines.emplace_back(line); }
};

// A reader of lines that reads workbooks too, as the reader of --column does.
struct WorkbookReader {
    explicit WorkbookReader(Collect& collect) : splitter(collect) {}
    void feed(std::string_view block) { splitter.feed(block); }
    void finish() { splitter.finish(); }
    cli::InputError workbook(int, std::string_view start)
    {
        workbookStart = std::string(start);
        return cli::InputError::fromSystem(EPROTO);
    }
    cli::BasicLineSplitter<Collect> splitter;
    std::string workbookStart;
};

const std::string zipStart("PK\x03\x04\x14\x00\x06\x00", 8);

TEST(Blocks, AWorkbookIsToldHoweverItsBytesArrive)
{
    for (const bool byteWise : {false, true}) {
        Collect collect;
        cli::BasicLineSplitter<Collect> lines(collect);
        Pipe pipe(zipStart + "more of the zip\n", byteWise);
        const cli::InputError error = cli::readBlocks(pipe.fd(), lines);
        EXPECT_EQ(error.kind(), cli::InputError::Kind::workbook) << byteWise;
        EXPECT_TRUE(collect.lines.empty()) << byteWise;
    }
}

TEST(Blocks, AWorkbookGoesToTheReadersHookWithItsFirstBytes)
{
    for (const bool byteWise : {false, true}) {
        Collect collect;
        WorkbookReader reader(collect);
        Pipe pipe(zipStart, byteWise);
        const cli::InputError error = cli::readBlocks(pipe.fd(), reader);
        EXPECT_EQ(error.systemError(), EPROTO) << "the hook's answer is the reading's";
        EXPECT_EQ(reader.workbookStart, zipStart) << byteWise;
        EXPECT_TRUE(collect.lines.empty());
    }
}

// Too short to be a workbook's signature, the bytes are text.
TEST(Blocks, AnInputShorterThanTheSignatureIsText)
{
    Collect collect;
    cli::BasicLineSplitter<Collect> lines(collect);
    Pipe pipe(std::string("PK\x03", 3), true);
    EXPECT_FALSE(cli::readBlocks(pipe.fd(), lines));
    EXPECT_EQ(collect.lines, Lines{std::string("PK\x03", 3)});
}

TEST(Blocks, ByteOrderMarksAndUtf16)
{
    const std::string littleEndian("\xFF\xFE" "1\0" "8\0" "\n\0" "\x03\x01" "a\0", 12);
    const std::string bigEndian("\xFE\xFF" "\0" "1\0" "8\0" "\n\x01\x03\0" "a", 12);
    const struct {
        const char* name;
        std::string input;
        Lines lines;
    } cases[] = {
        {"UTF-8 mark skipped", "\xEF\xBB\xBF" "1800101221144\n", {"1800101221144"}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
        {"two bytes of a mark are text", "\xEF\xBB" "1\n", {"\xEF\xBB" "1"}},
        {"a mark past the start is text", "1\n\xEF\xBB\xBF" "2\n", {"1", "\xEF\xBB\xBF" "2"}},
        {"UTF-16LE", littleEndian, {"18", "\xC4\x83" "a"}},
        {"UTF-16BE", bigEndian, {"18", "\xC4\x83" "a"}},
    };
    for (const auto& c : cases) {
        for (const bool byteWise : {false, true}) {
            Collect collect;
            cli::BasicLineSplitter<Collect> lines(collect);
            Pipe pipe(c.input, byteWise);
            EXPECT_FALSE(cli::readBlocks(pipe.fd(), lines)) << c.name;
            EXPECT_EQ(collect.lines, c.lines) << c.name << (byteWise ? ", byte by byte" : "");
        }
    }
}

// The handler hears of a misreading once, before the first line is passed
// on, and never of an input read right.
TEST(Blocks, AMisreadingIsToldBeforeAnyLine)
{
    const struct {
        const char* name;
        std::string input;
        std::vector<cli::Misreading> told;
    } cases[] = {
        {"CR line ends", "1800101221144\r5000229400019\r", {cli::Misreading::carriageReturnLineEnds}},
        {"UTF-16LE without a mark", std::string("1\0" "8\0" "\n\0", 6), {cli::Misreading::utf16LittleEndian}},
        {"UTF-16LE with its mark", std::string("\xFF\xFE" "1\0" "8\0" "\n\0", 8), {}},
        {"plain lines", "1800101221144\n", {}},
    };
    for (const auto& c : cases) {
        Collect collect;
        std::vector<cli::Misreading> told;
        std::size_t linesWhenTold = 0;
        cli::BasicLineSplitter<Collect> lines(collect);
        const int fd = open(writeFile("misread", c.input).c_str(), O_RDONLY);
        const cli::InputError error = cli::readBlocks(fd, lines, nullptr, [&](cli::Misreading misreading) {
            told.push_back(misreading);
            linesWhenTold = collect.lines.size();
        });
        close(fd);
        EXPECT_FALSE(error) << c.name;
        EXPECT_EQ(told, c.told) << c.name;
        EXPECT_EQ(linesWhenTold, 0u) << c.name;
        EXPECT_FALSE(collect.lines.empty()) << c.name;
    }
}

TEST(Blocks, AFailedReadIsASystemError)
{
    const int writeOnly = open(writeFile("write-only", "1800101221144\n").c_str(), O_WRONLY);
    Collect collect;
    cli::BasicLineSplitter<Collect> lines(collect);
    const cli::InputError error = cli::readBlocks(writeOnly, lines);
    close(writeOnly);
    EXPECT_EQ(error.kind(), cli::InputError::Kind::system);
    EXPECT_EQ(error.systemError(), EBADF);
    EXPECT_TRUE(collect.lines.empty());
}

}  // namespace
