// Runs the built `cnp` program as a user would, with a given standard input,
// and captures what it writes and its exit status.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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
