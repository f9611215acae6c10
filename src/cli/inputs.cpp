#include "inputs.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tables.h"

namespace cli {
namespace {

bool onlyDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

bool exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

void report(std::ostream& errors, const std::string& name, int error)
{
    errors << "cnp: " << name << ": " << std::strerror(error) << '\n';
}

// Reads one file or standard input; returns 0 or the errno that stopped it.
int readInput(int fd, const LineHandler& onText)
{
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        return EISDIR;
    return readLines(fd, onText);
}

int readFile(const std::string& path, const LineHandler& onText)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = readInput(fd, onText);
    close(fd);
    return error;
}

}  // namespace

InputKind kindOf(const std::string& argument)
{
    if (argument == "-")
        return InputKind::standardInput;
    if (onlyDigits(argument))
        return InputKind::text;
    if (exists(argument))
        return InputKind::file;
    if (argument.size() == cnp::length && argument.find('/') == std::string::npos)
        return InputKind::text;
    return InputKind::file;
}

bool forEachText(const std::vector<std::string>& arguments, const LineHandler& onText,
                 std::ostream& errors)
{
    if (arguments.empty()) {
        const int error = readInput(STDIN_FILENO, onText);
        if (error != 0)
            report(errors, "standard input", error);
        return error == 0;
    }
    bool allRead = true;
    for (const std::string& argument : arguments) {
        int error = 0;
        switch (kindOf(argument)) {
        case InputKind::standardInput:
            error = readInput(STDIN_FILENO, onText);
            break;
        case InputKind::text:
            onText(argument);
            break;
        case InputKind::file:
            error = readFile(argument, onText);
            break;
        }
        if (error != 0) {
            report(errors, argument == "-" ? "standard input" : argument, error);
            allRead = false;
        }
    }
    return allRead;
}

}  // namespace cli
