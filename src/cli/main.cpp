// cnp: validate, decode and generate Romanian personal numeric codes from
// the command line, in bulk.
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "names.h"

namespace {

const std::vector<std::string> commandNames{"validate", "decode", "generate", "counties"};

const char* const inputsHelp =
    "CNPs, files with one CNP per line, or - for standard input (the default). "
    "An argument of digits only is always a CNP; a file named so can be given "
    "as ./NAME.";

void addFormat(CLI::App& command, std::string& format, const std::string& help)
{
    command.add_option("--format", format, help)->type_name("text|json|csv");
}

// Format names are checked here rather than by the parser, so that the
// message says which names are accepted. False for a name that is none.
bool readFormat(const std::string& name, cli::Format& format)
{
    const std::optional<cli::Format> named = cli::formatNamed(name);
    if (!named) {
        std::cerr << "cnp: --format " << name << ": expected text, json or csv\n";
        return false;
    }
    format = *named;
    return true;
}

// A first argument that is not an option must be a command; a mistyped
// one is named, with the command it is nearest to.
bool knownCommand(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-')
        return true;
    const std::string typed = argv[1];
    for (const std::string& name : commandNames)
        if (typed == name)
            return true;
    std::cerr << "cnp: " << typed << ": no such command";
    if (const std::optional<std::string> near = cli::closestName(typed, commandNames))
        std::cerr << "; did you mean " << *near << "?";
    std::cerr << " (commands: validate, decode, generate, counties)\n";
    return false;
}

const CLI::App* parsedCommand(const CLI::App* app)
{
    for (const CLI::App* command : app->get_subcommands({}))
        if (command->parsed())
            return command;
    return app;
}

std::vector<std::string> optionNames(const CLI::App* command)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : command->get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    return names;
}

// Arguments the command does not take: an unknown option is named with the
// option it is nearest to. The parser lists the arguments after ": ".
std::string unexpectedMessage(const CLI::App* command, const std::string& message)
{
    std::istringstream arguments(message.substr(message.find(": ") + 2));
    std::string argument;
    while (arguments >> argument) {
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        std::string unknown = argument + ": no such option";
        // Every one-letter option is one edit from every other.
        const std::string option = argument.substr(0, argument.find('='));
        const std::optional<std::string> near =
            option.size() > 2 ? cli::closestName(option, optionNames(command)) : std::nullopt;
        if (near)
            unknown += "; did you mean " + *near + "?";
        return unknown;
    }
    return "unexpected argument: " + message.substr(message.find(": ") + 2);
}

std::string failureMessage(const CLI::App* app, const CLI::Error& error)
{
    const CLI::App* command = parsedCommand(app);
    std::string message = error.what();
    if (message == "A subcommand is required")
        message = "a command is required: validate, decode, generate or counties";
    else if (dynamic_cast<const CLI::ExtrasError*>(&error))
        message = unexpectedMessage(command, message);
    else if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z')
        message[0] = static_cast<char>(message[0] - 'A' + 'a');
    const std::string help = command == app ? "cnp" : "cnp " + command->get_name();
    return "cnp: " + message + " (see `" + help + " --help`)\n";
}

void optionalText(CLI::App& command, const std::string& name,
                  std::optional<std::string>& value, const std::string& help,
                  const std::string& valueName)
{
    command.add_option_function<std::string>(name, [&value](const std::string& text) { value = text; },
                                             help)
        ->type_name(valueName);
}

