#include "annotated.h"

#include "escaping.h"
#include "reasons.h"

namespace cli {
namespace {

constexpr std::string_view byteOrderMarkBytes = "\xEF\xBB\xBF";

std::string_view lineEnd(const DelimitedRecord& record)
{
    return record.crlf ? "\r\n" : "\n";
}

}  // namespace

AnnotatedRecords::AnnotatedRecords(Output& output) : out(output) {}

void AnnotatedRecords::byteOrderMark()
{
    if (!written)
        out.write(byteOrderMarkBytes);
}

void AnnotatedRecords::header(const DelimitedRecord& record, char delimiter)
{
    if (!headerWritten)
        writeAnnotated(record, delimiter, "cnp_valid", "cnp_reason");
    headerWritten = true;
}

void AnnotatedRecords::judged(const DelimitedRecord& record, char delimiter, const Record& judged)
{
    char reason[reasonCapacity];
    const std::size_t reasonSize = writeReason(judged.check, judged.cnp, reason);
    writeAnnotated(record, delimiter, judged.check.valid() ? "true" : "false",
                   std::string_view(reason, reasonSize));
}

void AnnotatedRecords::fault(const DelimitedRecord& record, char delimiter, std::string_view reason)
{
    writeAnnotated(record, delimiter, "", reason);
}

void AnnotatedRecords::blank(const DelimitedRecord& record)
{
    out.write(lineEnd(record));
    written = true;
}

void AnnotatedRecords::longRecord(const DelimitedRecord& record, char delimiter, std::string_view reason)
{
    if (record.part == RecordPart::start)
        writeNewFields(delimiter, "", reason);
    out.write(record.bytes);
    if (record.part == RecordPart::end)
        out.write(lineEnd(record));
}

// A quote left open at the end of a record's first line is closed, so that
// the record does not swallow the next one when it is read again.
void AnnotatedRecords::writeAnnotated(const DelimitedRecord& record, char delimiter,
                                      std::string_view valid, std::string_view reason)
{
    writeNewFields(delimiter, valid, reason);
    out.write(record.bytes);
    if (record.unclosedQuote)
        out.put('"');
    out.write(lineEnd(record));
}

void AnnotatedRecords::writeNewFields(char delimiter, std::string_view valid, std::string_view reason)
{
    written = true;
    out.write(valid);
    out.put(delimiter);
    char* const start = out.reserve(2 + csvBytesPerByte * reason.size());
    out.commit(static_cast<std::size_t>(writeCsvField(start, reason, delimiter) - start));
    out.put(delimiter);
}

}  // namespace cli
