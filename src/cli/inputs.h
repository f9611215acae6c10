// The inputs of validate and decode, as the arguments name them, each read
// to its end as lines. Each argument is one of:
//   "-"                      standard input, one CNP per line;
//   only ASCII digits        a CNP itself, whatever its length;
//   an existing path         a file, one CNP per line;
//   a CNP-like text          a CNP itself (a mistyped one, say): 13
//                            characters, most of them digits, without a
//                            "." or "/";
//   anything else            a file, which is then reported missing.
// No argument at all means standard input.
#pragma once

#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "blocks.h"
#include "input_error.h"
#include "input_start.h"
#include "lines.h"
#include "progress.h"
#include "record.h"
#include "table_hint.h"

namespace cli {

enum class InputKind { standardInput, text, file };

InputKind kindOf(const std::string& argument);

// Whether the arguments name more than one input to read (files and "-";
// none is standard input), so that each record names its input.
bool severalInputs(const std::vector<std::string>& arguments);

// Opens a file for reading: the descriptor, or -1 with errno set.
int openFile(const std::string& path);
// None when the descriptor can be read line by line, else why not (EISDIR
// for a directory); `atStart` receives the file's state.
InputError readableError(int fd, struct stat& atStart);
// InputError::truncatedWhileRead when a regular file is now shorter than
// it was at the start: its end was lost while it was read. Else none, or
// the error of fstat.
InputError shrinkError(int fd, const struct stat& atStart);

// The name of an input in messages: "standard input" for "-".
std::string inputName(const std::string& argument);
// "cnp: NAME: REASON" on the error stream, the progress line erased first.
void reportInputError(std::ostream& errors, const std::string& argument, const InputError& error,
                      Progress* progress = nullptr);
// "cnp: NAME: ..." on the error stream for an input read as something it
// is not, with what to do about it.
void reportMisreading(std::ostream& errors, const std::string& argument, Misreading misreading,
                      Progress* progress);

// Reads a descriptor to its end through `reader` (a splitter with feed and
// finish), telling the user when its start shows that it is read as
// something it is not. Returns the error that ended the input, if any.
template <typename Reader>
InputError readInput(const std::string& argument, int fd, Reader& reader, std::ostream& errors,
                     Progress* progress)
{
    struct stat atStart {};
    if (const InputError error = readableError(fd, atStart))
        return error;
    if (progress)
        progress->startInput(S_ISREG(atStart.st_mode) ? static_cast<std::uint64_t>(atStart.st_size) : 0);
    // A line without an end (/dev/zero, say) is gathered until memory runs
    // out: an error of that input, which frees what it held.
    try {
        const MisreadingHandler misread = [&](Misreading misreading) {
            reportMisreading(errors, argument, misreading, progress);
        };
        if (const InputError error = readBlocks(fd, reader, progress, misread))
            return error;
    } catch (const std::bad_alloc&) {
        return InputError::fromSystem(ENOMEM);
    }
    return shrinkError(fd, atStart);
}

// Reads a descriptor to its end, passing on every line.
template <typename Handler>
InputError readLines(int fd, Handler& handler, Progress* progress = nullptr)
{
    BasicLineSplitter<Handler> splitter(handler);
    return readBlocks(fd, splitter, progress);
}

// The lines of one input, looked at for the header of a table first.
template <typename Handler>
InputError readLinesOf(const std::string& argument, int fd, Handler& onText, std::ostream& errors,
                       Progress* progress)
{
    TableHint<Handler> hinted(onText, argument, errors, progress);
    BasicLineSplitter<TableHint<Handler>> splitter(hinted);
    return readInput(argument, fd, splitter, errors, progress);
}

template <typename Handler>
InputError readArgument(const std::string& argument, int standardInput, Handler& onText,
                        std::ostream& errors, Progress* progress)
{
    switch (kindOf(argument)) {
    case InputKind::standardInput:
        return readLinesOf(argument, standardInput, onText, errors, progress);
    case InputKind::text:
        onText(std::string_view(argument));
        return {};
    case InputKind::file:
        break;
    }
    const int fd = openFile(argument);
    if (fd < 0)
        return InputError::fromSystem(errno);
    const InputError error = readLinesOf(argument, fd, onText, errors, progress);
    close(fd);
    return error;
}

// Passes every text of the arguments, in order, to `onText`. An input that
// cannot be read is reported on `errors` and skipped; the others are still
// read. Returns false when any input could not be read. "-" reads the
// descriptor `standardInput`.
template <typename Handler>
bool forEachText(const std::vector<std::string>& arguments, int standardInput, Handler& onText,
                 std::ostream& errors, Progress* progress = nullptr)
{
    if (arguments.empty()) {
        const InputError error = readLinesOf("-", standardInput, onText, errors, progress);
        if (error)
            reportInputError(errors, "-", error, progress);
        return !error;
    }
    bool allRead = true;
    for (const std::string& argument : arguments) {
        if (const InputError error = readArgument(argument, standardInput, onText, errors, progress)) {
            reportInputError(errors, argument, error, progress);
            allRead = false;
        }
    }
    return allRead;
}

// Every text with its line number in its input, counted from 1; a CNP given
// as an argument has none (noLine). `input` is set to the argument being
// read ("-" for standard input) before its texts, and to none for a CNP
// given as an argument.
template <typename Handler>
bool forEachNumberedText(const std::vector<std::string>& arguments, int standardInput,
                         Handler& onText, std::ostream& errors, Progress& progress,
                         std::optional<std::string_view>& input)
{
    std::uint64_t line = 0;
    auto numbered = [&](const auto& text) { onText(text, ++line); };
    if (arguments.empty()) {
        input = "-";
        return forEachText(arguments, standardInput, numbered, errors, &progress);
    }
    bool allRead = true;
    for (const std::string& argument : arguments) {
        line = 0;
        if (kindOf(argument) == InputKind::text) {
            input.reset();
            onText(std::string_view(argument), noLine);
        } else {
            input = argument;
            allRead = forEachText({argument}, standardInput, numbered, errors, &progress) && allRead;
        }
    }
    return allRead;
}

}  // namespace cli
