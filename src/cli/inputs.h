// The texts that validate and decode judge. Each argument is one of:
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
#include <type_traits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "lines.h"
#include "messages.h"
#include "progress.h"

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
// The name of an input in messages: "standard input" for "-".
std::string inputName(const std::string& argument);
// "cnp: NAME: REASON" on the error stream, the progress line erased first.
void reportInputError(std::ostream& errors, const std::string& argument, int error,
                      Progress* progress = nullptr);

// "cnp: NAME: ..." on the error stream for an input read as something it
// is not, with what to do about it.
void reportMisreading(std::ostream& errors, const std::string& argument, Misreading misreading,
                      Progress* progress);

// Reads a descriptor to its end through `reader` (a splitter with feed and
// finish), telling the user when its start shows that it is read as
// something it is not. Returns 0 or the error that ended the input.
template <typename Reader>
int readInput(const std::string& argument, int fd, Reader& reader, std::ostream& errors, Progress* progress)
{
    struct stat atStart {};
    if (const int error = readableError(fd, atStart))
        return error;
    if (progress)
        progress->startInput(S_ISREG(atStart.st_mode) ? static_cast<std::uint64_t>(atStart.st_size) : 0);
    // A line without an end (/dev/zero, say) is gathered until memory runs
    // out: an error of that input, which frees what it held.
    try {
        const MisreadingHandler misread = [&](Misreading misreading) {
            reportMisreading(errors, argument, misreading, progress);
        };
        if (const int error = readBlocks(fd, reader, progress, misread))
            return error;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return shrinkError(fd, atStart);
}

// Looks at the first lines of an input given without --column for a table
// of CNPs, whose records would each be judged whole: a header line of
// several fields apart by , ; tab or |, one of them named like a CNP column
// ("CNP", "Cod numeric personal", "CNP client"), and a row below it with
// digits in that column. Exports put a title or two above the header.
class TableLook {
public:
    // Takes the next line; once the table is seen, the advice for it, once:
    // "use --column CNP", with "--skip-rows N" when N lines are above the header.
    std::optional<std::string> next(std::string_view line);

    // Takes a line too long to look at.
    void skip() { ++lines; }

private:
    struct Header {
        std::string column;
        std::size_t index;
        char delimiter;
        std::uint64_t linesAbove;
    };
    static constexpr std::uint64_t headerLines = 10;  // where the header may be
    static constexpr std::uint64_t rowLines = 20;     // where its first CNP may be
    std::optional<Header> header;
    std::uint64_t lines = 0;
};

// "cnp: NAME: this looks like a table; ADVICE".
void reportTable(std::ostream& errors, const std::string& argument, const std::string& advice,
                 Progress* progress);

// Passes the lines of one input on, and tells the user once when they make
// a table (see TableLook).
template <typename Handler>
class TableHint {
public:
    TableHint(Handler& lineHandler, const std::string& inputArgument, std::ostream& errorStream,
              Progress* progressLine)
        : handler(lineHandler), argument(inputArgument), errors(errorStream), progress(progressLine)
    {
    }

    template <typename Text>
    auto operator()(const Text& text) -> decltype(std::declval<Handler&>()(text))
    {
        if constexpr (std::is_same_v<Text, std::string_view>) {
            if (const std::optional<std::string> advice = look.next(text))
                reportTable(errors, argument, *advice, progress);
        } else {
            look.skip();
        }
        return handler(text);
    }

private:
    Handler& handler;
    const std::string& argument;
    std::ostream& errors;
    Progress* progress;
    TableLook look;
};

template <typename Handler>
int readLineInput(const std::string& argument, int fd, Handler& onText, std::ostream& errors,
                  Progress* progress)
{
    BasicLineSplitter<Handler> splitter(onText);
    return readInput(argument, fd, splitter, errors, progress);
}

// The lines of one input, looked at for the header of a table first.
template <typename Handler>
int readLinesOf(const std::string& argument, int fd, Handler& onText, std::ostream& errors,
                Progress* progress)
{
    TableHint<Handler> hinted(onText, argument, errors, progress);
    return readLineInput(argument, fd, hinted, errors, progress);
}

template <typename Handler>
int readArgument(const std::string& argument, int standardInput, Handler& onText, std::ostream& errors,
                 Progress* progress)
{
    switch (kindOf(argument)) {
    case InputKind::standardInput:
        return readLinesOf(argument, standardInput, onText, errors, progress);
    case InputKind::text:
        onText(std::string_view(argument));
        return 0;
    case InputKind::file:
        break;
    }
    const int fd = openFile(argument);
    if (fd < 0)
        return errno;
    const int error = readLinesOf(argument, fd, onText, errors, progress);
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
        const int error = readLinesOf("-", standardInput, onText, errors, progress);
        if (error != 0)
            reportInputError(errors, "-", error, progress);
        return error == 0;
    }
    bool allRead = true;
    for (const std::string& argument : arguments) {
        const int error = readArgument(argument, standardInput, onText, errors, progress);
        if (error != 0) {
            reportInputError(errors, argument, error, progress);
            allRead = false;
        }
    }
    return allRead;
}

}  // namespace cli
