// cnp decode: the fields of every CNP, as a report, JSON Lines or CSV.
#include <memory>
#include <string>

#include "command_options.h"
#include "commands.h"
#include "judging.h"

namespace cli {
namespace {

// What comes before a report: a blank line after the report before it,
// "Fisier: FILE" when several inputs are read, and "Rand: ROW" for a cell
// read with --column.
class ReportPrefix final : public TextPrefix {
public:
    void write(Output& out, const Record& record, const RecordLayout& layout, std::uint64_t row) override
    {
        if (written++ > 0)
            out.put('\n');
        if (layout.fileKey)
            writeFileOfText(out, record, TextForm::report);
        if (row != noLine)
            out.write("Rand: " + std::to_string(row) + "\n");
    }

private:
    std::uint64_t written = 0;
};

}  // namespace

int runDecode(const DecodeOptions& options, const Streams& streams)
{
    ReportPrefix prefix;
    return judgeInputs(options, Judging{TextForm::report, prefix, Annotation::decoded, false, false, ""}, streams);
}

Command addDecodeCommand(CLI::App& cnp)
{
    auto parsed = std::make_shared<ParsedOptions<DecodeOptions>>();
    DecodeOptions& options = parsed->options;
    CLI::App* command =
        cnp.add_subcommand("decode", "Decode every CNP: a seven-line report, JSON Lines or CSV.");
    addInputs(*command, options.inputs);
    addFormat(*command, parsed->format, "text (default: a seven-line report), json (JSON Lines) or csv");
    addColumnOptions(*command, options.columns);
    command->add_flag("--annotate", options.annotate,
                      "With --column: write the records back as they were read, each after "
                      "the decoded fields cnp_valid, cnp_reason, cnp_sex, cnp_birth_date, "
                      "cnp_county_code, cnp_county and cnp_registry_number (and cnp_file "
                      "with several inputs).");
    addJudgedTextOptions(*command, options,
                         "Write only what is not valid: the reports of invalid CNPs; with --annotate "
                         "the header and the invalid and faulty records. Blank cells only with "
                         "--blank-invalid.");
    addOutputOptions(*command, options.output);
    addLanguage(*command, parsed->language);
    return judgingCommand(command, parsed, runDecode);
}

}  // namespace cli
