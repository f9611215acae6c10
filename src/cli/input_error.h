// What keeps an input from being read, or from being read whole: one type
// for every such error, whether the system reported it (an errno value) or
// the program found it.
#pragma once

#include <string>

namespace cli {

class InputError {
public:
    enum class Kind {
        none,
        system,     // a call on the input failed; systemError() holds its errno
        workbook,   // a workbook's own file (xlsx, ods, xls) where lines of text are read
        truncated,  // a regular file grew shorter while it was read: its end was lost
    };

    // No error.
    InputError() = default;

    static InputError fromSystem(int errorNumber) { return InputError(Kind::system, errorNumber); }
    static InputError workbookAsLines() { return InputError(Kind::workbook, 0); }
    static InputError truncatedWhileRead() { return InputError(Kind::truncated, 0); }

    explicit operator bool() const { return what != Kind::none; }
    Kind kind() const { return what; }
    // The errno of a system error, 0 for any other.
    int systemError() const { return number; }

    // What is wrong with the input, as a message says it after its name.
    std::string reason() const;

private:
    InputError(Kind kind, int errorNumber) : what(kind), number(errorNumber) {}

    Kind what = Kind::none;
    int number = 0;
};

}  // namespace cli
