// Reads delimited records (CSV and its kin) as RFC 4180 writes them and as
// Python's csv module reads them: a field that starts with a quote runs to
// the matching quote, a doubled quote inside it is one quote, and delimiters
// and line ends inside it are part of the field; a quote anywhere else is an
// ordinary character. A record ends at an LF or CRLF outside quotes; a lone
// CR is an ordinary character, as in line mode. Nothing is trimmed: spaces
// around a field are part of it.
//
// Records are handed on with their bytes exactly as written, so that they
// can be written back unchanged; fields are cut from those bytes on demand.
// Input is fed in blocks and memory stays flat: only a record longer than
// what remains of a block is gathered in a growing buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One record as the reader found it.
struct DelimitedRecord {
    std::uint64_t row = 0;   // as a spreadsheet numbers it: the first record is row 1
    std::string_view bytes;  // the record as written, without its line end
    bool crlf = false;       // it ended with CRLF (or a CR at the end of the input)
    bool unclosedQuote = false;  // a quoted field was still open at the end of the input
};

namespace detail {

// Where the scan of a record stands between two bytes.
enum class ScanState { fieldStart, unquoted, quoted, quoteInQuoted };

// Scans from `at` for the LF that ends the record. Returns it, or nullptr
// when the bytes run out first; `state` then holds where the scan stopped.
inline const char* endOfRecord(const char* at, const char* end, char delimiter, ScanState& state)
{
    for (; at < end; ++at) {
        const char c = *at;
        switch (state) {
        case ScanState::fieldStart:
        case ScanState::unquoted:
            if (c == '\n')
                return at;
            if (c == delimiter)
                state = ScanState::fieldStart;
            else if (c == '"' && state == ScanState::fieldStart)
                state = ScanState::quoted;
            else
                state = ScanState::unquoted;
            break;
        case ScanState::quoted:
            if (c == '"')
                state = ScanState::quoteInQuoted;
            break;
        case ScanState::quoteInQuoted:
            if (c == '\n')
                return at;
            if (c == '"')
                state = ScanState::quoted;
            else if (c == delimiter)
                state = ScanState::fieldStart;
            else
                state = ScanState::unquoted;
            break;
        }
    }
    return nullptr;
}

inline DelimitedRecord recordOf(std::uint64_t row, std::string_view bytes, bool unclosedQuote)
{
    const bool crlf = !bytes.empty() && bytes.back() == '\r';
    if (crlf)
        bytes.remove_suffix(1);
    return DelimitedRecord{row, bytes, crlf, unclosedQuote};
}

}  // namespace detail

// Cuts a stream of blocks into records. Blocks may end anywhere.
template <typename Handler>
class BasicRecordSplitter {
public:
    BasicRecordSplitter(char recordDelimiter, Handler& recordHandler)
        : delimiter(recordDelimiter), handler(recordHandler)
    {
    }

    // Passes on every record that this block completes.
    void feed(std::string_view block)
    {
        const char* start = block.data();
        const char* const end = start + block.size();
        if (!pending.empty() || state != detail::ScanState::fieldStart) {
            const char* lineEnd = detail::endOfRecord(start, end, delimiter, state);
            if (!lineEnd) {
                pending.append(start, end);
                return;
            }
            pending.append(start, lineEnd);
            passOn(pending);
            pending.clear();
            start = lineEnd + 1;
        }
        while (start < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', end - start));
            const std::size_t lineSize = lineEnd ? static_cast<std::size_t>(lineEnd - start)
                                                 : static_cast<std::size_t>(end - start);
            // Most records hold no quote: the line is the record.
            if (!lineEnd || std::memchr(start, '"', lineSize)) {
                lineEnd = detail::endOfRecord(start, end, delimiter, state);
                if (!lineEnd)
                    break;
            }
            passOn(std::string_view(start, static_cast<std::size_t>(lineEnd - start)));
            start = lineEnd + 1;
        }
        pending.append(start, end);
    }

    // Passes on what is left at the end of the input: a last record without
    // a line end, or one whose quoted field never closed. The bytes after the
    // first line of such a record are read again as records of their own,
    // so that one stray quote does not swallow the rest of the input.
    void finish()
    {
        while (!pending.empty()) {
            if (state != detail::ScanState::quoted) {
                passOn(pending);
                break;
            }
            const std::string unclosed = std::move(pending);
            pending.clear();
            state = detail::ScanState::fieldStart;
            const std::size_t lineEnd = unclosed.find('\n');
            const std::string_view firstLine = std::string_view(unclosed).substr(0, lineEnd);
            handler(detail::recordOf(++row, firstLine, true));
            if (lineEnd != std::string::npos)
                feed(std::string_view(unclosed).substr(lineEnd + 1));
        }
        pending.clear();
        state = detail::ScanState::fieldStart;
    }

private:
    void passOn(std::string_view record)
    {
        state = detail::ScanState::fieldStart;
        handler(detail::recordOf(++row, record, false));
    }

    char delimiter;
    Handler& handler;
    std::string pending;  // start of a record that the next block continues
    detail::ScanState state = detail::ScanState::fieldStart;
    std::uint64_t row = 0;
};

// Walks the fields of one record, quotes undone. A field without doubled
// quotes is a view into the record; one with them is unquoted into
// `buffer`, valid until the next field is read.
class FieldCursor {
public:
    FieldCursor(std::string_view record, char delimiter, std::string& buffer);

    // The next field, or false when the record has no more.
    bool next(std::string_view& field);

private:
    std::string_view quotedField();
    void skipPast(std::size_t delimiterAt);

    std::string_view rest;
    char delimiter;
    bool more;
    std::string& unquoted;
};

// Every field of a record, quotes undone. An empty record has no field.
std::vector<std::string> fieldsOf(std::string_view record, char delimiter);

// Finds the field at `index` (from 0) of one record after another. A field
// with doubled quotes is unquoted into a buffer kept from record to record,
// so that no field costs an allocation.
class FieldPicker {
public:
    FieldPicker(char delimiter, std::size_t index);

    // The field, or false when the record has fewer fields; `fieldCount`
    // then holds how many it has.
    bool pick(std::string_view record, std::string_view& field, std::size_t& fieldCount);

    std::size_t column() const { return index; }

private:
    char delimiter;
    std::size_t index;
    std::string unquoted;
};

// The delimiter that a header line uses: whichever of comma, semicolon and
// tab occurs most often outside quotes; a comma when none does.
char detectDelimiter(std::string_view firstLine);

}  // namespace cli
