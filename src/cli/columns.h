// validate and decode on one column of delimited files (--column): every
// argument is a file or "-", read as records (see delimited.h), or, when
// its first bytes show a workbook, as the rows of one of its sheets
// (sheet_columns.h); the first record is the header unless --no-header
// says otherwise, and the chosen field of every other record is handed on
// with its row. A record without that field, an unclosed quote or a column
// missing from the header is reported with the file and row, and reading
// goes on with the next record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "column_names.h"
#include "delimited.h"
#include "inputs.h"
#include "messages.h"
#include "progress.h"
#include "sheet_columns.h"

namespace cli {

// --column, --delimiter, --no-header and --skip-rows as given.
struct ColumnOptions {
    std::optional<std::string> column;
    std::optional<std::string> delimiter;
    bool noHeader = false;
    std::optional<std::string> skipRows;
    std::optional<std::string> sheet;
};

// The same, checked.
struct ColumnChoice {
    std::string name;       // a header name; empty when the column is given by number
    std::size_t index = 0;  // counted from 0, when given by number
    char delimiter = 0;     // 0: detected from the first line
    bool header = true;
    // Every input is read with the delimiter of the first, which is then
    // the one of the output (validate --annotate writes them all as one).
    bool oneDelimiter = false;
    // Lines above the header (a title, say) that are not read as records.
    std::uint64_t skipRows = 0;
    // Workbooks (sheet_columns.h): the sheet to read (--sheet), by name or
    // number, the first when empty; whether records carry every cell of
    // their row (--annotate writes them back), and their bytes as delimited
    // text as well (--annotate to text).
    std::string sheet;
    bool wholeRows = false;
    bool rowsAsText = false;
};

// The delimiter an option names: , or ; or | or tab (a tab character or
// the word, any letter case).
std::optional<char> delimiterNamed(const std::string& name);

// Checks the options: an empty string when they are good, else what is
// wrong, as a message without the "cnp: " prefix.
std::string checkColumnOptions(const ColumnOptions& options, ColumnChoice& choice);

// How a message names a delimiter: ",", ";", "|" or tab.
std::string delimiterName(char delimiter);

// The message for a header (its bytes, its fields read with `delimiter`, its
// row) that lacks the chosen column. When another delimiter would find the
// column, or the header is one field that holds another delimiter, it says
// which --delimiter to give:
//   no column "CNP" in the header (row 1, read with ","); with --delimiter ";" it is column 3
std::string missingColumnMessage(std::string_view headerBytes, const std::vector<std::string>& header,
                                 std::uint64_t row, char delimiter, const ColumnChoice& choice);

// The message for a name that more than one column of the header goes by.
std::string ambiguousColumnMessage(const std::vector<std::string>& header,
                                   const std::vector<std::size_t>& columns, std::uint64_t row,
                                   const ColumnChoice& choice);

// Reads the records of one input after another and hands the chosen field
// of each to a sink with:
//   input(argument)                    the next input begins, as named on the command line
//   byteOrderMark()                    the input started with one, skipped
//   skipped(bytes)                     bytes of a line skipped by --skip-rows,
//                                      its line end included when it has one
//   header(record, delimiter, fields)  the header record and its field count
//   field(record, text, delimiter)     the chosen field of a data record
//   fault(record, reason, delimiter)   a record without the field, reason in words
//   blank(record)                      an empty line, which holds no field
//   longRecord(record, reason, delimiter)  each part of a record longer than
//                                      recordBound, which is not judged
template <typename Sink>
class ColumnReader {
    static constexpr std::string_view unclosedQuote =
        "quoted field not closed before the end of the input";
    static constexpr std::string_view tooLong = "record longer than 1 MiB, not judged";

public:
    ColumnReader(const ColumnChoice& columnChoice, Sink& recordSink, std::ostream& errorStream,
                 Progress* progressLine)
        : choice(columnChoice), sink(recordSink), errors(errorStream), progress(progressLine)
    {
    }

    // Starts the next input, named `argument` on the command line.
    void begin(const std::string& argument)
    {
        sink.input(argument);
        this->argument = argument;
        name = inputName(argument);
        faultsInInput = 0;
        firstLine.clear();
        linesToSkip = choice.skipRows;
        skippedBytes = false;
        skippedLineOpen = false;
        pastSkippedLines = false;
        if (!choice.oneDelimiter || delimiter == 0)
            delimiter = choice.delimiter;
        splitter.reset();
        picker.reset();
        expectingHeader = choice.header;
        columnMissing.clear();
        missingMessage.clear();
        if (delimiter != 0)
            startRecords();
    }

    void feed(std::string_view block)
    {
        if (linesToSkip > 0) {
            skipLines(block);
            if (block.empty())
                return;
        }
        pastSkippedLines = true;
        if (!splitter) {
            if (!takeFirstLine(block))
                return;
            detectAndStart();
        }
        splitter->feed(block);
    }

