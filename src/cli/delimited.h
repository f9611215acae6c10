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
// Input is fed in blocks and memory stays flat: a record that a block does
// not hold whole is gathered, up to recordBound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lines.h"

namespace cli {

// The longest record kept whole in memory, its line end not counted. A
// record may be longer only on one line of its own; see BasicRecordSplitter.
inline constexpr std::size_t recordBound = 1024 * 1024;

// A record longer than recordBound comes in parts: its start (the first
// bytes), then middle parts, then its end (possibly empty, with the line
// end); the row is the same in each.
enum class RecordPart { whole, start, middle, end };

struct SheetRecord;  // sheet_columns.h

// One record as the reader found it.
struct DelimitedRecord {
    std::uint64_t row = 0;   // as a spreadsheet numbers it: the first record is row 1
    std::string_view bytes;  // the record as written, without its line end
    bool crlf = false;       // it ended with CRLF (or a CR at the end of the input)
    bool unclosedQuote = false;  // a quoted field was still open; bytes are its first line
    RecordPart part = RecordPart::whole;
    // The row of a workbook's sheet that the record was made of; null for text.
    const SheetRecord* sheet = nullptr;
};

namespace detail {

// Where the scan of a record stands between two bytes.
enum class ScanState { fieldStart, unquoted, quoted, quoteInQuoted };

// The state after the bytes [at, end), none of them a line end.
inline ScanState scanned(const char* at, const char* end, char delimiter, ScanState state)
{
    for (; at < end; ++at) {
        const char c = *at;
        switch (state) {
        case ScanState::fieldStart:
        case ScanState::unquoted:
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
            if (c == '"')
                state = ScanState::quoted;
            else if (c == delimiter)
                state = ScanState::fieldStart;
            else
                state = ScanState::unquoted;
            break;
        }
    }
    return state;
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
//
// Time stays linear and memory bounded whatever the input. A quoted field
// may hold line ends while its record stays within recordBound. A record
// whose quote is still open at the end of the input, or when it passes
// recordBound, was not closed: its first line is passed on as the record
// (unclosedQuote), and each line after that first line is read again as a
// record of its own, since none of them closes a quote (it would have
// closed this record's). Each byte is so scanned at most twice. A single
// line longer than recordBound is passed on in parts, and ends at its line
// end whatever quotes it holds.
template <typename Handler>
class BasicRecordSplitter {
public:
    // Rows are numbered after `rowsBefore`, the lines skipped above the first.
    BasicRecordSplitter(char recordDelimiter, Handler& recordHandler, std::uint64_t rowsBefore = 0)
        : delimiter(recordDelimiter), handler(recordHandler), row(rowsBefore)
    {
    }

    // Passes on every record that this block completes.
    void feed(std::string_view block)
    {
        const char* start = block.data();
        const char* const end = start + block.size();
        while (start < end) {
            if (inLongRecord) {
                start = streamLongRecord(start, end);
                continue;
            }
            const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', end - start));
            // Most records hold no quote: the line is the record.
            if (lineEnd && pending.empty() && state == detail::ScanState::fieldStart &&
                !std::memchr(start, '"', lineEnd - start)) {
                passOn(std::string_view(start, static_cast<std::size_t>(lineEnd - start)));
                start = lineEnd + 1;
                continue;
            }
            start = gather(start, end, lineEnd);
        }
    }

    // Passes on what is left at the end of the input: a last record without
    // a line end, or one whose quoted field never closed.
    void finish()
    {
        if (inLongRecord) {
            endLongRecord(heldReturn);
        } else {
            if (state == detail::ScanState::quoted && firstLineEnd != std::string::npos)
                cutOpenRecord();
            if (!pending.empty())
                handler(detail::recordOf(++row, pending, state == detail::ScanState::quoted));
        }
        pending.clear();
        state = detail::ScanState::fieldStart;
        firstLineEnd = std::string::npos;
    }

private:
    void passOn(std::string_view record)
    {
        handler(detail::recordOf(++row, record, false));
    }

    // Takes the bytes up to the next line end (or the block's end) into the
    // record being gathered; returns where the next bytes start.
    const char* gather(const char* start, const char* end, const char* lineEnd)
    {
        const char* const segmentEnd = lineEnd ? lineEnd : end;
        const std::size_t size = static_cast<std::size_t>(segmentEnd - start);
        if (detail::gatheredLineBytes(pending, std::string_view(start, size)) > recordBound) {
            if (firstLineEnd == std::string::npos)
                return startLongRecord(start, segmentEnd, lineEnd);
            cutOpenRecord();
            return start;
        }
        state = detail::scanned(start, segmentEnd, delimiter, state);
        if (!lineEnd) {
            pending.append(start, segmentEnd);
            return end;
        }
        if (state != detail::ScanState::quoted) {
            if (pending.empty()) {
                passOn(std::string_view(start, size));
            } else {
                pending.append(start, segmentEnd);
                passOn(pending);
                pending.clear();
            }
            state = detail::ScanState::fieldStart;
            firstLineEnd = std::string::npos;
            return lineEnd + 1;
        }
        pending.append(start, segmentEnd);
        if (firstLineEnd == std::string::npos)
            firstLineEnd = pending.size();
        pending += '\n';
        return lineEnd + 1;
    }

    // The record's quote was not closed: its first line is the record, the
    // other whole lines are records of their own, and the line not yet
    // complete starts the next record.
    void cutOpenRecord()
    {
        cut.swap(pending);
        pending.clear();
        const std::string_view bytes(cut);
        handler(detail::recordOf(++row, bytes.substr(0, firstLineEnd), true));
        std::size_t at = firstLineEnd + 1;
        for (std::size_t lineEnd; (lineEnd = bytes.find('\n', at)) != std::string_view::npos;
             at = lineEnd + 1) {
            const std::string_view line = bytes.substr(at, lineEnd - at);
            const detail::ScanState after = detail::scanned(
                line.data(), line.data() + line.size(), delimiter, detail::ScanState::fieldStart);
            handler(detail::recordOf(++row, line, after == detail::ScanState::quoted));
        }
        const std::string_view rest = bytes.substr(at);
        pending.assign(rest.data(), rest.size());
        state = detail::scanned(rest.data(), rest.data() + rest.size(), delimiter,
                                detail::ScanState::fieldStart);
        firstLineEnd = std::string::npos;
    }

    const char* startLongRecord(const char* start, const char* segmentEnd, const char* lineEnd)
    {
        pending.append(start, segmentEnd);
        ++row;
        inLongRecord = true;
        heldReturn = false;
        passOnPart(pending, RecordPart::start);
        pending.clear();
        state = detail::ScanState::fieldStart;
        if (!lineEnd)
            return segmentEnd;
        endLongRecord(heldReturn);
        return lineEnd + 1;
    }

    // A CR at the end of a part may be the first half of a CRLF: it is held
    // back until the next byte is known.
    void passOnPart(std::string_view bytes, RecordPart part)
    {
        if (heldReturn && !bytes.empty()) {
            heldReturn = false;
            handler(DelimitedRecord{row, "\r", false, false, RecordPart::middle});
        }
        if (!bytes.empty() && bytes.back() == '\r') {
            bytes.remove_suffix(1);
            heldReturn = true;
        }
        if (!bytes.empty() || part == RecordPart::start)
            handler(DelimitedRecord{row, bytes, false, false, part});
    }

    const char* streamLongRecord(const char* start, const char* end)
    {
        const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', end - start));
        passOnPart(std::string_view(start, static_cast<std::size_t>((lineEnd ? lineEnd : end) - start)),
                   RecordPart::middle);
        if (!lineEnd)
            return end;
        endLongRecord(heldReturn);
        return lineEnd + 1;
    }

    void endLongRecord(bool crlf)
    {
        handler(DelimitedRecord{row, {}, crlf, false, RecordPart::end});
        inLongRecord = false;
        heldReturn = false;
    }

    char delimiter;
    Handler& handler;
    std::string pending;  // start of a record that the next block continues
    std::string cut;      // the bytes of an open record being cut, kept to reuse
    detail::ScanState state = detail::ScanState::fieldStart;
    std::size_t firstLineEnd = std::string::npos;  // in pending, when the record spans lines
    bool inLongRecord = false;
    bool heldReturn = false;
    std::uint64_t row;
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

// Fields in a record (an empty record has none).
std::size_t fieldCount(std::string_view record, char delimiter);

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

// The delimiters a file may use, in the order detection prefers them.
inline constexpr char delimiters[] = {',', ';', '\t', '|'};

// The delimiter that a header line uses: whichever of comma, semicolon, tab
// and vertical bar occurs most often outside quotes; a comma when none does.
char detectDelimiter(std::string_view firstLine);

}  // namespace cli
