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
// `terminal` is true, else to a file. With `verdictsToTerminal` the
// verdicts go to that terminal as well, and the second part is long enough
// to be written while the progress line is drawn.
SlowRun runSlowly(bool terminal, bool verdictsToTerminal = false)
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
    // The terminal is held open here until the program has ended, so that
    // reading it does not end before the program has opened it.
    const int heldSlave = terminal ? open(slaveName.c_str(), O_RDWR | O_NOCTTY) : -1;
    int input[2];
    EXPECT_EQ(pipe(input), 0);
    const std::string outPath = scratchDirectory() + "/slow-stdout";
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(slaveName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
        const int out = verdictsToTerminal ? err : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(input[0], STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(input[1]);
        if (master >= 0)
            close(master);
        if (heldSlave >= 0)
            close(heldSlave);
        alarm(hangSeconds);
        if (verdictsToTerminal)
            execl(CNP_PROGRAM, CNP_PROGRAM, "validate", static_cast<char*>(nullptr));
        else
            execl(CNP_PROGRAM, CNP_PROGRAM, "validate", "--quiet", "--summary", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    // The terminal is read while the input is written, so that a program
    // writing to it is never held up by a full terminal.
    SlowRun run;
    std::thread reader;
    if (terminal)
        reader = std::thread([&run, master] { run.err = drain(master); });
    writeAll(input[1], lines(1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    writeAll(input[1], lines(verdictsToTerminal ? 20000 : 1000));
    close(input[1]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    if (terminal) {
        close(heldSlave);
        reader.join();
        close(master);
    }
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

// Verdicts written while the progress line stands must not go on after it,
// on its line: every drawing is erased before the next verdict.
TEST(Progress, ErasedBeforeVerdictsOnTheSameTerminal)
{
    const SlowRun run = runSlowly(true, true);
    EXPECT_EQ(run.status, 0);
    const std::string drawing = "\r\033[Kcnp: ";
    const std::string erase = "\r\033[K";
    std::size_t drawings = 0;
    for (std::size_t at = run.err.find(drawing); at != std::string::npos;
         at = run.err.find(drawing, at + 1)) {
        ++drawings;
        const std::size_t erased = run.err.find(erase, at + drawing.size());
        const std::size_t verdict = run.err.find("1800101221144", at);
        ASSERT_NE(erased, std::string::npos);
        if (verdict != std::string::npos) {
            EXPECT_LT(erased, verdict) << run.err.substr(at, 200);
        }
    }
    EXPECT_GT(drawings, 0u);
    std::size_t verdicts = 0;
    for (std::size_t at = run.err.find("1800101221144\tvalid\r\n"); at != std::string::npos;
         at = run.err.find("1800101221144\tvalid\r\n", at + 1))
        ++verdicts;
    EXPECT_EQ(verdicts, 21000u);
}

// Runs cnp with `arguments`, its standard output and error on one
// pseudo-terminal, and gives what the terminal showed.
std::string shownOnATerminal(const std::vector<std::string>& arguments)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    const std::string slaveName = ptsname(master);
    const int heldSlave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    std::vector<char*> argv{const_cast<char*>(CNP_PROGRAM)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int terminal = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        dup2(terminal, STDOUT_FILENO);
        dup2(terminal, STDERR_FILENO);
        close(master);
        close(heldSlave);
        alarm(hangSeconds);
        execv(CNP_PROGRAM, argv.data());
        _exit(127);
    }
    std::string shown;
    std::thread reader([&shown, master] { shown = drain(master); });
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    close(heldSlave);
    reader.join();
    close(master);
    return shown;
}

// Before, the verdicts waited in the program's buffer while the message
// about the second input went out: on the screen it stood above the
// verdicts of the first.
TEST(Progress, MessageStandsAfterTheVerdictsBeforeItOnATerminal)
{
    const std::string first = writeFile("terminal-first", "1800101221144\n");
    const std::string second = writeFile("terminal-second", "1800101221145\n");
    const std::string missing = scratchDirectory() + "/terminal-missing.txt";
    const std::string shown = shownOnATerminal({"validate", first, missing, second});
    EXPECT_EQ(shown, first + "\t1800101221144\tvalid\r\n"
                     "cnp: " + missing + ": No such file or directory\r\n" +
                     second + "\t1800101221145\tinvalid\tcontrol digit is 5, expected 4\r\n");
}

TEST(Progress, NothingWhenStandardErrorIsNotATerminal)
{
    const SlowRun run = runSlowly(false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "2000 checked, 2000 valid, 0 invalid\n");
}

}  // namespace
