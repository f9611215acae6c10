#include "run_cnp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string fixture(const std::string& name)
{
    return std::string(CNP_CLI_FIXTURES) + "/" + name;
}

namespace {

// A directory of its own for each test process, removed when the process
// ends. Children of the tests leave with _exit, so only the process that
// made the directory removes it.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = "/tmp/cnp-cli-test-XXXXXX";
        path = mkdtemp(pattern.data());
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

std::string scratchDirectory()
{
    static const ScratchDirectory directory;
    return directory.path;
}

std::string writeFile(const std::string& name, const std::string& content)
{
    const std::string path = scratchDirectory() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

CommandRun runCnp(const std::vector<std::string>& arguments, const std::string& input,
                  const std::string& outputPath, std::size_t memoryLimit)
{
    const std::string in = writeFile("stdin", input);
    const std::string out = outputPath.empty() ? scratchDirectory() + "/stdout" : outputPath;
    const std::string err = scratchDirectory() + "/stderr";
    const pid_t child = fork();
    if (child == 0) {
        const int inFd = open(in.c_str(), O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(inFd, STDIN_FILENO);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // An alarm survives exec: a program that hangs is killed, and the
        // test fails instead of hanging too.
        alarm(hangSeconds);
        if (memoryLimit != 0) {
            const rlimit limit{memoryLimit, memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(CNP_PROGRAM)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(CNP_PROGRAM, argv.data());
        _exit(127);
    }
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    CommandRun run;
    run.out = outputPath.empty() ? readWhole(out) : "";
    run.err = readWhole(err);
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return run;
}

void expectRun(const CommandCase& c)
{
    const CommandRun run = runCnp(c.arguments, c.input);
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    if (c.err.empty())
        EXPECT_EQ(run.err, "") << c.name;
    else
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << ": " << run.err;
}
