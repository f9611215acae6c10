/*
 * AnnotatedRecords writes each delimited record back with the new fields in front of it, or passes
 * every event to a WorkbookWriter when the layout names a workbook. Each public method first hands
 * off to `book` when there is one, and otherwise writes to `out`. Three flags are shared across
 * all inputs of a run. `written` keeps a byte-order mark from landing after other bytes,
 * `headerWritten` keeps only the first header, and `recordSeen` stops the skipped lines of later
 * inputs. startOutput runs before the first bytes of any write, so a mark asked for by --bom comes
 * first.
 */
#include "annotated.h"

#include "escaping.h"
#include "reason_writer.h"
#include "reasons.h"
#include "tally.h"
#include "workbook_writer.h"

namespace cli {
namespace {

constexpr std::string_view byteOrderMarkBytes = "\xEF\xBB\xBF";

constexpr std::string_view verdictNames[] = {"cnp_valid", "cnp_reason"};
// The count of these names also sets how many empty fields a record without decoded facts gets, so
// that rows stay as wide as the header.
constexpr std::string_view decodedNames[] = {"cnp_sex", "cnp_birth_date", "cnp_county_code",
                                             "cnp_county", "cnp_registry_number"};

// A field written again is quoted straight into the output's buffer, which
// takes a few KiB at a time; a longer one goes through in pieces.
constexpr std::size_t fieldInBuffer = 4096;

std::string_view lineEnd(const DelimitedRecord& record)
{
    // Each record keeps its own line end, so CRLF lines stay CRLF and LF lines stay LF, even
    // within one input.
    return record.crlf ? "\r\n" : "\n";
}

}  // namespace

AnnotatedRecords::AnnotatedRecords(Output& output, Annotation kind, const AnnotatedLayout& chosen)
    : out(output), annotation(kind), layout(chosen)
{
    // `notes` is dereferenced here, so a layout naming a workbook must also set it.
    if (!layout.workbook.empty())
        book = std::make_unique<WorkbookWriter>(layout.workbook, annotation, layout.fileColumn, *layout.notes);
}

// Defined here rather than in the header because WorkbookWriter is only forward-declared there,
// and unique_ptr needs the complete type to destroy it.
AnnotatedRecords::~AnnotatedRecords() = default;

void AnnotatedRecords::input(const std::string& argument)
{
    // Kept for the cnp_file field of every record that follows, until the next input.
    file = argument;
    if (book)
        book->input(argument);
}

void AnnotatedRecords::startOutput()
{
    // `written` is set even when no mark is asked for, so that a mark found later at the start of
    // an input is not written in the middle of the output.
    if (!written && layout.byteOrderMark)
        out.write(byteOrderMarkBytes);
    written = true;
}

void AnnotatedRecords::byteOrderMark()
{
    // A workbook takes no byte-order mark from its inputs.
    if (book)
        return;
    // Only before anything else: a second input that starts with a mark adds nothing, because the
    // first input already set `written`.
    if (!written)
        out.write(byteOrderMarkBytes);
    written = true;
}

bool AnnotatedRecords::finish(const Tally& tally)
{
    if (book)
        return book->finish(tally);
    // With no workbook, this writes the --bom mark for an input that held no record.
    startOutput();
    return true;
}

char AnnotatedRecords::outputDelimiter(char inputDelimiter) const
{
    // A layout delimiter of 0 keeps each input's own delimiter.
    return layout.delimiter != 0 ? layout.delimiter : inputDelimiter;
}

void AnnotatedRecords::skipped(std::string_view bytes)
{
    if (book) {
        book->skipped(bytes);
        return;
    }
    // Once any record of any input has been seen, lines above a header are dropped, so only the
    // first input's are written back.
    if (recordSeen)
        return;
    startOutput();
    out.write(bytes);
}

void AnnotatedRecords::skippedRow(const DelimitedRecord& record)
{
    if (book) {
        book->skippedRow(record);
        return;
    }
    // Goes through skipped, so the same first-input rule holds; the row ends with "\n" whatever
    // its own line end was.
    skipped(record.bytes);
    skipped("\n");
}

void AnnotatedRecords::sheetEnd(const SheetSource& source)
{
    if (book)
        book->sheetEnd(source);
}

void AnnotatedRecords::header(const DelimitedRecord& record, char delimiter)
{
    if (book) {
        book->header(record, delimiter);
        return;
    }
    // Set before the check, so a later input's header also stops that input's skipped lines from
    // being written.
    recordSeen = true;
    if (headerWritten)
        return;
    headerWritten = true;
    startOutput();
    // The new field names come first, then the input's own header fields, converted to the
    // output's delimiter when it differs.
    writeHeaderNames(outputDelimiter(delimiter));
    writeRecordFields(record, delimiter, outputDelimiter(delimiter));
    out.write(lineEnd(record));
}

void AnnotatedRecords::judged(const DelimitedRecord& record, char delimiter, const Record& judged)
{
    if (judged.blank) {
        // The empty cnp_valid and null facts give empty decoded fields as well.
        writeAnnotated(record, delimiter, "", blankWord, nullptr);
        return;
    }
    // The cell is written back as typed: a character the reason names is
    // counted there, not in the compacted text.
    char reason[reasonCapacity];
    // With the typed cell text at hand, the reason is written against that text, so any character
    // it names is counted as it was typed.
    std::size_t reasonSize =
        judged.typed.empty()
            ? writeReason(judged.check, judged.cnp, reason, judged.language)
            : cnp::detail::writeReasonAsTyped(judged.check, judged.cnp, judged.typed, reason, judged.language);
    if (judged.numberCell)
        reasonSize += writeNumberNote(reason + reasonSize, judged.language);
    writeAnnotated(record, delimiter, judged.check.valid() ? "true" : "false",
                   std::string_view(reason, reasonSize), &judged);
}

void AnnotatedRecords::fault(const DelimitedRecord& record, char delimiter, std::string_view reason)
{
    writeAnnotated(record, delimiter, "", reason, nullptr);
}

void AnnotatedRecords::blank(const DelimitedRecord& record)
{
    if (book) {
        book->blank(record);
        return;
    }
    recordSeen = true;
    startOutput();
    out.write(lineEnd(record));
}

void AnnotatedRecords::longRecord(const DelimitedRecord& record, char delimiter, std::string_view reason)
{
    if (book) {
        book->longRecord(record, delimiter, reason);
        return;
    }
    recordSeen = true;
    const char output = outputDelimiter(delimiter);
    // When the delimiter changes, the whole long record becomes one quoted field, since it cannot
    // be split into fields as it streams by.
    const bool again = output != delimiter;
    // New fields are written only with the first part and the closing quote and line end only with
    // the last; parts in between are just bytes.
    if (record.part == RecordPart::start) {
        startOutput();
        writeNewFields(output, "", reason, nullptr);
        if (again)
            out.put('"');
    }
    if (again)
        writeQuotedPart(record.bytes);
    else
        out.write(record.bytes);
    if (record.part == RecordPart::end) {
        if (again)
            out.put('"');
        out.write(lineEnd(record));
    }
}

// A quote left open at the end of a record's first line is closed, so that
// the record does not swallow the next one when it is read again.
void AnnotatedRecords::writeAnnotated(const DelimitedRecord& record, char delimiter,
                                      std::string_view valid, std::string_view reason,
                                      const Record* decoded)
{
    if (book) {
        book->annotated(record, delimiter, valid, reason, decoded);
        return;
    }
    recordSeen = true;
    startOutput();
    const char output = outputDelimiter(delimiter);
    writeNewFields(output, valid, reason, decoded);
    writeRecordFields(record, delimiter, output);
    out.write(lineEnd(record));
}

void AnnotatedRecords::writeNewFields(char delimiter, std::string_view valid, std::string_view reason,
                                      const Record* decoded)
{
    out.write(valid);
    out.put(delimiter);
    // The room is worst-case: two quotes plus csvBytesPerByte bytes per reason byte. Only what
    // writeCsvField actually wrote is committed.
    char* start = out.reserve(2 + csvBytesPerByte * reason.size());
    out.commit(static_cast<std::size_t>(writeCsvField(start, reason, delimiter) - start));
    if (annotation == Annotation::decoded) {
        start = out.reserve(decodedFieldsRoom);
        char* end = start;
        if (decoded)
            end = writeDecodedFields(start, *decoded, delimiter);
        else
            for (std::size_t field = 0; field < std::size(decodedNames); ++field)
                *end++ = delimiter;
        out.commit(static_cast<std::size_t>(end - start));
    }
    if (layout.fileColumn) {
        out.put(delimiter);
        start = out.reserve(2 + csvBytesPerByte * file.size());
        out.commit(static_cast<std::size_t>(writeCsvField(start, file, delimiter) - start));
    }
    // This trailing delimiter separates the new fields from the record's own fields.
    out.put(delimiter);
}

void AnnotatedRecords::writeHeaderNames(char delimiter)
{
    // Same order as writeNewFields, so every column name lies over its field.
    out.write(verdictNames[0]);
    out.put(delimiter);
    out.write(verdictNames[1]);
    if (annotation == Annotation::decoded) {
        for (std::string_view name : decodedNames) {
            out.put(delimiter);
            out.write(name);
        }
    }
    if (layout.fileColumn) {
        out.put(delimiter);
        out.write("cnp_file");
    }
    out.put(delimiter);
}

// The record's own fields: its bytes when the delimiter stays, else each
// field unquoted and written again for the output's delimiter.
void AnnotatedRecords::writeRecordFields(const DelimitedRecord& record, char inputDelimiter,
                                         char delimiter)
{
    if (delimiter == inputDelimiter) {
        out.write(record.bytes);
        // With the delimiter unchanged, the record's unclosed quote is closed here.
        if (record.unclosedQuote)
            out.put('"');
        return;
    }
    // `unquoted` is scratch space kept across calls, where the cursor puts a field whose doubled
    // quotes it has undone.
    FieldCursor cursor(record.bytes, inputDelimiter, unquoted);
    bool first = true;
    for (std::string_view field; cursor.next(field); first = false) {
        if (!first)
            out.put(delimiter);
        // A long field is always quoted and streamed in pieces, even one that needs no quotes, so
        // the buffer never has to reserve its worst-case size.
        if (field.size() > fieldInBuffer) {
            out.put('"');
            writeQuotedPart(field);
            out.put('"');
            continue;
        }
        // A short field is quoted only if writeCsvField finds it needs quotes for the output
        // delimiter.
        char* const start = out.reserve(2 + csvBytesPerByte * field.size());
        out.commit(static_cast<std::size_t>(writeCsvField(start, field, delimiter) - start));
    }
}

// Bytes inside a quoted field, each quote doubled.
void AnnotatedRecords::writeQuotedPart(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        // Traced on a"b: the first pass writes a" and then one more quote, the second writes b,
        // giving a""b.
        const std::size_t quote = bytes.find('"', at);
        const std::size_t end = quote == std::string_view::npos ? bytes.size() : quote + 1;
        out.write(bytes.substr(at, end - at));
        if (quote != std::string_view::npos)
            out.put('"');
        at = end;
    }
}

}  // namespace cli
