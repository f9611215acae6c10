#include "inputs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "rules.h"

#include "messages.h"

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

bool severalInputs(const std::vector<std::string>& arguments)
{
    std::size_t inputs = 0;
    for (const std::string& argument : arguments)
        inputs += kindOf(argument) != InputKind::text;
    return inputs > 1;
}

int openFile(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// Reading a directory fails only at the first read, and not on every file
// system, so it is caught before.
InputError readableError(int fd, struct stat& atStart)
{
    if (fstat(fd, &atStart) != 0)
        return InputError::fromSystem(errno);
    return S_ISDIR(atStart.st_mode) ? InputError::fromSystem(EISDIR) : InputError();
}

// A file cut shorter while it is read ends early without an error from
// read(); its last line may be a fragment. Files of /proc report a size of
// 0 throughout, so only a size that went down counts.
InputError shrinkError(int fd, const struct stat& atStart)
{
    struct stat atEnd {};
    if (fstat(fd, &atEnd) != 0)
        return InputError::fromSystem(errno);
    const bool shrank = S_ISREG(atEnd.st_mode) && atEnd.st_size < atStart.st_size;
    return shrank ? InputError::truncatedWhileRead() : InputError();
}

std::string inputName(const std::string& argument)
{
    return argument == "-" ? "standard input" : argument;
}

void reportInputError(std::ostream& errors, const std::string& argument, const InputError& error,
                      Progress* progress)
{
    reportError(errors, inputName(argument) + ": " + error.reason(), progress);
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

}  // namespace cli
