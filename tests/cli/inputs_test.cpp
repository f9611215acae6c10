// The inputs named on the command line: a missing file told from a mistyped
// CNP, and inputs that change, vanish or fail while they are read; each
// ends in verdicts or in a message that names the input and the reason, and
// the run ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "inputs.h"
#include "run_cnp.h"

namespace {

// Well over two read blocks of 14-byte lines, so that reading goes on after
// the first block.
constexpr int lineCount = 30000;
constexpr off_t fileSize = lineCount * 14;

std::string manyLines()
{
    std::string text;
    for (int i = 0; i < lineCount; ++i)
        text += "1800101221144\n";
    return text;
}

struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path)> change;  // done after the first line
    std::size_t lines;                                     // 0: fewer than lineCount
    std::string error;                                     // empty: none
};

TEST(Inputs, FileChangedWhileRead)
{
    const std::string content = manyLines();
    const ChangeCase cases[] = {
        {"deleted: the open file is still read whole",
         [](const std::string& path) { unlink(path.c_str()); }, lineCount, ""},
        {"replaced: the file that was opened is read whole",
         [](const std::string& path) {
             const std::string other = writeFile("replacement", "5000229400019\n");
             std::rename(other.c_str(), path.c_str());
         },
         lineCount, ""},
        {"grown: what is there at the end is read too",
         [](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(write(fd, "5000229400019\n", 14), 14);
             close(fd);
         },
         lineCount + 1, ""},
        {"truncated to nothing",
         [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 0), 0); }, 0,
         "file truncated while being read"},
        {"truncated inside a later block, in the middle of a line",
         [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), fileSize / 2 + 5), 0); },
         0, "file truncated while being read"},
    };
    for (const ChangeCase& c : cases) {
        const std::string path = writeFile("changing", content);
        std::size_t lines = 0;
        auto onLine = [&](std::string_view) {
            if (lines++ == 0)
                c.change(path);
        };
        std::ostringstream errors;
        const bool allRead = cli::forEachText({path}, STDIN_FILENO, onLine, errors);
        EXPECT_EQ(allRead, c.error.empty()) << c.name;
        if (c.lines != 0)
            EXPECT_EQ(lines, c.lines) << c.name;
        else
            EXPECT_LT(lines, std::size_t{lineCount}) << c.name;
        const std::string message = c.error.empty() ? "" : "cnp: " + path + ": " + c.error + "\n";
        EXPECT_EQ(errors.str(), message) << c.name;
        unlink(path.c_str());
    }
}

TEST(Inputs, DirectoryAsStandardInput)
{
    const int directory = open(scratchDirectory().c_str(), O_RDONLY);
    ASSERT_GE(directory, 0);
    std::size_t lines = 0;
    auto onLine = [&](std::string_view) { ++lines; };
    std::ostringstream errors;
    EXPECT_FALSE(cli::forEachText({}, directory, onLine, errors));
    EXPECT_EQ(errors.str(), "cnp: standard input: Is a directory\n");
    EXPECT_EQ(lines, 0u);
    close(directory);
}

// A read that fails (the program's own memory at address 0 cannot be read),
// and files of /proc, whose size is 0 however much they hold.
TEST(Inputs, KernelFiles)
{
    const CommandRun unreadable = runCnp({"validate", "1800101221144", "/proc/self/mem"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "1800101221144\tvalid\n");
    EXPECT_EQ(unreadable.err, "cnp: /proc/self/mem: Input/output error\n");

    const CommandRun proc = runCnp({"validate", "/proc/self/status"});
    EXPECT_EQ(proc.status, 1);
    EXPECT_EQ(proc.out.rfind("Name:\\tcnp\tinvalid\texpected 13 characters, got 9\n", 0), 0u)
        << proc.out;
    EXPECT_EQ(proc.err, "");
}

// A line longer than memory allows was gathered until memory ran out
// ("cnp: /dev/zero: Cannot allocate memory"); it is now judged with its
// start kept, in a small address space. AddressSanitizer cannot start in a
// small address space, so the sanitizer build skips this.
TEST(Inputs, EndlessLine)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs a limited address space";
#endif
    const std::string zeros = writeFile("zeros", std::string(std::size_t{3} << 20, '\0'));
    const CommandRun run = runCnp({"validate", zeros, "1800101221144"}, "", "", std::size_t{256} << 20);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("\\x00\\x00", 0), 0u);
    const std::string end = "[...cut: 3145728 bytes in all]\tinvalid\texpected 13 characters, got 3145728\n"
                            "1800101221144\tvalid\n";
    ASSERT_GE(run.out.size(), end.size());
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end);
    EXPECT_EQ(run.out.size(), 4 * (std::size_t{1} << 20) + end.size());
    EXPECT_EQ(run.err, "");
}

// The writer of a FIFO writes, then ends without closing its last line: by
// exiting, or killed.
TEST(Inputs, FifoWhoseWriterDies)
{
    const std::string fifo = scratchDirectory() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool killed : {false, true}) {
        const pid_t writer = fork();
        if (writer == 0) {
            alarm(hangSeconds);
            const int fd = open(fifo.c_str(), O_WRONLY);
            const std::string text = "1800101221144\n18001";
            if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(1);
            if (killed)
                raise(SIGKILL);
            _exit(0);
        }
        const CommandRun run = runCnp({"validate", fifo});
        EXPECT_EQ(run.status, 1) << "killed: " << killed;
        EXPECT_EQ(run.out, "1800101221144\tvalid\n18001\tinvalid\texpected 13 characters, got 5\n");
        EXPECT_EQ(run.err, "");
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_EQ(killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
                         : WIFEXITED(status) && WEXITSTATUS(status) == 0,
                  true)
            << "killed: " << killed;
    }
    unlink(fifo.c_str());
}

TEST(Inputs, MissingFileOrMistypedCnp)
{
    const CommandCase cases[] = {
        // Not judged as a CNP, which would be one invalid text, status 1.
        {"a missing file of 13 characters is a missing file",
         {"validate", "--summary", "raport_01.csv"}, "", "",
         "cnp: raport_01.csv: No such file or directory", 2},
        {"a slash makes a path", {"validate", "dir/12345.txt"}, "", "",
         "cnp: dir/12345.txt: No such file or directory", 2},
        {"a name of letters mostly is a file", {"validate", "raport_ianuar"}, "", "",
         "cnp: raport_ianuar: No such file or directory", 2},
        {"a letter O among digits is still judged", {"validate", "18001O1221144"}, "",
         "18001O1221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"a space among digits is still judged", {"validate", "1800101 21144"}, "",
         "1800101 21144\tinvalid\tcharacter 8 is a space, which --compact would remove\n", "", 1},
        {"13 characters of which one takes two bytes", {"validate", "18001\xC3\x9F" "1221144"}, "",
         "18001\xC3\x9F" "1221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"12 digits and a dot: a file", {"validate", "180010122114."}, "", "",
         "cnp: 180010122114.: No such file or directory", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