// --column, --delimiter and --no-header, the same for validate and decode;
// their values are checked when the command runs.
void addColumnOptions(CLI::App& command, cli::ColumnOptions& columns)
{
    optionalText(command, "--column", columns.column,
                 "Read the inputs (files, or - for standard input) as delimited files "
                 "(CSV) and judge this column: a header name (any case) or a number "
                 "counted from 1. Each verdict names its row as a spreadsheet "
                 "numbers it, the header being row 1: before the verdict in text, "
                 "as line in json and csv.",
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
    app.failure_message(failureMessage);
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
                              "End with one line of counts: checked, valid, invalid; on "
                              "standard error, or alone on standard output with --quiet.");
    std::string validateFormat = "text";
    addFormat(*validateCommand, validateFormat,
              "text (default: CNP, verdict, reason), json (JSON Lines) or csv");
    addColumnOptions(*validateCommand, validate.columns);
    validateCommand->add_flag("--annotate", validate.annotate,
                              "With --column: write the records back as they were read, with "
                              "two columns appended, cnp_valid (true/false) and cnp_reason.");
    validateCommand->add_flag("--compact", validate.compact, compactHelp);

    cli::DecodeOptions decode;
    CLI::App* decodeCommand = app.add_subcommand(
        "decode", "Decode every CNP: a seven-line report, JSON Lines or CSV.");
    decodeCommand->add_option("inputs", decode.inputs, inputsHelp)->option_text("CNP|FILE|-");
    std::string decodeFormat = "text";
    addFormat(*decodeCommand, decodeFormat,
              "text (default: a seven-line report), json (JSON Lines) or csv");
    addColumnOptions(*decodeCommand, decode.columns);
    decodeCommand->add_flag("--compact", decode.compact, compactHelp);

    cli::GenerateOptions generate;
    CLI::App* generateCommand = app.add_subcommand(
        "generate", "Print valid CNPs; fields not fixed by an option are drawn at random.");
    generateCommand->add_option("-n,--count", generate.count, "How many CNPs (default 1).")
        ->type_name("N");
    optionalText(*generateCommand, "--sex", generate.sex,
                 "m (male) or f (female), in any letter case; also male, female, masculin, feminin.",
                 "m|f");
    optionalText(*generateCommand, "--born", generate.born,
                 "Birth date YYYY-MM-DD, a year YYYY, or a range FROM..TO of those; "
                 "1800 to 2099. Dates after today give CNPs that belong to nobody yet. "
                 "Default: the 100 years up to the reference day (see --today).",
                 "DATE|FROM..TO");
    optionalText(*generateCommand, "--age", generate.age,
                 "People aged A to B, or exactly A, in whole years on the reference day "
                 "(a birthday counts from its day on). Not with --born.",
                 "A|A..B");
    optionalText(*generateCommand, "--today", generate.today,
                 "Reference day YYYY-MM-DD of --age and of the default birth dates. "
                 "Default: the local date. With --seed and --today the output is the same "
                 "on every day and machine.",
                 "DATE");
    optionalText(*generateCommand, "--county", generate.county,
                 "County name (see `cnp counties`) or code. Births from 2024-05-08 get "
                 "code 70, the civil-registry system's, unless a county is given.",
                 "NAME|CODE");
    optionalText(*generateCommand, "--registry", generate.registryNumber,
                 "Registry number 1 to 999.", "N");
    optionalText(*generateCommand, "--seed", generate.seed,
                 "Seed 0 to 4294967295: the same seed, options and reference day print "
                 "the same CNPs. Default: from the clock and the process id.",
                 "S");
    generateCommand->add_flag("--unique", generate.unique,
                              "No CNP twice. When the options allow fewer distinct CNPs than N, "
                              "says how many and prints nothing.");
    std::string generateFormat = "text";
    addFormat(*generateCommand, generateFormat,
              "text (default: one CNP a line), json (JSON Lines) or csv, decoded as by decode");

    CLI::App* countiesCommand =
        app.add_subcommand("counties", "Print the county table in code order.");
    std::string countiesFormatName = "text";
    addFormat(*countiesCommand, countiesFormatName,
              "text (default: code TAB name), json (JSON Lines) or csv");

    if (!knownCommand(argc, argv))
        return cli::failed;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : cli::failed;
    }

    if (validateCommand->parsed())
        return readFormat(validateFormat, validate.format) ? cli::runValidate(validate) : cli::failed;
    if (decodeCommand->parsed())
        return readFormat(decodeFormat, decode.format) ? cli::runDecode(decode) : cli::failed;
    if (generateCommand->parsed())
        return readFormat(generateFormat, generate.format) ? cli::runGenerate(generate) : cli::failed;
    cli::Format countiesFormat = cli::Format::text;
    return readFormat(countiesFormatName, countiesFormat) ? cli::runCounties(countiesFormat)
                                                          : cli::failed;
}
