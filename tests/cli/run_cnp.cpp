/*
 * Test helpers that run the built cnp program, or Python and bash, and collect what they print.
 * Every file they pass around lives in one scratch directory. scratchDirectory makes it on first
 * use, and it is removed when the test process ends. runCnp reuses the fixed names stdin, stdout
 * and stderr in that directory, so its runs must go one after another. It forks, points the
 * child's standard streams at those files, bounds the child by alarm and optionally by an
 * address-space cap, then execs the program; the parent waits and reads the files back.
 * pythonOutput and the shell helpers use popen instead, each bounded by the timeout command.
 */
#include "run_cnp.h"

#include <cstdio>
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
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern sits in a
        // writable std::string.
        path = mkdtemp(pattern.data());
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of a destructor during
        // static teardown.
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

std::string scratchDirectory()
{
    // As a function-local static, the directory is made on the first call and destroyed when the
    // process that made it exits normally.
    static const ScratchDirectory directory;
    return directory.path;
}

std::string writeFile(const std::string& name, const std::string& content)
{
    const std::string path = scratchDirectory() + "/" + name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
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
        // After dup2 the program sees the three files as its standard input, output and error, and
        // exec keeps them open.
        dup2(inFd, STDIN_FILENO);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // An alarm survives exec: a program that hangs is killed, and the
        // test fails instead of hanging too.
        alarm(hangSeconds);
        // The soft and hard limits are both set to memoryLimit, so the program cannot raise its
        // own cap past it.
        if (memoryLimit != 0) {
            const rlimit limit{memoryLimit, memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        // argv[0] is the program's path, followed by the arguments and the terminating null
        // pointer that execv needs; the const_cast only satisfies execv's signature.
        std::vector<char*> argv{const_cast<char*>(CNP_PROGRAM)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(CNP_PROGRAM, argv.data());
        // This line is reached only when execv fails; _exit skips static destructors, so the child
        // does not remove the parent's scratch directory.
        _exit(127);
    }
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    CommandRun run;
    // When output went to outputPath, for example /dev/full, it is not read back and out stays
    // empty.
    run.out = outputPath.empty() ? readWhole(out) : "";
    run.err = readWhole(err);
    // A program killed by a signal, such as SIGALRM from the alarm, gives -1; one that exits with
    // 3 gives 3.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return run;
}

void expectRun(const CommandCase& c)
{
    const CommandRun run = runCnp(c.arguments, c.input);
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    // An empty expected err means standard error must be empty; otherwise it need only contain
    // c.err somewhere.
    if (c.err.empty())
        EXPECT_EQ(run.err, "") << c.name;
    else
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << ": " << run.err;
}

std::string pythonOutput(const std::string& script, const std::string& arguments)
{
    const std::string scriptPath = writeFile("check.py", script);
    // The command line goes through the shell, so `arguments` is split into words there; timeout
    // stops the interpreter after 60 seconds.
    FILE* python = popen(("timeout 60 " CNP_PYTHON " " + scriptPath + " " + arguments).c_str(), "r");
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, python)) > 0;)
        output.append(buffer, got);
    // pclose returns the interpreter's wait status, which is 0 only when it exited normally with
    // status 0.
    EXPECT_EQ(pclose(python), 0) << script;
    return output;
}

nlohmann::json pandasTable(const std::string& path, const std::string& readOptions)
{
    // The script prints one JSON object; astype(object) with where turns missing cells into None,
    // which json.dumps writes as null.
    const std::string script =
        "import json, sys\n"
        "import pandas as pd\n"
        "frame = pd.read_csv(sys.argv[1], " + readOptions + ")\n"
        "print(json.dumps({'columns': list(frame.columns), 'valid_type': str(frame['cnp_valid'].dtype),\n"
        "                  'rows': frame.astype(object).where(frame.notna(), None).values.tolist()}))\n";
    return nlohmann::json::parse(pythonOutput(script, path));
}

ShellRun runShellOutput(const std::string& command)
{
    const std::string errPath = scratchDirectory() + "/shell-stderr";
    // bash -c receives the command inside single quotes, with CNP set in its environment to the
    // program's path; standard error goes to a file, and only standard output comes back through
    // the pipe.
    const std::string line = "CNP=" + std::string(CNP_PROGRAM) + " timeout -s KILL 20 bash -c '" +
                             command + "' 2>" + errPath;
    FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    char buffer[256];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    pclose(pipe);
    ShellRun run;
    run.out = out;
    std::FILE* err = std::fopen(errPath.c_str(), "r");
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, err)) > 0;)
        run.err.append(buffer, got);
    std::fclose(err);
    return run;
}

ShellRun runShell(const std::string& command)
{
    ShellRun run = runShellOutput(command);
    if (!run.out.empty())
        run.status = std::stoi(run.out);
    return run;
}
