// validate and decode on one column of delimited files (--column): every
// argument is a file or "-", read as records (see delimited.h); the first
// record is the header unless --no-header says otherwise, and the chosen
// field of every other record is handed on with its row. A record without
// that field, an unclosed quote or a column missing from the header is
// reported with the file and row, and reading goes on with the next record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "delimited.h"
#include "messages.h"
#include "inputs.h"
#include "progress.h"

namespace cli {

// --column, --delimiter and --no-header as given.
struct ColumnOptions {
    std::optional<std::string> column;
    std::optional<std::string> delimiter;
    bool noHeader = false;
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
};

// The delimiter an option names: , or ; or tab (a tab character or the
// word, any letter case).
std::optional<char> delimiterNamed(const std::string& name);

// Checks the options: an empty string when they are good, else what is
// wrong, as a message without the "cnp: " prefix.
std::string checkColumnOptions(const ColumnOptions& options, ColumnChoice& choice);

// Fields in a record (an empty record has none).
std::size_t fieldCount(std::string_view record, char delimiter);

// The index of a header name, compared without regard to ASCII case.
std::optional<std::size_t> findColumn(const std::vector<std::string>& header, std::string_view name);

// The header's names for a message, quoted so that spaces show:
// "id", " nume", "cnp".
std::string namesOf(const std::vector<std::string>& header);

// Reads the records of one input after another and hands the chosen field
// of each to a sink with:
//   input(argument)                    the next input begins, as named on the command line
//   byteOrderMark()                    the input started with one, skipped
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
        name = inputName(argument);
        faultsInInput = 0;
        firstLine.clear();
        if (!choice.oneDelimiter || delimiter == 0)
            delimiter = choice.delimiter;
        splitter.reset();
        picker.reset();
        expectingHeader = choice.header;
        columnMissing.clear();
        if (delimiter != 0)
            startRecords();
    }

    void feed(std::string_view block)
    {
        if (!splitter) {
            // The delimiter is detected from the first line (or its first
            // recordBound bytes), so the start of the input waits for them.
            const std::size_t lineEnd = block.find('\n');
            if (lineEnd == std::string_view::npos && firstLine.size() + block.size() <= recordBound) {
                firstLine.append(block);
                return;
            }
            const std::string_view taken = block.substr(0, lineEnd == std::string_view::npos ? lineEnd : lineEnd + 1);
            firstLine.append(taken);
            block.remove_prefix(taken.size());
            detectAndStart();
        }
        splitter->feed(block);
    }

    void finish()
    {
        if (!splitter)
            detectAndStart();
        splitter->finish();
    }

    void byteOrderMark() { sink.byteOrderMark(); }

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
        if (faultsInInput > faultsNamed)
            message(std::to_string(faultsInInput - faultsNamed) + " more faulty rows");
    }

    // Whether any record or header of any input was faulty.
    bool faultSeen() const { return faulty; }

private:
    // A record too long to judge: reported once, each part handed on. A
    // header too long leaves the input without its column.
    void longRecord(const DelimitedRecord& record)
    {
        if (record.part == RecordPart::start) {
            report(record, tooLong);
            if (expectingHeader) {
                expectingHeader = false;
                columnMissing = "no header: row 1 is longer than 1 MiB";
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
        splitter.emplace(delimiter, *this);
        if (!choice.header)
            picker.emplace(delimiter, choice.index);
    }

    void takeHeader(const DelimitedRecord& record)
    {
        const std::vector<std::string> header = fieldsOf(record.bytes, delimiter);
        const std::optional<std::size_t> index =
            choice.name.empty() ? std::optional<std::size_t>(choice.index)
                                : findColumn(header, choice.name);
        if (!index || *index >= header.size()) {
            faulty = true;
            const std::string wanted = choice.name.empty() ? std::to_string(choice.index + 1)
                                                           : "\"" + choice.name + "\"";
            columnMissing = "no column " + wanted + " in the header (row 1)";
            message(columnMissing + ", which has " + std::to_string(header.size()) +
                    (header.size() == 1 ? " column: " : " columns: ") + namesOf(header));
            sink.header(record, delimiter, header.size());
            return;
        }
        picker.emplace(delimiter, *index);
        sink.header(record, delimiter, header.size());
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
    std::string name;
    std::string firstLine;
    char delimiter = 0;
    std::optional<BasicRecordSplitter<ColumnReader>> splitter;
    std::optional<FieldPicker> picker;
    bool expectingHeader = true;
    std::string columnMissing;  // the reason, when the header lacks the column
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
        const int error = fd < 0 ? errno : readInput(fd, reader, progress);
        reader.end();
        if (fd >= 0 && argument != "-")
            close(fd);
        if (error != 0) {
            reportInputError(errors, argument, error, progress);
            allRead = false;
        }
    }
    return allRead && !reader.faultSeen();
}

}  // namespace cli
