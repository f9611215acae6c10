// cnp validate: judge every CNP, one verdict a line.
#include <charconv>
#include <memory>
#include <string>

#include "command_options.h"
#include "commands.h"
#include "judging.h"

namespace cli {
namespace {

// What comes before a verdict line: FILE<TAB> when several inputs are read
// (empty for a CNP given as an argument), so that the file is the first
// column of every line, and ROW<TAB> for a cell read with --column.
class VerdictPrefix final : public TextPrefix {
public:
    void write(Output& out, const Record& record, const RecordLayout& layout, std::uint64_t row) override
    {
        if (layout.fileKey)
            writeFileOfText(out, record, TextForm::verdict);
        if (row != noLine)
            writeRow(out, row);
    }

private:
    static void writeRow(Output& out, std::uint64_t row)
    {
        char* const start = out.reserve(24);
        char* const end = std::to_chars(start, start + 23, row).ptr;
        *end = '\t';
        out.commit(static_cast<std::size_t>(end + 1 - start));
    }
};

// The options of validate alone that only make sense together: a message,
// or empty.
std::string checkValidateOptions(const ValidateOptions& options)
{
    if (options.annotate && options.quiet)
        return "--annotate and --quiet: choose one (--annotate writes every record)";
    if (options.onlyInvalid && options.quiet)
        return "--only-invalid and --quiet: choose one (--quiet writes no verdicts)";
    return "";
}

}  // namespace

int runValidate(const ValidateOptions& options, const Streams& streams)
{
    VerdictPrefix prefix;
    const Judging judging{TextForm::verdict, prefix, Annotation::verdict, options.quiet, options.summary,
                          checkValidateOptions(options)};
    return judgeInputs(options, judging, streams);
}

Command addValidateCommand(CLI::App& cnp)
{
    auto parsed = std::make_shared<ParsedOptions<ValidateOptions>>();
    ValidateOptions& options = parsed->options;
    CLI::App* command = cnp.add_subcommand(
        "validate", "Judge every CNP: one line each, CNP<TAB>valid or CNP<TAB>invalid<TAB>REASON.");
    addInputs(*command, options.inputs);
    command->add_flag("-q,--quiet", options.quiet,
                      "Print no verdicts; the exit status says whether all were valid.");
    command->add_flag("--summary", options.summary,
                      "End with the counts: checked, valid, invalid (and blank with --column, and faulty "
                      "for records that could not be judged), "
                      "then the invalid by fault, the most frequent first (one JSON object with "
                      "--format json); on standard error, or alone on standard output with --quiet.");
    addFormat(*command, parsed->format, "text (default: CNP, verdict, reason), json (JSON Lines) or csv");
    addColumnOptions(*command, options.columns);
    command->add_flag("--annotate", options.annotate,
                      "With --column: write the records back as they were read, each after "
                      "two new fields, cnp_valid (true/false) and cnp_reason (and cnp_file "
                      "with several inputs).");
    addOutputOptions(*command, options.output);
    addJudgedTextOptions(*command, options,
                         "Write only what is not valid: the verdicts of invalid CNPs; with --annotate "
                         "the header and the invalid and faulty records. Blank cells only with "
                         "--blank-invalid.");
    addLanguage(*command, parsed->language);
    return judgingCommand(command, parsed, runValidate);
}

}  // namespace cli