    void finish()
    {
        if (choice.skipRows > 0 && !pastSkippedLines && skippedBytes)
            reportAllSkipped();
        if (!splitter)
            detectAndStart();
        splitter->finish();
    }

    void byteOrderMark() { sink.byteOrderMark(); }

    // The input is a workbook, told by its first bytes: the rows of its
    // sheet are read in place of text (sheet_columns.h).
    // Its faults are reported as they are found, as those of text are.
    InputError workbook(int fd, std::string_view start)
    {
        SheetSinkOf<Sink> rows(sink);
        faulty = !readSheetColumn(fd, start, argument, choice, rows, errors, progress) || faulty;
        return {};
    }

    // Called by the splitter for every record.
    void operator()(const DelimitedRecord& record)
    {
        if (record.part != RecordPart::whole) {
            longRecord(record);
            return;
        }
        if (expectingHeader) {
            expectingHeader = false;
            if (record.unclosedQuote)
                report(record, unclosedQuote);
            takeHeader(record);
            return;
        }
        // Records of an input without the column are written back by
        // --annotate all the same, the missing column as their reason.
        if (!columnMissing.empty()) {
            lookForHeader(record);
            if (!record.bytes.empty())
                sink.fault(record, columnMissing, delimiter);
            return;
        }
        if (record.unclosedQuote) {
            reportFault(record, unclosedQuote);
            return;
        }
        if (record.bytes.empty()) {
            sink.blank(record);
            return;
        }
        std::string_view field;
        std::size_t fields = 0;
        if (picker->pick(record.bytes, field, fields)) {
            sink.field(record, field, delimiter);
            return;
        }
        reportFault(record, std::to_string(fields) + (fields == 1 ? " field" : " fields") +
                                ", no column " + std::to_string(picker->column() + 1));
    }

    // Ends the input begun last: the faulty rows not named are counted.
    void end()
    {
        if (!missingMessage.empty())
            message(missingMessage);
        missingMessage.clear();
        if (faultsInInput > faultsNamed)
            message(std::to_string(faultsInInput - faultsNamed) + " more faulty rows");
    }

    // Whether any record or header of any input was faulty.
    bool faultSeen() const { return faulty; }

private:
    // Skipped lines are not records: quotes in a title do not join lines.
    // They are handed on as they stream by, so a long one costs no memory.
    void skipLines(std::string_view& block)
    {
        while (linesToSkip > 0 && !block.empty()) {
            const std::size_t lineEnd = block.find('\n');
            const std::size_t taken = lineEnd == std::string_view::npos ? block.size() : lineEnd + 1;
            sink.skipped(block.substr(0, taken));
            skippedBytes = true;
            skippedLineOpen = lineEnd == std::string_view::npos;
            block.remove_prefix(taken);
            linesToSkip -= lineEnd != std::string_view::npos;
        }
    }

    // The delimiter is detected from the first line, or from its first
    // recordBound bytes when it is longer, so the start of the input waits
    // for them. Takes them off the block into firstLine; true once they are
    // all there. Bytes past them are left to the record splitter, which
    // bounds the first record as it bounds every other.
    bool takeFirstLine(std::string_view& block)
    {
        const std::string_view looked = block.substr(0, recordBound - firstLine.size());
        const std::size_t lineEnd = looked.find('\n');
        const std::size_t taken = lineEnd == std::string_view::npos ? looked.size() : lineEnd + 1;
        firstLine.append(block.substr(0, taken));
        block.remove_prefix(taken);
        return lineEnd != std::string_view::npos || firstLine.size() == recordBound;
    }

    // The input ended among the lines to skip (a last line without its line
    // end counts as one).
    void reportAllSkipped()
    {
        faulty = true;
        const std::uint64_t lines = choice.skipRows - linesToSkip + (skippedLineOpen ? 1 : 0);
        message("--skip-rows " + std::to_string(choice.skipRows) + " skips all " + std::to_string(lines) +
                (lines == 1 ? " line" : " lines") + "; nothing is left to read");
    }

    // A record too long to judge: reported once, each part handed on. A
    // header too long leaves the input without its column.
    void longRecord(const DelimitedRecord& record)
    {
        if (record.part == RecordPart::start) {
            report(record, tooLong);
            if (expectingHeader) {
                expectingHeader = false;
                columnMissing = "no header: row " + std::to_string(record.row) + " is longer than 1 MiB";
            }
        }
        sink.longRecord(record, tooLong, delimiter);
    }

