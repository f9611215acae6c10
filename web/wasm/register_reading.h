// One register read as `cnp validate --column` reads a delimited file, its
// blocks pushed by the caller: every record's CNP judged and counted, the
// rows to correct listed, and with annotate the copy that
// `cnp validate --column X --annotate` writes, byte for byte. The page and
// validateColumn of the package are built on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cnp/reason.h>

#include "annotated.h"
#include "columns.h"
#include "input_feeder.h"
#include "output.h"
#include "output_sinks.h"
#include "tally.h"

namespace web {

struct RegisterOptions {
    cli::ColumnOptions columns;     // --column, --delimiter, --no-header, --skip-rows
    bool annotate = false;          // --annotate
    bool byteOrderMark = false;     // --bom
    bool compact = false;           // --compact
    bool blankInvalid = false;      // --blank-invalid
    cnp::Language language = cnp::Language::english;  // --lang
    std::string name = "input";     // how messages name the input
    std::uint64_t rowLimit = 0;     // rows to correct listed at most; 0: all
};

class RegisterReading;

// What cnp validate --column does with each record the column reader hands
// on (the sink of cli::ColumnReader), with --annotate or alone.
class RegisterSink {
public:
    RegisterSink(const RegisterOptions& options, const cli::ColumnChoice& choice, cli::Output& out,
                 const cli::AnnotatedLayout& layout);

    void input(const std::string& argument);
    void byteOrderMark();
    void skipped(std::string_view bytes);
    void header(const cli::DelimitedRecord& record, char delimiter, std::size_t fields);
    void field(const cli::DelimitedRecord& record, std::string_view text, char delimiter);
    void fault(const cli::DelimitedRecord& record, std::string_view reason, char delimiter);
    void blank(const cli::DelimitedRecord& record);
    void longRecord(const cli::DelimitedRecord& record, std::string_view reason, char delimiter);
    void finish();

    const cli::Tally& counts() const { return tally; }
    // JSON Lines, one object a row to correct: {"row":N,"cnp":TEXT,
    // "fault":NAME,"reason":WORDS}, "cnp" and "fault" null for a record
    // without the column, up to the options' rowLimit; taken away by the
    // caller as they come.
    std::string& problems() { return problemLines; }
    // The first header: {"delimiter":",","names":[...],"column":N,
    // "cnpColumns":[...]}, the chosen column counted from 1 (null when the
    // header lacks it) and those named like a column of CNPs; empty before
    // the header is read.
    const std::string& headerJson() const { return headerText; }
    bool columnMissing() const { return missing; }

private:
    // Whether another row to correct is listed (rowLimit).
    bool listsMore() const;
    void addProblem(std::uint64_t row, std::optional<std::string_view> text,
                    std::optional<cnp::Fault> fault, std::string_view reason);

    const RegisterOptions& options;
    const cli::ColumnChoice& choice;
    cli::AnnotatedRecords annotated;
    cli::Tally tally;
    std::string compacted;
    std::string problemLines;
    std::string headerText;
    std::uint64_t rowsListed = 0;
    bool missing = false;
};

class RegisterReading {
public:
    // The reading, or none with `error` set to what is wrong with the
    // options, in cnp's words.
    static std::unique_ptr<RegisterReading> open(const RegisterOptions& options, std::string& error);

    // False once the input is refused (a workbook's file, memory run
    // out): the message says why.
    bool feed(std::string_view block);
    void finish();
    bool refused() const { return refusal; }
    // Refused as a workbook's file, which the module does not read.
    bool workbook() const { return workbookRefused; }

    // The annotated copy written so far, taken away by the caller.
    std::string& output() { return sink.bytes(); }
    std::string& problems() { return records.problems(); }
    // cnp's messages about the input so far, one a line, without the
    // "cnp: NAME: " they start with; taken away.
    std::string takeMessages();
    // The counts as `cnp validate --summary --format json` writes them.
    std::string countsJson() const;
    const RegisterSink& verdicts() const { return records; }

private:
    explicit RegisterReading(const RegisterOptions& chosen, const cli::ColumnChoice& columnChoice,
                             const cli::AnnotatedLayout& layout);
    void refuse(const cli::InputError& error);
    void keepMessages();

    RegisterOptions options;
    cli::ColumnChoice choice;
    OutputSink sink;
    cli::Output out;
    RegisterSink records;
    cli::ColumnReader<RegisterSink> reader;
    InputFeeder<cli::ColumnReader<RegisterSink>> feeder;
    std::string messages;  // cnp's, not yet taken
    bool refusal = false;
    bool workbookRefused = false;
    bool finished = false;
};

}  // namespace web
