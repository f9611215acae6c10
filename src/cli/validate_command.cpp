// cnp validate: judge every CNP, one verdict a line.
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include <cnp/decode.h>
#include <cnp/validity.h>

#include "annotated.h"
#include "command_options.h"
#include "commands.h"
#include "escaping.h"
#include "reasons.h"
#include "separators.h"
#include "tally.h"
#include "texts.h"
#include "verdict.h"

namespace cli {
namespace {

// A text as validate writes it: JSON and CSV write every field, the text
// verdicts and the annotated records the verdict and its reason alone, for
// which the check is enough.
cnp::Decoded verdictFacts(std::string_view text, Format format, bool annotate)
{
    if (format == Format::text || annotate)
        return {cnp::check(text), std::nullopt};
    return cnp::decode(text);
}

// "ROW<TAB>" before a verdict of validate --column.
void writeRow(Output& out, std::uint64_t row)
{
    char* const start = out.reserve(24);
    char* const end = std::to_chars(start, start + 23, row).ptr;
    *end = '\t';
    out.commit(static_cast<std::size_t>(end + 1 - start));
}

// What validate --column writes: each verdict after its row, or with
// --annotate the records as they were read with the verdict (annotated.h).
// A blank cell gets the verdict blank, unless --blank-invalid;
// --only-invalid leaves out the valid and the blank, but keeps the header
// and the faulty records, which need attention as much as the invalid ones.
class ColumnVerdicts {
public:
    ColumnVerdicts(Output& output, const ValidateOptions& options, const RecordLayout& recordLayout,
                   const AnnotatedLayout& annotatedLayout, Tally& counts)
        : out(output), format(options.format), quiet(options.quiet), annotate(options.annotate),
          compact(options.compact), blankInvalid(options.blankInvalid),
          onlyInvalid(options.onlyInvalid), layout(recordLayout), language(options.language),
          tally(counts),
          annotated(output, Annotation::verdict, annotatedLayout)
    {
    }

    void input(const std::string& argument)
    {
        file = argument;
        annotated.input(argument);
    }

    void byteOrderMark()
    {
        if (annotate)
            annotated.byteOrderMark();
    }

    void skipped(std::string_view bytes)
    {
        if (annotate)
            annotated.skipped(bytes);
    }

    void skippedRow(const DelimitedRecord& record)
    {
        if (annotate)
            annotated.skippedRow(record);
    }

    void sheetEnd(const SheetSource& source)
    {
        if (annotate)
            annotated.sheetEnd(source);
    }

    void header(const DelimitedRecord& record, char delimiter, std::size_t)
    {
        if (annotate)
            annotated.header(record, delimiter);
    }

    void field(const DelimitedRecord& record, std::string_view text, char delimiter)
    {
        const std::string_view judged = compact ? (compacted = cli::compacted(text)) : text;
        const cnp::Decoded decoded = verdictFacts(judged, format, annotate);
        const cnp::Check& check = decoded.check;
        Record verdict = recordOf(judged, decoded, record.row, language);
        if (compact)
            verdict.typed = text;
        verdict.file = file;
        verdict.blank = !check.valid() && !blankInvalid && isBlankCell(text);
        verdict.numberCell = record.sheet && record.sheet->judgedNumber;
        if (verdict.blank)
            tally.addBlank();
        else
            tally.add(check);
        if (onlyInvalid && (check.valid() || verdict.blank))
            return;
        if (annotate)
            annotated.judged(record, delimiter, verdict);
        else if (!quiet)
            writeVerdict(record, verdict);
    }

    // A record without a verdict keeps its row in the annotated output, its
    // reason in place of one.
    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        tally.addFaulty();
        if (annotate)
            annotated.fault(record, delimiter, reason);
    }

    // An empty line holds no cell: written back, but not counted.
    void blank(const DelimitedRecord& record)
    {
        if (annotate && !onlyInvalid)
            annotated.blank(record);
    }

    void longRecord(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        if (record.part == RecordPart::start)
            tally.addFaulty();
        if (annotate)
            annotated.longRecord(record, delimiter, reason);
    }

    // False when the annotated workbook could not be written.
    bool finish() { return !annotate || annotated.finish(tally); }

private:
    void writeVerdict(const DelimitedRecord& record, const Record& verdict)
    {
        if (format == Format::text) {
            if (layout.fileKey)
                writeFileOfText(out, verdict, TextForm::verdict);
            writeRow(out, record.row);
        }
        writeRecord(out, verdict, format, TextForm::verdict, layout);
    }

