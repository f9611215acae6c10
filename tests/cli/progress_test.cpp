// Progress on standard error: drawn on a terminal (a pseudo-terminal here)
// once a run has lasted a second, erased at the end; never written when
// standard error is not a terminal. The input arrives in two parts with a
// pause between them, so that the run lasts long enough whatever the
// machine's speed; nothing is asserted about time.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_cnp.h"

namespace {

struct SlowRun {
    std::string err;  // what the program wrote to its standard error
    std::string out;
    int status = -1;
};

std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "1800101221144\n";
    return text;
}

void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        ASSERT_GT(written, 0);
        done += static_cast<std::size_t>(written);
    }
}

// Reads what is there on `fd` until it reports the end (or, for a
// pseudo-terminal's master, EIO once the program is gone).
std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return text;
    }
}

// Runs `cnp validate` on standard input that sends one part, pauses 1.5 s
// and sends another; standard error goes to a pseudo-terminal when
// `terminal` is true, else to a file.
SlowRun runSlowly(bool terminal)
{
    int master = -1;
    std::string slaveName = scratchDirectory() + "/stderr";
    if (terminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        slaveName = ptsname(master);
    }
    int input[2];
    EXPECT_EQ(pipe(input), 0);
    const std::string outPath = scratchDirectory() + "/slow-stdout";
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(slaveName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(input[0], STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(input[1]);
        if (master >= 0)
            close(master);
        alarm(hangSeconds);
        execl(CNP_PROGRAM, CNP_PROGRAM, "validate", "--quiet", "--summary", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    writeAll(input[1], lines(1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    writeAll(input[1], lines(1000));
    close(input[1]);
    SlowRun run;
    if (terminal) {
        run.err = drain(master);
        close(master);
    }
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    if (!terminal) {
        const int err = open(slaveName.c_str(), O_RDONLY);
        run.err = drain(err);
        close(err);
    }
    const int out = open(outPath.c_str(), O_RDONLY);
    run.out = drain(out);
    close(out);
    return run;
}

TEST(Progress, DrawnOnATerminalAndErasedAtTheEnd)
{
    const SlowRun run = runSlowly(true);
    EXPECT_EQ(run.status, 0);
    // Drawn over in place: each drawing starts by going back to the start
    // of the line and clearing it; the last thing written clears it again.
    const std::string erase = "\r\033[K";
    EXPECT_EQ(run.err.rfind(erase + "cnp: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(" lines, "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("lines/s"), std::string::npos) << run.err;
    ASSERT_GE(run.err.size(), erase.size());
    EXPECT_EQ(run.err.substr(run.err.size() - erase.size()), erase);
    EXPECT_EQ(run.out, "2000 checked, 2000 valid, 0 invalid\n");
}

TEST(Progress, NothingWhenStandardErrorIsNotATerminal)
{
    const SlowRun run = runSlowly(false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "2000 checked, 2000 valid, 0 invalid\n");
}

}  // namespace
