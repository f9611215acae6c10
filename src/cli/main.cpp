// cnp: validate, decode and generate Romanian personal numeric codes from
// the command line, in bulk.
#include <map>
#include <string>

#include <CLI/CLI.hpp>

#include "commands.h"

namespace {

const std::map<std::string, cli::Format> recordFormats{
    {"text", cli::Format::text}, {"json", cli::Format::json}, {"csv", cli::Format::csv}};
const std::map<std::string, cli::Format> tableFormats{
    {"text", cli::Format::text}, {"json", cli::Format::json}};

const char* const inputsHelp =
    "CNPs, files with one CNP per line, or - for standard input (the default). "
    "An argument of digits only is always a CNP; a file named so can be given "
    "as ./NAME.";

void addFormat(CLI::App& command, cli::Format& format,
               const std::map<std::string, cli::Format>& formats, const std::string& help)
{
    command.add_option("--format", format, help)
        ->transform(CLI::CheckedTransformer(formats))
        ->option_text("FORMAT");
}

void optionalText(CLI::App& command, const std::string& name,
                  std::optional<std::string>& value, const std::string& help,
                  const std::string& valueName)
{
    command.add_option_function<std::string>(name, [&value](const std::string& text) { value = text; },
                                             help)
        ->option_text(valueName);
}

// --column, --delimiter and --no-header, the same for validate and decode;
// their values are checked when the command runs.
void addColumnOptions(CLI::App& command, cli::ColumnOptions& columns)
{
    optionalText(command, "--column", columns.column,
                 "Read the inputs (files, or - for standard input) as delimited files "
                 "(CSV) and judge this column: a header name (any case) or a number "
                 "counted from 1. Each verdict starts with its row as a spreadsheet "
                 "numbers it, the header being row 1.",
                 "NAME|N");
    optionalText(command, "--delimiter", columns.delimiter,
                 "With --column: the field delimiter, , or ; or tab. Default: the one of "
                 "these that the first line holds most of.",
                 "C");
    command.add_flag("--no-header", columns.noHeader,
                     "With --column: the first record is data, not a header; the column is "
                     "then a number.");
}

const char* const compactHelp =
    "Remove spaces, tabs and dashes anywhere in a text before judging it.";

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Validate, decode and generate Romanian personal numeric codes (CNP).", "cnp"};
    app.set_version_flag("--version", "cnp " CNP_VERSION);
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 success (validate, decode: every CNP valid), 1 some CNP invalid, "
        "2 usage or input error.");

    cli::ValidateOptions validate;
    CLI::App* validateCommand = app.add_subcommand(
        "validate", "Judge every CNP: one line each, CNP<TAB>valid or CNP<TAB>invalid<TAB>REASON.");
    validateCommand->add_option("inputs", validate.inputs, inputsHelp)->option_text("CNP|FILE|-");
    validateCommand->add_flag("-q,--quiet", validate.quiet,
                              "Print no verdicts; the exit status says whether all were valid.");
    validateCommand->add_flag("--summary", validate.summary,
                              "End with one line of counts: checked, valid, invalid.");
    addColumnOptions(*validateCommand, validate.columns);
    validateCommand->add_flag("--annotate", validate.annotate,
                              "With --column: write the records back as they were read, with "
                              "two columns appended, cnp_valid (true/false) and cnp_reason.");
    validateCommand->add_flag("--compact", validate.compact, compactHelp);

    cli::DecodeOptions decode;
    CLI::App* decodeCommand = app.add_subcommand(
        "decode", "Decode every CNP: a seven-line report, JSON Lines or CSV.");
    decodeCommand->add_option("inputs", decode.inputs, inputsHelp)->option_text("CNP|FILE|-");
    addFormat(*decodeCommand, decode.format, recordFormats, "text (default), json or csv");
    addColumnOptions(*decodeCommand, decode.columns);
    decodeCommand->add_flag("--compact", decode.compact, compactHelp);

    cli::GenerateOptions generate;
    CLI::App* generateCommand = app.add_subcommand(
        "generate", "Print valid CNPs; fields not fixed by an option are drawn at random.");
    generateCommand->add_option("-n,--count", generate.count, "How many CNPs (default 1).")
        ->option_text("N");
    optionalText(*generateCommand, "--sex", generate.sex, "m (male) or f (female).", "m|f");
    optionalText(*generateCommand, "--born", generate.born,
                 "Birth date YYYY-MM-DD, a year YYYY, or a range FROM..TO of those; "
                 "1800 to 2099. Default: 1800 to 2012.",
                 "DATE|FROM..TO");
    optionalText(*generateCommand, "--county", generate.county,
                 "County name (see `cnp counties`) or code.", "NAME|CODE");
    optionalText(*generateCommand, "--registry", generate.registryNumber,
                 "Registry number 1 to 999.", "N");
    optionalText(*generateCommand, "--seed", generate.seed,
                 "Seed 0 to 4294967295: the same seed prints the same CNPs. "
                 "Default: from the clock and the process id.",
                 "S");
    addFormat(*generateCommand, generate.format, recordFormats,
              "text (default, one CNP a line), json or csv (decoded fields)");

    cli::Format countiesFormat = cli::Format::text;
    CLI::App* countiesCommand =
        app.add_subcommand("counties", "Print the county table in code order.");
    addFormat(*countiesCommand, countiesFormat, tableFormats, "text (default) or json");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : cli::failed;
    }

    if (validateCommand->parsed())
        return cli::runValidate(validate);
    if (decodeCommand->parsed())
        return cli::runDecode(decode);
    if (generateCommand->parsed())
        return cli::runGenerate(generate);
    return cli::runCounties(countiesFormat);
}