    void detectAndStart()
    {
        std::string start;
        start.swap(firstLine);
        std::string_view line(start);
        if (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        delimiter = detectDelimiter(line);
        startRecords();
        splitter->feed(start);
    }

    void startRecords()
    {
        splitter.emplace(delimiter, *this, choice.skipRows);
        if (!choice.header)
            picker.emplace(delimiter, choice.index);
    }

    void takeHeader(const DelimitedRecord& record)
    {
        const std::vector<std::string> header = fieldsOf(record.bytes, delimiter);
        std::vector<std::size_t> found;
        if (!choice.name.empty())
            found = columnsNamed(header, choice.name);
        else if (choice.index < header.size())
            found.push_back(choice.index);
        if (found.size() != 1) {
            faulty = true;
            const std::string wanted = choice.name.empty() ? std::to_string(choice.index + 1)
                                                           : "\"" + choice.name + "\"";
            columnMissing = found.empty()
                                ? "no column " + wanted + " in the header (row " + std::to_string(record.row) + ")"
                                : ambiguousColumnMessage(header, found, record.row, choice);
            if (found.empty() && !choice.name.empty())
                missingMessage = missingColumnMessage(record.bytes, header, record.row, delimiter, choice);
            else
                message(found.empty() ? missingColumnMessage(record.bytes, header, record.row, delimiter, choice)
                                      : columnMissing);
            sink.header(record, delimiter, header.size());
            return;
        }
        picker.emplace(delimiter, found.front());
        sink.header(record, delimiter, header.size());
    }

    // A header without the named column may be a title above the real one:
    // the rows just below are looked at, each with the delimiter it holds
    // most of, and the message waits until one of them names the column
    // or the input ends.
    void lookForHeader(const DelimitedRecord& record)
    {
        constexpr std::uint64_t rowsLookedAt = 10;
        if (missingMessage.empty() || record.row > choice.skipRows + 1 + rowsLookedAt)
            return;
        const char headerDelimiter = detectDelimiter(record.bytes);
        if (columnsNamed(fieldsOf(record.bytes, headerDelimiter), choice.name).size() != 1)
            return;
        std::string advice = "; row " + std::to_string(record.row) + " names it: try --skip-rows " +
                             std::to_string(record.row - 1);
        // Without --delimiter the one of the header is detected.
        if (choice.delimiter != 0 && headerDelimiter != delimiter)
            advice += " --delimiter " + delimiterName(headerDelimiter);
        message(missingMessage + advice);
        missingMessage.clear();
    }

    // The first faulty rows of an input are named; a flood of them (a file
    // that is not CSV, say) is counted instead, so that messages cannot
    // cost more than the reading.
    void report(const DelimitedRecord& record, std::string_view reason)
    {
        faulty = true;
        if (++faultsInInput > faultsNamed)
            return;
        message("row " + std::to_string(record.row) + ": " + std::string(reason));
    }

    // A record without a field to judge: reported, and handed to the sink.
    void reportFault(const DelimitedRecord& record, std::string_view reason)
    {
        report(record, reason);
        sink.fault(record, reason, delimiter);
    }

    void message(const std::string& text)
    {
        reportError(errors, name + ": " + text, progress);
    }

    const ColumnChoice& choice;
    Sink& sink;
    std::ostream& errors;
    Progress* progress;
    std::string argument;
    std::string name;
    std::string firstLine;
    std::uint64_t linesToSkip = 0;
    bool skippedBytes = false;      // of this input, by --skip-rows
    bool skippedLineOpen = false;   // the last bytes skipped have no line end yet
    bool pastSkippedLines = false;  // a byte after them was read
    char delimiter = 0;
    std::optional<BasicRecordSplitter<ColumnReader>> splitter;
    std::optional<FieldPicker> picker;
    bool expectingHeader = true;
    std::string columnMissing;  // the reason, when the header lacks the column
    std::string missingMessage;  // the message about it, not yet written
    bool faulty = false;
    static constexpr std::uint64_t faultsNamed = 20;
    std::uint64_t faultsInInput = 0;
};

// Reads every argument (a file or "-"; none means standard input) through
// the reader. An input that cannot be read is reported and skipped. Returns
// false when any input could not be read or held a faulty record.
template <typename Sink>
bool forEachField(const std::vector<std::string>& arguments, int standardInput,
                  const ColumnChoice& choice, Sink& sink, std::ostream& errors, Progress* progress)
{
    ColumnReader<Sink> reader(choice, sink, errors, progress);
    bool allRead = true;
    const std::vector<std::string> inputs = arguments.empty() ? std::vector<std::string>{"-"} : arguments;
    for (const std::string& argument : inputs) {
        reader.begin(argument);
        const int fd = argument == "-" ? standardInput : openFile(argument);
        const InputError error =
            fd < 0 ? InputError::fromSystem(errno) : readInput(argument, fd, reader, errors, progress);
        reader.end();
        if (fd >= 0 && argument != "-")
            close(fd);
        if (error) {
            reportInputError(errors, argument, error, progress);
            allRead = false;
        }
    }
    return allRead && !reader.faultSeen();
}

}  // namespace cli
