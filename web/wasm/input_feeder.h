// The blocks of one input, pushed by the caller, handed to a reader as cnp
// hands it the blocks of a file it reads (cli::readBlocks): a workbook's
// own file, told by its first bytes, is refused, since the module reads
// no workbook; an input that starts with a UTF-16 byte-order mark reaches
// the reader as UTF-8; a UTF-8 byte-order mark is skipped. The page and
// the package get their blocks from a File or a Uint8Array instead of a
// descriptor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "byte_order_mark.h"
#include "input_error.h"
#include "input_start.h"
#include "utf16.h"

namespace web {

// What the module says of a workbook's file, where cnp would read its
// sheet: the module has neither libzip nor libxml2 to read one with.
inline constexpr std::string_view workbookRefusal =
    "a workbook (xlsx, ods or xls), which is not read here: save its sheet as CSV (UTF-8) and check that file";

// Why an input was refused, as a message says it after the input's name.
inline std::string refusalReason(const cli::InputError& error)
{
    if (error.kind() == cli::InputError::Kind::workbook)
        return std::string(workbookRefusal);
    return error.reason();
}

template <typename Reader>
class InputFeeder {
public:
    explicit InputFeeder(Reader& reader) : withoutMark(reader) {}

    // False once the input is refused: the caller need not feed the rest.
    bool feed(std::string_view block)
    {
        if (decided) {
            pass(block);
            return !error;
        }
        start.append(block);
        if (start.size() < cli::workbookSignatureSize)
            return true;
        passStart();
        return !error;
    }

    // Why the input was refused: none while it is not, a workbook, or the
    // errno of a UTF-16 converter that cannot be made.
    const cli::InputError& refusal() const { return error; }

    // Ends the input: none, or why it was refused.
    cli::InputError finish()
    {
        if (!decided)
            passStart();
        if (error)
            return error;
        if (fromUtf16)
            fromUtf16->finish();
        else
            withoutMark.finish();
        return {};
    }

private:
    void passStart()
    {
        decided = true;
        if (cli::startsAsWorkbook(start)) {
            error = cli::InputError::workbookAsLines();
            return;
        }
        if (const std::optional<cli::Utf16Order> order = cli::utf16OrderOf(start)) {
            fromUtf16.emplace(withoutMark, *order);
            if (const int failed = fromUtf16->openError())
                error = cli::InputError::fromSystem(failed);
        }
        pass(start);
        std::string().swap(start);
    }

    void pass(std::string_view block)
    {
        if (error || block.empty())
            return;
        if (fromUtf16)
            fromUtf16->feed(block);
        else
            withoutMark.feed(block);
    }

    cli::WithoutByteOrderMark<Reader> withoutMark;
    std::optional<cli::FromUtf16<cli::WithoutByteOrderMark<Reader>>> fromUtf16;
    std::string start;  // the first bytes, until there are enough to tell
    bool decided = false;
    cli::InputError error;
};

}  // namespace web
