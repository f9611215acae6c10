// cnp validate: judge every CNP, one verdict a line.
#include <charconv>
#include <memory>
#include <string>

#include <cnp/compact.h>
#include <cnp/validity.h>

#include "annotated.h"
#include "command_options.h"
#include "commands.h"
#include "escaping.h"
#include "reasons.h"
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
// --annotate the records as they were read with the verdict (annotated.h).
class ColumnVerdicts {
public:
    ColumnVerdicts(Output& output, const ValidateOptions& options, const RecordLayout& recordLayout,
                   const AnnotatedLayout& annotatedLayout, std::uint64_t& checkedCount,
                   std::uint64_t& invalidCount)
        : out(output), format(options.format), quiet(options.quiet), annotate(options.annotate),
          compact(options.compact), layout(recordLayout), checked(checkedCount),
          invalid(invalidCount), annotated(output, Annotation::verdict, annotatedLayout)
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

    void header(const DelimitedRecord& record, char delimiter, std::size_t)
    {
        if (annotate)
            annotated.header(record, delimiter);
    }

    void field(const DelimitedRecord& record, std::string_view text, char delimiter)
    {
        const std::string_view judged = compact ? (compacted = cnp::compact(text)) : text;
        const cnp::Check check = cnp::check(judged);
        ++checked;
        invalid += !check.valid();
        Record verdict = recordOf(judged, check, record.row);
        verdict.file = file;
        if (annotate) {
            annotated.judged(record, delimiter, verdict);
        } else if (!quiet) {
            if (format == Format::text) {
                if (layout.fileKey)
                    writeFileOfText(out, verdict, TextForm::verdict);
                writeRow(out, record.row);
            }
            writeRecord(out, verdict, format, TextForm::verdict, layout);
        }
    }

    void finish()
    {
        if (annotate)
            annotated.finish();
    }

    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        if (annotate)
            annotated.fault(record, delimiter, reason);
    }

    void blank(const DelimitedRecord& record)
    {
        if (annotate)
            annotated.blank(record);
    }

    void longRecord(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        if (annotate)
            annotated.longRecord(record, delimiter, reason);
    }

private:
    Output& out;
    Format format;
    bool quiet;
    bool annotate;
    bool compact;
    RecordLayout layout;
    std::uint64_t& checked;
    std::uint64_t& invalid;
    AnnotatedRecords annotated;
    std::string file;
    std::string compacted;
};

// The options that only make sense together: a message, or empty.
std::string checkValidateOptions(const ValidateOptions& options, ColumnChoice& choice,
                                 RecordLayout& records, AnnotatedLayout& annotated)
{
    const std::string error = checkColumnOptions(options.columns, choice);
    if (!error.empty())
        return error;
    const bool several = options.columns.column ? options.inputs.size() > 1 : severalInputs(options.inputs);
    const std::string outputError =
        checkOutputOptions(options.output, options.format, options.annotate, several, records, annotated);
    if (!outputError.empty())
        return outputError;
    if (options.annotate && !options.columns.column)
        return "--annotate: only with --column, to write the records of a delimited file back";
    if (options.annotate && options.quiet)
        return "--annotate and --quiet: choose one (--annotate writes every record)";
    if (options.annotate && options.format != Format::text)
        return "--annotate and --format: choose one (--annotate writes the records in their own format)";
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
    // Annotated records keep the input's delimiter unless another is asked for.
    choice.oneDelimiter = options.annotate && annotatedLayout.delimiter == 0;
    Output out(streams.output);
    std::uint64_t checked = 0;
    std::uint64_t invalid = 0;
    Progress progress(streams.terminal, checked);
    out.shareTerminalWith(progress);
    bool allRead = true;
    if (options.columns.column) {
        if (!options.quiet && !options.annotate)
            writeCsvStart(out, options.output, options.format, layout);
        ColumnVerdicts verdicts(out, options, layout, annotatedLayout, checked, invalid);
        allRead = forEachField(options.inputs, streams.input, choice, verdicts, *streams.errors,
                               &progress);
        verdicts.finish();
    } else {
        const bool printVerdicts = !options.quiet;
        if (printVerdicts)
            writeCsvStart(out, options.output, options.format, layout);
        std::string compacted;
        std::optional<std::string_view> input;
        auto writeVerdict = [&](Record& record) {
            ++checked;
            invalid += !record.check.valid();
            record.file = input;
            if (layout.fileKey && options.format == Format::text)
                writeFileOfText(out, record, TextForm::verdict);
            writeRecord(out, record, options.format, TextForm::verdict, layout);
        };
        auto judge = Overloaded{
            [&](std::string_view text, std::uint64_t line) {
                const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
                Record record = recordOf(judged, cnp::check(judged), line);
                writeVerdict(record);
            },
            [&](const LongLine& text, std::uint64_t line) {
                Record record = recordOfLong(text, options.compact, compacted, line);
                writeVerdict(record);
            },
        };
        // Without verdicts to write, the verdict alone is judged.
        auto count = Overloaded{
            [&](std::string_view text, std::uint64_t) {
                ++checked;
                invalid += !cnp::detail::fastIsValid(options.compact ? (compacted = cnp::compact(text)) : text);
            },
            [&](const LongLine& text, std::uint64_t) {
                ++checked;
                invalid += !isValidLong(text, options.compact);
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
        const std::string counts = std::to_string(checked) + " checked, " +
                                   std::to_string(checked - invalid) + " valid, " +
                                   std::to_string(invalid) + " invalid\n";
        if (options.quiet) {
            out.write(counts);
        } else {
            out.flush();
            *streams.errors << counts;
        }
    }
    return finish(out, statusOf(allRead, invalid));
}

Command addValidateCommand(CLI::App& cnp)
{
    auto options = std::make_shared<ValidateOptions>();
    auto format = std::make_shared<std::string>("text");
    CLI::App* command = cnp.add_subcommand(
        "validate", "Judge every CNP: one line each, CNP<TAB>valid or CNP<TAB>invalid<TAB>REASON.");
    command->add_option("inputs", options->inputs, inputsHelp)->option_text("CNP|FILE|-");
    command->add_flag("-q,--quiet", options->quiet,
                      "Print no verdicts; the exit status says whether all were valid.");
    command->add_flag("--summary", options->summary,
                      "End with one line of counts: checked, valid, invalid; on "
                      "standard error, or alone on standard output with --quiet.");
    addFormat(*command, *format, "text (default: CNP, verdict, reason), json (JSON Lines) or csv");
    addColumnOptions(*command, options->columns);
    command->add_flag("--annotate", options->annotate,
                      "With --column: write the records back as they were read, each after "
                      "two new fields, cnp_valid (true/false) and cnp_reason (and cnp_file "
                      "with several inputs).");
    addOutputOptions(*command, options->output);
    command->add_flag("--compact", options->compact, compactHelp);
    return {command, true, [options, format](const std::vector<std::string>& afterOptions) {
                options->inputs.insert(options->inputs.end(), afterOptions.begin(), afterOptions.end());
                return readFormat(*format, options->format) ? runValidate(*options) : failed;
            }};
}

}  // namespace cli
