#include "inputs.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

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

int openFile(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// Reading a directory fails only at the first read, and not on every file
// system, so it is caught before.
int readableError(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? EISDIR : 0;
}

void reportInputError(std::ostream& errors, const std::string& argument, int error)
{
    const std::string name = argument == "-" ? "standard input" : argument;
    errors << "cnp: " << name << ": " << std::strerror(error) << '\n';
}

}  // namespace cli
