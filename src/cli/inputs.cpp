#include "inputs.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#include "rules.h"

#include "columns.h"
#include "delimited.h"
#include "messages.h"
#include "separators.h"

namespace cli {
namespace {

bool onlyDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// What a CNP looks like when mistyped: 13 characters (UTF-8), most of them
// ASCII digits, and nothing a file name has but a CNP never does, a dot or
// a slash. "18001O1221144" is one; "raport_01.csv" is a file name.
bool looksLikeCnp(const std::string& text)
{
    std::size_t characters = 0;
    std::size_t digits = 0;
    for (char c : text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        digits += c >= '0' && c <= '9';
        if (c == '.' || c == '/')
            return false;
    }
    return characters == cnp::length && 2 * digits > cnp::length;
}

bool exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// A field that holds a CNP, perhaps spaced, one digit short or long, or
// with one character mistyped: without its separators, 12 to 14 characters
// all digits but one at most. A number with a unit ("21474836480 kB", as
// /proc/self/status has under a "Name: cnp" line) is none.
bool holdsCnpDigits(std::string_view field)
{
    const std::string compacted = cli::compacted(field);
    std::size_t digits = 0;
    for (char c : compacted)
        digits += c >= '0' && c <= '9';
    return compacted.size() >= cnp::length - 1 && compacted.size() <= cnp::length + 1 &&
           digits + 1 >= compacted.size();
}

// Shells take such a name as one word without quotes.
bool plainWord(const std::string& text)
{
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return !text.empty();
}

// The name as a shell word: in single quotes unless it needs none.
std::string shellWord(const std::string& text)
{
    if (plainWord(text))
        return text;
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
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
    if (looksLikeCnp(argument))
        return InputKind::text;
    return InputKind::file;
}

int openFile(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// Reading a directory fails only at the first read, and not on every file
// system, so it is caught before.
int readableError(int fd, struct stat& atStart)
{
    if (fstat(fd, &atStart) != 0)
        return errno;
    return S_ISDIR(atStart.st_mode) ? EISDIR : 0;
}

// A file cut shorter while it is read ends early without an error from
// read(); its last line may be a fragment. Files of /proc report a size of
// 0 throughout, so only a size that went down counts.
int shrinkError(int fd, const struct stat& atStart)
{
    struct stat atEnd {};
    if (fstat(fd, &atEnd) != 0)
        return errno;
    const bool shrank = S_ISREG(atEnd.st_mode) && atEnd.st_size < atStart.st_size;
    return shrank ? truncatedWhileRead : 0;
}

std::optional<std::string> TableLook::next(std::string_view line)
{
    const std::uint64_t number = ++lines;
    if (number > rowLines)
        return std::nullopt;
    if (header) {
        const std::vector<std::string> fields = fieldsOf(line, header->delimiter);
        if (header->index < fields.size() && holdsCnpDigits(fields[header->index])) {
            const std::string skip =
                header->linesAbove == 0 ? "" : " --skip-rows " + std::to_string(header->linesAbove);
            lines = rowLines;
            return "use --column " + shellWord(header->column) + skip;
        }
    }
    // A line that is not the row sought may be the header itself.
    if (number > headerLines)
        return std::nullopt;
    const char delimiter = detectDelimiter(line);
    const std::vector<std::string> fields = fieldsOf(line, delimiter);
    for (std::size_t i = 0; fields.size() > 1 && i < fields.size(); ++i)
        if (namedLikeCnpColumn(fields[i]))
            header = Header{fields[i], i, delimiter, number - 1};
    return std::nullopt;
}

void reportTable(std::ostream& errors, const std::string& argument, const std::string& advice,
                 Progress* progress)
{
    reportError(errors, inputName(argument) + ": this looks like a table; " + advice, progress);
}

void reportMisreading(std::ostream& errors, const std::string& argument, Misreading misreading,
                      Progress* progress)
{
    const bool bigEndian = misreading == Misreading::utf16BigEndian;
    switch (misreading) {
    case Misreading::none:
        return;
    case Misreading::utf16LittleEndian:
    case Misreading::utf16BigEndian:
        reportAbout(errors, inputName(argument),
                    std::string("this looks like UTF-16 without a byte-order mark, read here as bytes; "
                                "convert it to UTF-8 first: iconv -f ") +
                        (bigEndian ? "UTF-16BE" : "UTF-16LE") + " -t UTF-8",
                    progress);
        return;
    case Misreading::carriageReturnLineEnds:
        reportAbout(errors, inputName(argument),
                    "its lines end with a CR alone (as in old Mac files), which ends no line here, so it "
                    "is read as one line; convert its line ends first: tr '\\r' '\\n'",
                    progress);
        return;
    }
}

std::string inputName(const std::string& argument)
{
    return argument == "-" ? "standard input" : argument;
}

void reportInputError(std::ostream& errors, const std::string& argument, int error,
                      Progress* progress)
{
    const char* const reason =
        error == truncatedWhileRead ? "file truncated while being read"
        : error == spreadsheetFile  ? "a workbook (xlsx, ods or xls), not lines of text: read its sheet with --column NAME|N"
                                    : std::strerror(error);
    reportError(errors, inputName(argument) + ": " + reason, progress);
}

}  // namespace cli
