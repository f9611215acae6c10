// The texts that validate and decode judge. Each argument is one of:
//   "-"                      standard input, one CNP per line;
//   only ASCII digits        a CNP itself, whatever its length;
//   an existing path         a file, one CNP per line;
//   13 bytes without a "/"   a CNP itself (a mistyped one, say);
//   anything else            a file, which is then reported missing.
// No argument at all means standard input.
#pragma once

#include <cerrno>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "lines.h"

namespace cli {

enum class InputKind { standardInput, text, file };

InputKind kindOf(const std::string& argument);

// An input error of our own, beside the errno values.
inline constexpr int truncatedWhileRead = -1;

// Opens a file for reading: the descriptor, or -1 with errno set.
int openFile(const std::string& path);
// 0 when the descriptor can be read line by line, else the errno why not
// (EISDIR for a directory); `atStart` receives the file's state.
int readableError(int fd, struct stat& atStart);
// truncatedWhileRead when a regular file is now shorter than it was at the
// start: its end was lost while it was read. Else 0, or the errno of fstat.
int shrinkError(int fd, const struct stat& atStart);
// "cnp: NAME: REASON" on the error stream.
void reportInputError(std::ostream& errors, const std::string& argument, int error);

template <typename Handler>
int readInput(int fd, Handler& onText)
{
    struct stat atStart {};
    if (const int error = readableError(fd, atStart))
        return error;
    // A line without an end (/dev/zero, say) is gathered until memory runs
    // out: an error of that input, which frees what it held.
    try {
        if (const int error = readLines(fd, onText))
            return error;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return shrinkError(fd, atStart);
}

template <typename Handler>
int readArgument(const std::string& argument, int standardInput, Handler& onText)
{
    switch (kindOf(argument)) {
    case InputKind::standardInput:
        return readInput(standardInput, onText);
    case InputKind::text:
        onText(std::string_view(argument));
        return 0;
    case InputKind::file:
        break;
    }
    const int fd = openFile(argument);
    if (fd < 0)
        return errno;
    const int error = readInput(fd, onText);
    close(fd);
    return error;
}

// Passes every text of the arguments, in order, to `onText`. An input that
// cannot be read is reported on `errors` and skipped; the others are still
// read. Returns false when any input could not be read. "-" reads the
// descriptor `standardInput`.
template <typename Handler>
bool forEachText(const std::vector<std::string>& arguments, int standardInput, Handler& onText,
                 std::ostream& errors)
{
    if (arguments.empty()) {
        const int error = readInput(standardInput, onText);
        if (error != 0)
            reportInputError(errors, "-", error);
        return error == 0;
    }
    bool allRead = true;
    for (const std::string& argument : arguments) {
        const int error = readArgument(argument, standardInput, onText);
        if (error != 0) {
            reportInputError(errors, argument, error);
            allRead = false;
        }
    }
    return allRead;
}

}  // namespace cli
