// The blocks of one input, pushed by the caller, handed to a reader as cnp
// hands it the blocks of a file it reads (cli::readBlocks): a spreadsheet's
// own file, told by its first bytes, is refused; an input that starts with
// a UTF-16 byte-order mark reaches the reader as UTF-8; a UTF-8 byte-order
// mark is skipped. The page and the package get their blocks from a File
// or a Uint8Array instead of a descriptor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lines.h"
#include "utf16.h"

namespace web {

template <typename Reader>
class InputFeeder {
public:
    explicit InputFeeder(Reader& reader) : withoutMark(reader) {}

    // False once the input is refused: the caller need not feed the rest.
    bool feed(std::string_view block)
    {
        if (decided) {
            pass(block);
            return !refused;
        }
        start.append(block);
        if (start.size() < sniffed)
            return true;
        passStart();
        return !refused;
    }

    // Why the input was refused: 0 while it is not, cli::spreadsheetFile,
    // or the errno of a UTF-16 converter that cannot be made.
    int refusal() const { return error; }

    // Ends the input: 0, or why it was refused.
    int finish()
    {
        if (!decided)
            passStart();
        if (error != 0)
            return error;
        if (fromUtf16)
            fromUtf16->finish();
        else
            withoutMark.finish();
        return 0;
    }

private:
    // The bytes cnp reads before it tells a spreadsheet's file.
    static constexpr std::size_t sniffed = 8;

    void passStart()
    {
        decided = true;
        if (cli::detail::startsAsSpreadsheet(start)) {
            refused = true;
            error = cli::spreadsheetFile;
            return;
        }
        if (const std::optional<cli::Utf16Order> order = cli::utf16OrderOf(start)) {
            fromUtf16.emplace(withoutMark, *order);
            error = fromUtf16->openError();
            refused = error != 0;
        }
        pass(start);
        std::string().swap(start);
    }

    void pass(std::string_view block)
    {
        if (refused || block.empty())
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
    bool refused = false;
    int error = 0;
};

}  // namespace web
