// cnp validate: judge every CNP, one verdict a line.
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include <cnp/compact.h>
#include <cnp/validity.h>

#include "command_options.h"
#include "commands.h"
#include "escaping.h"
#include "reasons.h"
#include "tally.h"
#include "texts.h"
#include "verdict.h"

namespace cli {
namespace {

// "ROW<TAB>" before a verdict of validate --column.
void writeRow(Output& out, std::uint64_t row)
{
    char* const start = out.reserve(24);
    char* const end = std::to_chars(start, start + 23, row).ptr;
    *end = '\t';
    out.commit(static_cast<std::size_t>(end + 1 - start));
}

// What validate --column writes: each verdict after its row, or with
// --annotate the records as they were read, each after two new fields,
// cnp_valid and cnp_reason. The new fields come first so that they stand in
// the same place in every record, whatever its width: a record with more
// fields than the header keeps them all, one with fewer gets none added,
// and the files of one run may differ in width. The header is written once,
// after the byte-order mark of the first input when it has one. A blank
// cell gets the verdict blank, unless --blank-invalid; --only-invalid
// leaves out the valid and the blank, but keeps the header and the faulty
// records, which need attention as much as the invalid ones.
class ColumnVerdicts {
public:
    ColumnVerdicts(Output& output, const ValidateOptions& options, Tally& counts)
        : out(output), format(options.format), quiet(options.quiet), annotate(options.annotate),
          compact(options.compact), blankInvalid(options.blankInvalid),
          onlyInvalid(options.onlyInvalid), language(options.language), tally(counts)
    {
    }

    void byteOrderMark()
    {
        if (annotate && !written)
            out.write(byteOrderMarkBytes);
    }

    // The lines above the header (--skip-rows) are written back as they
    // were, without new fields, those of the first input alone, as its
    // header is.
    void skipped(std::string_view bytes)
    {
        if (annotate && !recordSeen)
            out.write(bytes);
        written = true;
    }

    void header(const DelimitedRecord& record, char delimiter, std::size_t)
    {
        if (annotate && !headerWritten)
            writeAnnotated(record, delimiter, "cnp_valid", "cnp_reason");
        headerWritten = true;
        recordSeen = true;
    }

    void field(const DelimitedRecord& record, std::string_view text, char delimiter)
    {
        recordSeen = true;
        const std::string_view judged = compact ? (compacted = cnp::compact(text)) : text;
        const cnp::Check check = cnp::check(judged);
        if (!check.valid() && !blankInvalid && isBlankCell(text)) {
            tally.addBlank();
            if (!onlyInvalid)
                writeBlankCell(record, judged, check, delimiter);
            return;
        }
        tally.add(check);
        if (onlyInvalid && check.valid())
            return;
        if (annotate)
            writeAnnotated(record, delimiter, check.valid() ? "true" : "false", reasonFor(check, judged, language));
        else if (!quiet)
            writeVerdict(record, recordOf(judged, check, record.row, language));
    }

    // A record without a verdict keeps its row in the annotated output, its
    // reason in place of one.
    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        recordSeen = true;
        if (annotate)
            writeAnnotated(record, delimiter, "", reason);
    }

    // An empty line holds no cell: written back, but not counted.
    void blank(const DelimitedRecord& record)
    {
        recordSeen = true;
        if (annotate && !onlyInvalid)
            out.write(lineEnd(record));
        written = true;
    }

    // A record too long to keep is written back as it streams by.
    void longRecord(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        recordSeen = true;
        if (!annotate)
            return;
        if (record.part == RecordPart::start)
            writeFields("", reason, delimiter);
        out.write(record.bytes);
        if (record.part == RecordPart::end)
            out.write(lineEnd(record));
    }

private:
    static constexpr std::string_view byteOrderMarkBytes = "\xEF\xBB\xBF";

    static std::string_view lineEnd(const DelimitedRecord& record)
    {
        return record.crlf ? "\r\n" : "\n";
    }

    void writeVerdict(const DelimitedRecord& record, const Record& verdict)
    {
        if (format == Format::text)
            writeRow(out, record.row);
        writeRecord(out, verdict, format, TextForm::verdict);
    }

    void writeBlankCell(const DelimitedRecord& record, std::string_view judged, const cnp::Check& check,
                        char delimiter)
    {
        if (annotate) {
            writeAnnotated(record, delimiter, "", blankWord);
        } else if (!quiet) {
            Record verdict = recordOf(judged, check, record.row, language);
            verdict.blank = true;
            writeVerdict(record, verdict);
        }
    }

    // A quote left open at the end of a record's first line is closed, so
    // that the record does not swallow the next one when it is read again.
    void writeAnnotated(const DelimitedRecord& record, char delimiter, std::string_view valid,
                        std::string_view reason)
    {
        writeFields(valid, reason, delimiter);
        out.write(record.bytes);
        if (record.unclosedQuote)
            out.put('"');
        out.write(lineEnd(record));
    }

    void writeFields(std::string_view valid, std::string_view reason, char delimiter)
    {
        written = true;
        out.write(valid);
        out.put(delimiter);
        char* const start = out.reserve(2 + csvBytesPerByte * reason.size());
        out.commit(static_cast<std::size_t>(writeCsvField(start, reason, delimiter) - start));
        out.put(delimiter);
    }

