#include "judging.h"

#include <optional>
#include <string_view>

#include <cnp/decode.h>
#include <cnp/validity.h>

#include "command_options.h"
#include "exit_status.h"
#include "inputs.h"
#include "separators.h"
#include "tally.h"
#include "verdict.h"

namespace cli {
namespace {

// A handler of lines made of one lambda for each kind of line.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The mark after the start of a line too long to write whole.
std::string cutMark(std::uint64_t bytes)
{
    return "[...cut: " + std::to_string(bytes) + " bytes in all]";
}

// What is known of a judged text: its fields where they are written, the
// check alone where the verdict and its reason are.
cnp::Decoded factsOf(std::string_view text, bool fields)
{
    if (fields)
        return cnp::decode(text);
    return {cnp::check(text), std::nullopt};
}

// The record of a line longer than lineBound: too long to be a CNP, unless
// --compact leaves few enough bytes of it to be judged whole. `shown`
// receives the text the record names: the start and the cut mark.
Record recordOfLong(const LongLine& text, bool compact, std::string& shown, std::uint64_t line,
                    bool fields = false, cnp::Language language = cnp::Language::english)
{
    if (compact && text.compactedWhole) {
        shown.assign(text.compacted);
        return recordOf(shown, factsOf(shown, fields), line, language);
    }
    LongText whole{text.bytes, text.characters, text.separators, text.separatorBytes,
                   text.asciiSeparators};
    if (compact) {
        shown = compacted(text.start);
        whole = LongText{text.bytes - text.separatorBytes, text.characters - text.separators, 0, 0, true};
    } else {
        shown.assign(text.start);
    }
    shown += cutMark(whole.bytes);
    cnp::Decoded tooLong;
    tooLong.check.fault = cnp::Fault::length;
    tooLong.check.length = static_cast<std::size_t>(whole.bytes);
    Record record = recordOf(shown, tooLong, line, language);
    record.whole = whole;
    return record;
}

bool isValidLong(const LongLine& text, bool compact)
{
    return compact && text.compactedWhole && cnp::isValid(text.compacted);
}

// Writes each record of a run: the schema's JSON or CSV, or the command's
// text form after what comes before it.
class RecordWriter {
public:
    RecordWriter(Output& output, Format recordFormat, const Judging& judging, const RecordLayout& recordLayout)
        : out(output), format(recordFormat), form(judging.form), prefix(judging.prefix), layout(recordLayout)
    {
    }

    Output& output() const { return out; }

    void write(const Record& record, std::uint64_t row)
    {
        if (format == Format::text)
            prefix.write(out, record, layout, row);
        writeRecord(out, record, format, form, layout);
    }

private:
    Output& out;
    Format format;
    TextForm form;
    TextPrefix& prefix;
    const RecordLayout& layout;
};

// Judges every line of the inputs and every CNP given as an argument, and
// writes its record.
bool judgeLines(const JudgeOptions& options, bool fields, const Streams& streams, RecordWriter& writer,
                Tally& tally, Progress& progress)
{
    std::string compacted;
    std::optional<std::string_view> input;
    auto write = [&](Record& record) {
        record.file = input;
        writer.write(record, noLine);
    };
    auto judge = Overloaded{
        [&](std::string_view text, std::uint64_t line) {
            const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
            // Most lines are valid: --only-invalid asks the verdict alone first.
            if (options.onlyInvalid && cnp::detail::fastIsValid(judged)) {
                tally.addValid();
                return;
            }
            const cnp::Decoded facts = factsOf(judged, fields);
            tally.add(facts.check);
            Record record = recordOf(judged, facts, line, options.language);
            write(record);
        },
        [&](const LongLine& text, std::uint64_t line) {
            Record record = recordOfLong(text, options.compact, compacted, line, fields, options.language);
            tally.add(record.check);
            if (!options.onlyInvalid || !record.check.valid())
                write(record);
        },
    };
    return forEachNumberedText(options.inputs, streams.input, judge, *streams.errors, progress, input);
}

// Counts the lines without writing a record: the verdict alone is judged;
// the fault only of an invalid text, and only for the summary. No record
// is written, so the lines are not numbered.
bool countLines(const JudgeOptions& options, bool summary, const Streams& streams, Tally& tally,
                Progress& progress)
{
    std::string compacted;
    auto count = Overloaded{
        [&](std::string_view text) {
            const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
            const bool valid = cnp::detail::fastIsValid(judged);
            if (!summary)
                tally.addVerdict(valid);
            else if (valid)
                tally.addValid();
            else
                tally.add(cnp::check(judged));
        },
        [&](const LongLine& text) {
            if (isValidLong(text, options.compact))
                tally.addValid();
            else
                tally.add(recordOfLong(text, options.compact, compacted, noLine).check);
        },
    };
    return forEachText(options.inputs, streams.input, count, *streams.errors, &progress);
}

// What the records of --column become: each judged cell written as the
// record of a line is, with its row, or with --annotate the records as
// they were read with what was judged (annotated.h). A blank cell gets the
// verdict blank, unless --blank-invalid; --only-invalid leaves out the
// valid and the blank, but keeps the header and the faulty records, which
// need attention as much as the invalid ones.
class JudgedCells {
public:
    JudgedCells(const JudgeOptions& judgeOptions, const Judging& judging, bool writesFields,
                RecordWriter& recordWriter, const AnnotatedLayout& annotatedLayout, Tally& counts)
        : options(judgeOptions), quiet(judging.quiet), fields(writesFields), writer(recordWriter), tally(counts),
          annotated(recordWriter.output(), judging.annotation, annotatedLayout)
    {
    }