    Output& out;
    Format format;
    bool quiet;
    bool annotate;
    bool compact;
    bool blankInvalid;
    bool onlyInvalid;
    RecordLayout layout;
    cnp::Language language;
    Tally& tally;
    AnnotatedRecords annotated;
    std::string file;
    std::string compacted;
};

// The options that only make sense together: a message, or empty.
std::string checkValidateOptions(const ValidateOptions& options, ColumnChoice& choice,
                                 RecordLayout& records, AnnotatedLayout& annotated)
{
    const std::string error =
        checkSharedOptions(options.inputs, options.columns, options.output, options.format,
                           options.annotate, options.blankInvalid, choice, records, annotated);
    if (!error.empty())
        return error;
    if (options.annotate && options.quiet)
        return "--annotate and --quiet: choose one (--annotate writes every record)";
    if (options.onlyInvalid && options.quiet)
        return "--only-invalid and --quiet: choose one (--quiet writes no verdicts)";
    return "";
}

}  // namespace

int runValidate(const ValidateOptions& options, const Streams& streams)
{
    ColumnChoice choice;
    RecordLayout layout;
    AnnotatedLayout annotatedLayout;
    const std::string usage = checkValidateOptions(options, choice, layout, annotatedLayout);
    if (!usage.empty())
        return usageError(usage, streams);
    annotatedLayout.notes = streams.errors;
    Streams toOutput = streams;
    const OutputFile outputFile(options.output, annotatedLayout, toOutput);
    if (!outputFile.error().empty())
        return usageError(outputFile.error(), streams);
    // Annotated records keep the input's delimiter unless another is asked for.
    choice.oneDelimiter = options.annotate && annotatedLayout.delimiter == 0;
    Output out(toOutput.output);
    Tally tally;
    Progress progress(streams.terminal, tally.checked);
    out.shareTerminalWith(progress);
    bool allRead = true;
    if (options.columns.column) {
        if (!options.quiet && !options.annotate)
            writeCsvStart(out, options.output, options.format, layout);
        ColumnVerdicts verdicts(out, options, layout, annotatedLayout, tally);
        allRead = forEachField(options.inputs, streams.input, choice, verdicts, *streams.errors,
                               &progress);
        allRead = verdicts.finish() && allRead;
    } else {
        const bool printVerdicts = !options.quiet;
        if (printVerdicts)
            writeCsvStart(out, options.output, options.format, layout);
        std::string compacted;
        std::optional<std::string_view> input;
        auto writeVerdict = [&](Record& record) {
            record.file = input;
            if (layout.fileKey && options.format == Format::text)
                writeFileOfText(out, record, TextForm::verdict);
            writeRecord(out, record, options.format, TextForm::verdict, layout);
        };
        auto judge = Overloaded{
            [&](std::string_view text, std::uint64_t line) {
                const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
                // Most lines are valid: --only-invalid asks the verdict alone first.
                if (options.onlyInvalid && cnp::detail::fastIsValid(judged)) {
                    tally.addValid();
                    return;
                }
                const cnp::Decoded decoded = verdictFacts(judged, options.format, false);
                tally.add(decoded.check);
                Record record = recordOf(judged, decoded, line, options.language);
                writeVerdict(record);
            },
            [&](const LongLine& text, std::uint64_t line) {
                Record record = recordOfLong(text, options.compact, compacted, line, options.language);
                tally.add(record.check);
                if (!options.onlyInvalid || !record.check.valid())
                    writeVerdict(record);
            },
        };
        // Without verdicts to write, the verdict alone is judged; the fault
        // only of an invalid text, and only for the summary.
        auto count = Overloaded{
            [&](std::string_view text, std::uint64_t) {
                const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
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
        allRead = printVerdicts ? forEachNumberedText(options.inputs, streams.input, judge,
                                                      *streams.errors, progress, input)
                                : forEachNumberedText(options.inputs, streams.input, count,
                                                      *streams.errors, progress, input);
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
                      "End with the counts: checked, valid, invalid (and blank with --column, and faulty "
                      "for records that could not be judged), "
                      "then the invalid by fault, the most frequent first (one JSON object with "
                      "--format json); on standard error, or alone on standard output with --quiet.");
    addFormat(*command, *format, "text (default: CNP, verdict, reason), json (JSON Lines) or csv");
    addColumnOptions(*command, options->columns);
    command->add_flag("--annotate", options->annotate,
                      "With --column: write the records back as they were read, each after "
                      "two new fields, cnp_valid (true/false) and cnp_reason (and cnp_file "
                      "with several inputs).");
    addOutputOptions(*command, options->output);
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
