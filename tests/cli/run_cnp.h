// Runs the built `cnp` program as a user would, with a given standard input,
// and captures what it writes and its exit status.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct CommandRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit
};

// Seconds after which a run counts as hung and is killed.
inline constexpr unsigned hangSeconds = 30;

// Standard output goes to `outputPath` when one is given, e.g. /dev/full.
// `memoryLimit`, when not 0, caps the program's address space in bytes.
CommandRun runCnp(const std::vector<std::string>& arguments, const std::string& input = "",
                  const std::string& outputPath = "", std::size_t memoryLimit = 0);

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string readWhole(const std::string& path);
// The path of a file in tests/cli/fixtures.
std::string fixture(const std::string& name);

// A fresh directory for files that a test hands to the program.
std::string scratchDirectory();
std::string writeFile(const std::string& name, const std::string& content);

// What a Python script prints, run by the python3 the build found
// (CNP_PYTHON) with `arguments` (shell words, e.g. a file's path) and
// bounded to a minute; a script that fails fails the test.
std::string pythonOutput(const std::string& script, const std::string& arguments);
// The table that pandas reads from an annotated file with `readOptions`
// (the keyword arguments of read_csv), as JSON: its columns, the type of
// cnp_valid and every row.
nlohmann::json pandasTable(const std::string& path, const std::string& readOptions);

// One run of the program and what it must do: its exact standard output
// and exit status, and a part of what it writes to standard error.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;  // standard input
    std::string out;    // exact standard output
    std::string err;    // a part of standard error; empty: nothing written
    int status;
};

// Runs the case and reports every difference under the case's name.
void expectRun(const CommandCase& c);

struct ShellRun {
    int status = -1;  // cnp's exit status, which the command echoes last
    std::string out;
    std::string err;
};

// Runs a shell command in which $CNP is the program, bounded by `timeout`.
ShellRun runShellOutput(const std::string& command);
// The same, for a command whose only output is cnp's exit status.
ShellRun runShell(const std::string& command);