    Output& out;
    Format format;
    bool quiet;
    bool annotate;
    bool compact;
    bool blankInvalid;
    bool onlyInvalid;
    cnp::Language language;
    Tally& tally;
    bool written = false;        // anything at all, so a later byte-order mark is not
    bool headerWritten = false;  // the first input's header, the only one written
    bool recordSeen = false;     // of any input, so later skipped lines are not written
    std::string compacted;
};

// The options that only make sense together: a message, or empty.
std::string checkValidateOptions(const ValidateOptions& options, ColumnChoice& choice)
{
    const std::string error = checkColumnOptions(options.columns, choice);
    if (!error.empty())
        return error;
    if (options.annotate && !options.columns.column)
        return "--annotate: only with --column, to write the records of a delimited file back";
    if (options.annotate && options.quiet)
        return "--annotate and --quiet: choose one (--annotate writes every record)";
    if (options.annotate && options.format != Format::text)
        return "--annotate and --format: choose one (--annotate writes the records in their own format)";
    if (options.blankInvalid && !options.columns.column)
        return blankInvalidWithoutColumn;
    if (options.onlyInvalid && options.quiet)
        return "--only-invalid and --quiet: choose one (--quiet writes no verdicts)";
    return "";
}

}  // namespace

int runValidate(const ValidateOptions& options, const Streams& streams)
{
    ColumnChoice choice;
    const std::string usage = checkValidateOptions(options, choice);
    if (!usage.empty())
        return usageError(usage, streams);
    choice.oneDelimiter = options.annotate;
    Output out(streams.output);
    Tally tally;
    Progress progress(streams.terminal, tally.checked);
    out.shareTerminalWith(progress);
    bool allRead = true;
    if (options.columns.column) {
        if (!options.quiet && !options.annotate)
            writeHeader(out, options.format);
        ColumnVerdicts verdicts(out, options, tally);
        allRead = forEachField(options.inputs, streams.input, choice, verdicts, *streams.errors,
                               &progress);
    } else {
        const bool printVerdicts = !options.quiet;
        if (printVerdicts)
            writeHeader(out, options.format);
        std::string compacted;
        auto judge = Overloaded{
            [&](std::string_view text, std::uint64_t line) {
                const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
                // Most lines are valid: --only-invalid asks the verdict alone first.
                if (options.onlyInvalid && cnp::detail::fastIsValid(judged)) {
                    tally.addValid();
                    return;
                }
                const cnp::Check check = cnp::check(judged);
                tally.add(check);
                writeRecord(out, recordOf(judged, check, line, options.language), options.format,
                            TextForm::verdict);
            },
            [&](const LongLine& text, std::uint64_t line) {
                const Record record = recordOfLong(text, options.compact, compacted, line, options.language);
                tally.add(record.check);
                if (!options.onlyInvalid || !record.check.valid())
                    writeRecord(out, record, options.format, TextForm::verdict);
            },
        };
        // Without verdicts to write, the verdict alone is judged; the fault
        // only of an invalid text, and only for the summary.
        auto count = Overloaded{
            [&](std::string_view text, std::uint64_t) {
                const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
                if (cnp::detail::fastIsValid(judged))
                    tally.addValid();
                else if (options.summary)
                    tally.add(cnp::check(judged));
                else
                    tally.addInvalid();
            },
            [&](const LongLine& text, std::uint64_t line) {
                if (isValidLong(text, options.compact))
                    tally.addValid();
                else
                    tally.add(recordOfLong(text, options.compact, compacted, line).check);
            },
        };
        allRead = printVerdicts
                      ? forEachNumberedText(options.inputs, streams.input, judge, *streams.errors, progress)
                      : forEachNumberedText(options.inputs, streams.input, count, *streams.errors, progress);
    }
    progress.erase();
    // The summary joins the verdicts only when they are not written: a
    // stream of verdicts stays one row per text. On a terminal it comes
    // after the verdicts, which are written out first.
    if (options.summary) {
        const std::string counts = summaryOf(tally, options.format, options.columns.column.has_value());
        if (options.quiet) {
            out.write(counts);
        } else {
            out.flush();
            *streams.errors << counts;
        }
    }
    return finish(out, statusOf(allRead, tally.invalid));
}

Command addValidateCommand(CLI::App& cnp)
{
    auto options = std::make_shared<ValidateOptions>();
    auto format = std::make_shared<std::string>("text");
    auto language = std::make_shared<std::optional<std::string>>();
    CLI::App* command = cnp.add_subcommand(
        "validate", "Judge every CNP: one line each, CNP<TAB>valid or CNP<TAB>invalid<TAB>REASON.");
    command->add_option("inputs", options->inputs, inputsHelp)->option_text("CNP|FILE|-");
    command->add_flag("-q,--quiet", options->quiet,
                      "Print no verdicts; the exit status says whether all were valid.");
    command->add_flag("--summary", options->summary,
                      "End with the counts: checked, valid, invalid (and blank with --column), "
                      "then the invalid by fault, the most frequent first (one JSON object with "
                      "--format json); on standard error, or alone on standard output with --quiet.");
    addFormat(*command, *format, "text (default: CNP, verdict, reason), json (JSON Lines) or csv");
    addColumnOptions(*command, options->columns);
    command->add_flag("--annotate", options->annotate,
                      "With --column: write the records back as they were read, each after "
                      "two new fields, cnp_valid (true/false) and cnp_reason.");
    command->add_flag("--compact", options->compact, compactHelp);
    command->add_flag("--blank-invalid", options->blankInvalid, blankInvalidHelp);
    command->add_flag("--only-invalid", options->onlyInvalid,
                      "Write only what is not valid: the verdicts of invalid CNPs; with --annotate "
                      "the header and the invalid and faulty records. Blank cells only with "
                      "--blank-invalid.");
    addLanguage(*command, *language);
    return {command, true, [options, format, language](const std::vector<std::string>& afterOptions) {
                options->inputs.insert(options->inputs.end(), afterOptions.begin(), afterOptions.end());
                return readFormat(*format, options->format) && readLanguage(*language, options->language)
                           ? runValidate(*options)
                           : failed;
            }};
}

}  // namespace cli
