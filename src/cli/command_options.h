// The options that several commands share, set up alike on each, and what
// a command is to main: its place in the parser and its run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "annotated.h"
#include "columns.h"
#include "commands.h"
#include "record.h"

namespace cli {

struct Command {
    CLI::App* parser;  // the subcommand, parsed() once given
    bool takesInputs;  // arguments after "--" are its inputs
    // Runs the command once parsed, with the inputs given after "--".
    std::function<int(const std::vector<std::string>& afterOptions)> run;
};

Command addValidateCommand(CLI::App& cnp);
Command addDecodeCommand(CLI::App& cnp);
Command addGenerateCommand(CLI::App& cnp);
Command addCountiesCommand(CLI::App& cnp);

// The program's whole parser on an empty app: its name and description,
// --version, the footer of --help, the rule for an option given twice, and
// the four commands. main runs it; the manual page and the bash completion
// are written from it at build time, so that --help, the page and the
// completion come from one definition of the options.
std::vector<Command> defineProgram(CLI::App& cnp, const std::string& version);

// validate's and decode's options as the parser fills them: --format and
// --lang are kept as given and read when the command runs.
template <typename Options>
struct ParsedOptions {
    Options options;
    std::string format = "text";
    std::optional<std::string> language;
};

// The inputs of validate and decode: CNPs, files or "-".
void addInputs(CLI::App& command, std::vector<std::string>& inputs);

// --compact, --blank-invalid and --only-invalid, the same for validate and
// decode but for what --only-invalid keeps.
void addJudgedTextOptions(CLI::App& command, JudgeOptions& options, const std::string& onlyInvalidHelp);

void addFormat(CLI::App& command, std::string& format, const std::string& help);

// Format names are checked when the command runs rather than by the
// parser, so that the message says which names are accepted. False (and
// reported) for a name that is none.
bool readFormat(const std::string& name, Format& format);

// --lang ro|en, the language of the reasons.
void addLanguage(CLI::App& command, std::optional<std::string>& language);

// The language named by --lang, or else the locale's. False (and reported)
// for a name that is none.
bool readLanguage(const std::optional<std::string>& name, cnp::Language& language);

// An option whose value is kept as given, to be checked when it is used.
void optionalText(CLI::App& command, const std::string& name, std::optional<std::string>& value,
                  const std::string& help, const std::string& valueName);

// --column, --delimiter, --no-header and --skip-rows, the same for validate and decode;
// their values are checked when the command runs.
void addColumnOptions(CLI::App& command, ColumnOptions& columns);

// --output-delimiter, --bom and -o, the same for validate and decode.
void addOutputOptions(CLI::App& command, OutputOptions& output);

// The file that -o names for text output, open for the run (truncated, or
// made): `streams` write to it. A workbook (-o FILE.xlsx) is written by
// its writer at the end, but opened here as well, so that a file that
// cannot be written is reported before the inputs are read. Without -o
// nothing changes.
class OutputFile {
public:
    OutputFile(const OutputOptions& output, const AnnotatedLayout& annotated, Streams& streams);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // What kept the file from being opened, as a message; empty when none did.
    const std::string& error() const { return failure; }

private:
    int fd = -1;
    std::string failure;
};

// Checks --output-delimiter, --bom and -o beside --format and --annotate,
// and sets the layouts they choose: an empty string when they are good,
// else what is wrong. `fileKey` is whether several inputs are read. -o
// FILE.xlsx asks --annotate for a workbook; .ods, .xls and the other
// workbook names cnp does not write are refused.
std::string checkOutputOptions(const OutputOptions& output, Format format, bool annotate,
                               bool fileKey, RecordLayout& records, AnnotatedLayout& annotated);

// The run of validate or decode once parsed: the inputs given after "--"
// join those before, and --format and --lang are read before `run`.
template <typename Options>
Command judgingCommand(CLI::App* command, const std::shared_ptr<ParsedOptions<Options>>& parsed,
                       int (*run)(const Options&, const Streams&))
{
    return {command, true, [parsed, run](const std::vector<std::string>& afterOptions) {
                Options& options = parsed->options;
                options.inputs.insert(options.inputs.end(), afterOptions.begin(), afterOptions.end());
                return readFormat(parsed->format, options.format) && readLanguage(parsed->language, options.language)
                           ? run(options, Streams{})
                           : failed;
            }};
}

// The options validate and decode share, checked together as each command
// takes them: --column and its kin, --output-delimiter, --bom and -o
// (setting the layouts they choose), --annotate, which needs --column and
// no --format and, on a workbook, -o, and --blank-invalid, which needs
// --column; -o must name no input. An empty string when they are good,
// else what is wrong.
std::string checkSharedOptions(const JudgeOptions& options, ColumnChoice& choice, RecordLayout& records,
                               AnnotatedLayout& annotated);

// Writes the byte-order mark that --bom asks for before CSV output.
void writeCsvStart(Output& out, const OutputOptions& output, Format format,
                   const RecordLayout& layout);

}  // namespace cli