    void input(const std::string& argument)
    {
        file = argument;
        annotated.input(argument);
    }

    void byteOrderMark()
    {
        if (options.annotate)
            annotated.byteOrderMark();
    }

    void skipped(std::string_view bytes)
    {
        if (options.annotate)
            annotated.skipped(bytes);
    }

    void skippedRow(const DelimitedRecord& record)
    {
        if (options.annotate)
            annotated.skippedRow(record);
    }

    void sheetEnd(const SheetSource& source)
    {
        if (options.annotate)
            annotated.sheetEnd(source);
    }

    void header(const DelimitedRecord& record, char delimiter, std::size_t)
    {
        if (options.annotate)
            annotated.header(record, delimiter);
    }

    void field(const DelimitedRecord& record, std::string_view text, char delimiter)
    {
        const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
        const cnp::Decoded facts = factsOf(judged, fields);
        const cnp::Check& check = facts.check;
        Record cell = recordOf(judged, facts, record.row, options.language);
        if (options.compact)
            cell.typed = text;
        cell.file = file;
        cell.blank = !check.valid() && !options.blankInvalid && isBlankCell(text);
        cell.numberCell = record.sheet && record.sheet->judgedNumber;
        if (cell.blank)
            tally.addBlank();
        else
            tally.add(check);
        if (options.onlyInvalid && (check.valid() || cell.blank))
            return;
        if (options.annotate)
            annotated.judged(record, delimiter, cell);
        else if (!quiet)
            writer.write(cell, record.row);
    }

    // A record without a verdict keeps its row in the annotated output, its
    // reason in place of one.
    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        tally.addFaulty();
        if (options.annotate)
            annotated.fault(record, delimiter, reason);
    }

    // An empty line holds no cell: written back, but not counted.
    void blank(const DelimitedRecord& record)
    {
        if (options.annotate && !options.onlyInvalid)
            annotated.blank(record);
    }

    void longRecord(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        if (record.part == RecordPart::start)
            tally.addFaulty();
        if (options.annotate)
            annotated.longRecord(record, delimiter, reason);
    }

    // False when the annotated workbook could not be written.
    bool finish() { return !options.annotate || annotated.finish(tally); }

private:
    const JudgeOptions& options;
    bool quiet;
    bool fields;
    RecordWriter& writer;
    Tally& tally;
    AnnotatedRecords annotated;
    std::string file;
    std::string compacted;
};

// Whether the records written hold the decoded fields: decode's always,
// validate's in JSON and CSV; validate's text verdicts and annotations give
// the verdict and its reason alone.
bool writesFields(const JudgeOptions& options, const Judging& judging)
{
    return judging.annotation == Annotation::decoded || (options.format != Format::text && !options.annotate);
}

// The summary joins the records only when they are not written: a stream
// of records stays one row per text. On a terminal it comes after the
// records, which are written out first.
void writeSummary(Output& out, const Tally& tally, const JudgeOptions& options, bool quiet,
                  std::ostream& errors)
{
    const std::string counts = summaryOf(tally, options.format, options.columns.column.has_value());
    if (quiet) {
        out.write(counts);
    } else {
        out.flush();
        errors << counts;
    }
}

}  // namespace

int judgeInputs(const JudgeOptions& options, const Judging& judging, const Streams& streams)
{
    ColumnChoice choice;
    RecordLayout layout;
    AnnotatedLayout annotatedLayout;
    std::string usage = checkSharedOptions(options, choice, layout, annotatedLayout);
    if (usage.empty())
        usage = judging.ownOptionsError;
    if (!usage.empty())
        return usageError(usage, *streams.errors);
    annotatedLayout.notes = streams.errors;
    Streams toOutput = streams;
    const OutputFile outputFile(options.output, annotatedLayout, toOutput);
    if (!outputFile.error().empty())
        return usageError(outputFile.error(), *streams.errors);
    // Annotated records keep the input's delimiter unless another is asked for.
    choice.oneDelimiter = options.annotate && annotatedLayout.delimiter == 0;
    Output out(toOutput.output);
    Tally tally;
    Progress progress(streams.terminal, tally.checked);
    out.shareTerminalWith(progress);
    if (!judging.quiet && !options.annotate)
        writeCsvStart(out, options.output, options.format, layout);
    RecordWriter writer(out, options.format, judging, layout);
    bool allRead = true;
    if (options.columns.column) {
        JudgedCells cells(options, judging, writesFields(options, judging), writer, annotatedLayout, tally);
        allRead = forEachField(options.inputs, streams.input, choice, cells, *streams.errors, &progress);
        allRead = cells.finish() && allRead;
    } else if (judging.quiet) {
        allRead = countLines(options, judging.summary, streams, tally, progress);
    } else {
        allRead = judgeLines(options, writesFields(options, judging), streams, writer, tally, progress);
    }
    progress.erase();
    if (judging.summary)
        writeSummary(out, tally, options, judging.quiet, *streams.errors);
    return finish(out, statusOf(allRead, tally.invalid));
}

}  // namespace cli
