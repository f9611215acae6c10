// Runs the cnp-gui program itself in a chosen working directory and looks at
// its exit status and output. The probe module (GTK_MODULES) acts inside the
// program once its window is mapped.
#include <gtest/gtest.h>

#include "display.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    bool exited = false;
    int status = -1;
    std::string out;
    std::string err;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string makeTemporaryDirectory()
{
    char pattern[] = "/tmp/cnp-gui-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

void redirect(int stream, const std::string& path)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, stream);
    close(file);
}

// Waits for the child to end; one that hangs is killed, which the caller
// sees as a signal, not an exit.
void waitUpTo(pid_t child, int* status, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Starts cnp-gui in `directory` with the probe asked to do `action`.
ProgramRun runProgram(const std::string& directory, const std::string& action)
{
    const std::string outputs = makeTemporaryDirectory();
    const pid_t child = fork();
    if (child == 0) {
        redirect(STDOUT_FILENO, outputs + "/out");
        redirect(STDERR_FILENO, outputs + "/err");
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("GTK_MODULES", CNP_GUI_PROBE, 1);
        setenv("CNP_PROBE", action.c_str(), 1);
        execl(CNP_GUI_PROGRAM, "cnp-gui", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitUpTo(child, &status, std::chrono::seconds(30));
    ProgramRun run;
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
    run.out = readFile(outputs + "/out");
    run.err = readFile(outputs + "/err");
    std::remove((outputs + "/out").c_str());
    std::remove((outputs + "/err").c_str());
    rmdir(outputs.c_str());
    return run;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(Program, ClosingTheWindowExitsZeroFromAnyDirectory)
{
    // No gui.glade here: the program falls back to its data directory.
    const std::string empty = makeTemporaryDirectory();
    const ProgramRun run = runProgram(empty, "close");
    rmdir(empty.c_str());
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
}

struct Unloadable {
    const char* fixture;
    const char* reason;
};

// The program ended with status 1 and one line of ours that names the file
// and says why.
void expectOneLineAndStatusOne(const ProgramRun& run, const std::string& reason)
{
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> errorLines = lines(run.err);
    ASSERT_EQ(errorLines.size(), 1u) << run.err;
    EXPECT_EQ(errorLines[0].rfind("cnp-gui: cannot load gui.glade: ", 0), 0u) << run.err;
    EXPECT_TRUE(contains(errorLines[0], reason)) << run.err;
}

TEST(Program, UnloadableInterfaceFileIsOneLineAndStatusOne)
{
    const std::vector<Unloadable> cases{
        {"malformed", "Error on line"},
        {"gtk3", "3.0"},
    };
    for (const Unloadable& unloadable : cases) {
        SCOPED_TRACE(unloadable.fixture);
        const ProgramRun run = runProgram(std::string(CNP_GUI_FIXTURES) + "/" + unloadable.fixture,
                                   "close");
        expectOneLineAndStatusOne(run, unloadable.reason);
    }
}

// GTK 2's builder builds whatever it read from a file cut short, and a
// file without the window "main" fails only at the lookups, with a cascade
// of toolkit messages. Both are found before anything is looked up.
TEST(Program, AWindowFileCutShortOrWithoutMainIsOneLineAndStatusOne)
{
    const std::string generated = CNP_GUI_GENERATED_FIXTURES;
    const std::string fixtures = CNP_GUI_FIXTURES;
    const std::vector<Unloadable> cases{
        {"cut-at-half", "Document ended unexpectedly"},
        {"cut-before-main", "Document ended unexpectedly"},
        {"other-program", "declares no window \"main\""},
        {"main-not-a-window", "\"main\" is not a window"},
    };
    for (const Unloadable& unloadable : cases) {
        SCOPED_TRACE(unloadable.fixture);
        const std::string directory =
            (std::string(unloadable.fixture).rfind("cut-", 0) == 0 ? generated : fixtures) +
            "/" + unloadable.fixture;
        const ProgramRun run = runProgram(directory, "close");
        expectOneLineAndStatusOne(run, unloadable.reason);
    }
}

TEST(Program, AMissingLabelIsLoggedAndTheRestOfTheWindowWorks)
{
    const ProgramRun run = runProgram(CNP_GUI_MISSING_LABEL_FIXTURE, "validate:1750305120458");
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.err, "CRITICAL")) << run.err;
    EXPECT_TRUE(contains(run.err, "Gtk::Builder::get_widget(): dynamic_cast<> failed.")) << run.err;
    EXPECT_EQ(lines(run.out), (std::vector<std::string>{
                                  "label10=1750305120458",
                                  "label12=<span foreground=\"#0000FF\">Masculin</span>",
                                  "label14=05 Martie 1975",
                                  "label16 missing",
                                  "label18=045",
                                  "label20=<span foreground=\"#00FF00\">CNP valid!</span>",
                              }));
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests) && !probe::holdDisplay())
        return 1;
    return RUN_ALL_TESTS();
}
