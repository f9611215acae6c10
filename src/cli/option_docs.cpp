// cnp_option_docs: writes the manual page and the bash completion of cnp
// from the program's own parser (defineProgram), the one `cnp --help`
// shows, into templates that hold what is written by hand: the page's prose
// and the completion's shell code. So an option is defined once, and its
// --help, its entry in the page and its completion follow the definition.
//
//   cnp_option_docs man TEMPLATE OUTPUT
//   cnp_option_docs bash-completion TEMPLATE OUTPUT
//
// The page's template: `@VERSION@` is the version; the line `.\" @synopsis`
// becomes the synopsis of every command and `.\" @options COMMAND` the list
// of that command's options. An option's text is its --help text unless a
// block `.\" @text COMMAND[,COMMAND...] --OPTION` ... `.\" @end` gives a
// longer one. The completion's template: the line `# @definitions` becomes
// the commands, their options and what each option's value may be.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "columns.h"
#include "command_options.h"
#include "generate.h"

namespace {

// A template that cannot be filled: the message names the template's line.
struct Failure {
    std::string message;
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw Failure{path + ": cannot read"};
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

// Written beside OUTPUT and moved over it, so that a failure leaves no half
// file for the build to take as made.
void writeLines(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string written = path + ".new";
    {
        std::ofstream file(written);
        for (const std::string& line : lines)
            file << line << '\n';
        file.flush();
        if (!file)
            throw Failure{written + ": cannot write"};
    }
    if (std::rename(written.c_str(), path.c_str()) != 0)
        throw Failure{path + ": cannot write"};
}

// The options a command's page and synopsis list: all but --help and the
// positional inputs.
std::vector<const CLI::Option*> listedOptions(const CLI::App& command)
{
    const CLI::Option* help = command.get_help_ptr();
    return command.get_options(
        [help](const CLI::Option* option) { return option != help && option->nonpositional(); });
}

// "-n", "--count": the short names first, as --help shows them.
std::vector<std::string> namesOf(const CLI::Option& option)
{
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames())
        names.push_back("-" + name);
    for (const std::string& name : option.get_lnames())
        names.push_back("--" + name);
    return names;
}

bool takesValue(const CLI::Option& option)
{
    return option.get_items_expected_max() != 0;
}

const CLI::Option* inputsOf(const CLI::App& command)
{
    for (const CLI::Option* option : command.get_options())
        if (option->get_positional())
            return option;
    return nullptr;
}

const CLI::App* commandNamed(const CLI::App& cnp, const std::string& name)
{
    for (const CLI::App* command : cnp.get_subcommands({}))
        if (command->get_name() == name)
            return command;
    return nullptr;
}

const CLI::Option* optionNamed(const CLI::App& command, const std::string& name)
{
    for (const CLI::Option* option : listedOptions(command))
        for (const std::string& given : namesOf(*option))
            if (given == name)
                return option;
    return nullptr;
}

// ---- The manual page ------------------------------------------------------

// Text for roff: a backslash and a dash as roff writes them, and a line
// that would start with a dot or a quote (a request) kept as text.
std::string roff(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\''))
        escaped.insert(0, "\\&");
    return escaped;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A longer text of an option for the page than its --help line, written by
// hand in the template.
struct OptionText {
    std::vector<std::string> commands;
    std::string option;
    std::vector<std::string> lines;
    std::size_t line;  // of its @text line in the template, from 1
    bool used = false;
};

constexpr std::string_view textMark = ".\\\" @text ";
constexpr std::string_view endMark = ".\\\" @end";
constexpr std::string_view optionsMark = ".\\\" @options ";
constexpr std::string_view synopsisMark = ".\\\" @synopsis";

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The template without its @text blocks, which go to `texts`.
std::vector<std::string> takeOptionTexts(const std::string& path, const std::vector<std::string>& lines,
                                         std::vector<OptionText>& texts)
{
    std::vector<std::string> rest;
    OptionText* open = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = path + " line " + std::to_string(i + 1) + ": ";
        if (startsWith(line, textMark)) {
            if (open)
                throw Failure{where + "@text inside the @text of line " + std::to_string(open->line)};
            const std::vector<std::string> words = split(line.substr(textMark.size()), ' ');
            if (words.size() != 2)
                throw Failure{where + "expected @text COMMAND[,COMMAND...] --OPTION"};
            texts.push_back({split(words[0], ','), words[1], {}, i + 1});
            open = &texts.back();
        } else if (line == endMark) {
            if (!open)
                throw Failure{where + "@end without @text"};
            open = nullptr;
        } else if (open) {
            open->lines.push_back(line);
        } else {
            rest.push_back(line);
        }
    }
    if (open)
        throw Failure{path + " line " + std::to_string(open->line) + ": @text without @end"};
    return rest;
}

void checkOptionTexts(const CLI::App& cnp, const std::string& path, const std::vector<OptionText>& texts)
{
    for (const OptionText& text : texts) {
        const std::string where = path + " line " + std::to_string(text.line) + ": ";
        for (const std::string& name : text.commands) {
            const CLI::App* command = commandNamed(cnp, name);
            if (!command)
                throw Failure{where + "cnp has no command " + name};
            if (!optionNamed(*command, text.option))
                throw Failure{where + "cnp " + name + " has no option " + text.option};
        }
        if (!text.used)
            throw Failure{where + "the text of " + text.option + " is never used: its command's "
                          "options are not listed"};
    }
}

std::string bold(const std::string& text)
{
    return "\\fB" + text + "\\fR";
}

std::string italic(const std::string& text)
{
    return "\\fI" + text + "\\fR";
}

// "[\fB\-n\fR|\fB\-\-count\fR\ \fIN\fR]": one word, so that a line never
// breaks between an option and its value.
std::string synopsisItem(const CLI::Option& option)
{
    std::vector<std::string> names;
    for (const std::string& given : namesOf(option))
        names.push_back(bold(roff(given)));
    std::string item = "[" + joined(names, "|");
    if (takesValue(option)) {
        std::vector<std::string> values;
        for (const std::string& value : split(option.get_type_name(), '|'))
            values.push_back(italic(roff(value)));
        item += "\\ " + joined(values, "|");
    }
    return item + "]";
}

void writeSynopsisOf(const CLI::App& command, const std::string& name, std::vector<std::string>& out)
{
    out.push_back(".B " + roff(name));
    for (const CLI::Option* option : listedOptions(command))
        out.push_back(synopsisItem(*option));
    if (const CLI::Option* inputs = inputsOf(command)) {
        std::vector<std::string> values;
        for (const std::string& value : split(inputs->get_option_text(), '|'))
            values.push_back(italic(roff(value)));
        out.push_back("[" + joined(values, "|") + "]...");
    }
    out.push_back(".br");
}

void writeSynopsis(const CLI::App& cnp, std::vector<std::string>& out)
{
    for (const CLI::App* command : cnp.get_subcommands({}))
        writeSynopsisOf(*command, "cnp " + command->get_name(), out);
    out.push_back(".B cnp");
    std::vector<std::string> names;
    for (const CLI::Option* option : cnp.get_options())
        for (const std::string& given : option->get_lnames())
            names.push_back(bold(roff("--" + given)));
    out.push_back("[" + joined(names, "|") + "]");
}

// The heading of an option's entry: its names in bold, its value in italics.
std::string entryHeading(const CLI::Option& option)
{
    std::vector<std::string> names;
    for (const std::string& given : namesOf(option))
        names.push_back(roff(given));
    if (!takesValue(option))
        return names.size() == 1 ? ".B " + names[0] : ".BR " + joined(names, " \", \" ");
    return ".BI " + joined(names, " \", \" ") + " " + quoted(" " + roff(option.get_type_name()));
}

OptionText* textFor(std::vector<OptionText>& texts, const std::string& command, const CLI::Option& option)
{
    const std::vector<std::string> names = namesOf(option);
    for (OptionText& text : texts)
        for (const std::string& name : text.commands)
            if (name == command && std::find(names.begin(), names.end(), text.option) != names.end())
                return &text;
    return nullptr;
}

void writeOptions(const CLI::App& command, std::vector<OptionText>& texts, std::vector<std::string>& out)
{
    for (const CLI::Option* option : listedOptions(command)) {
        out.push_back(".TP");
        out.push_back(entryHeading(*option));
        if (OptionText* text = textFor(texts, command.get_name(), *option)) {
            text->used = true;
            out.insert(out.end(), text->lines.begin(), text->lines.end());
        } else {
            out.push_back(roff(option->get_description()));
        }
    }
}

std::vector<std::string> manualPage(const CLI::App& cnp, const std::string& version, const std::string& path)
{
    std::vector<OptionText> texts;
    const std::vector<std::string> lines = takeOptionTexts(path, readLines(path), texts);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (line == synopsisMark) {
            writeSynopsis(cnp, out);
        } else if (startsWith(line, optionsMark)) {
            const std::string name = line.substr(optionsMark.size());
            const CLI::App* command = commandNamed(cnp, name);
            if (!command)
                throw Failure{path + " line " + std::to_string(i + 1) + ": cnp has no command " + name};
            writeOptions(*command, texts, out);
        } else {
            for (std::size_t at = line.find("@VERSION@"); at != std::string::npos; at = line.find("@VERSION@"))
                line.replace(at, 9, version);
            out.push_back(line);
        }
    }
    checkOptionTexts(cnp, path, texts);
    return out;
}

// ---- The bash completion --------------------------------------------------

constexpr std::string_view definitionsMark = "# @definitions";

// What the completion offers for a value, by the value's name, which means
// one kind of value wherever the program uses it; a value name that lists
// its words (text|json|csv) offers them. Other values are typed.
const std::map<std::string, std::vector<std::string>> valueWords{
    {"C", {",", ";", "tab", "|"}},
    {"FAULT", {"control", "date", "month", "length", "non-digit", "first-digit"}},
};
const std::string countiesValue = "NAME|CODE";

bool listsItsWords(const std::string& valueName)
{
    if (valueName.find('|') == std::string::npos)
        return false;
    for (const char c : valueName)
        if (c != '|' && c != '-' && (c < 'a' || c > 'z'))
            return false;
    return true;
}

// The words a value name stands for, each one the program takes.
std::vector<std::string> wordsOf(const std::string& valueName)
{
    if (listsItsWords(valueName))
        return split(valueName, '|');
    const auto found = valueWords.find(valueName);
    if (found == valueWords.end())
        return {};
    for (const std::string& word : found->second) {
        cnp::CNPKind kind;
        const bool taken = valueName == "C" ? cli::delimiterNamed(word).has_value()
                                            : cli::parseInvalid(word, kind).empty();
        if (!taken)
            throw Failure{"the completion offers " + word + " for " + valueName +
                          ", which cnp does not take"};
    }
    return found->second;
}

std::string shellQuoted(const std::string& word)
{
    std::string quotedWord = "'";
    for (const char c : word)
        quotedWord += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quotedWord + "'";
}

// The line that prints what an option's value may be: "words" and the
// words, "counties", or "any" for a value the user types.
std::string valueLine(const CLI::Option& option)
{
    const std::string valueName = option.get_type_name();
    if (valueName == countiesValue)
        return "echo counties";
    const std::vector<std::string> words = wordsOf(valueName);
    if (words.empty())
        return "echo any";
    std::string line = "printf '%s\\n' words";
    for (const std::string& word : words)
        line += " " + shellQuoted(word);
    return line;
}

std::vector<std::string> completionDefinitions(const CLI::App& cnp)
{
    std::vector<std::string> out;
    std::vector<std::string> commands;
    for (const CLI::App* command : cnp.get_subcommands({}))
        commands.push_back(command->get_name());
    std::vector<std::string> programOptions;
    for (const CLI::Option* option : cnp.get_options())
        for (const std::string& name : option->get_lnames())
            programOptions.push_back("--" + name);
    out.push_back("# Written from cnp's own option definitions when it was built.");
    out.push_back("_cnp_commands=" + shellQuoted(joined(commands, " ")));
    out.push_back("_cnp_program_options=" + shellQuoted(joined(programOptions, " ")));
    out.push_back("");

    out.push_back("# The options of a command.");
    out.push_back("_cnp_command_options()");
    out.push_back("{");
    out.push_back("    case $1 in");
    for (const CLI::App* command : cnp.get_subcommands({})) {
        std::vector<std::string> names;
        for (const CLI::Option* option : command->get_options(
                 [](const CLI::Option* given) { return given->nonpositional(); }))
            for (const std::string& name : namesOf(*option))
                names.push_back(name);
        out.push_back("    " + command->get_name() + ") echo " + shellQuoted(joined(names, " ")) + " ;;");
    }
    out.push_back("    esac");
    out.push_back("}");
    out.push_back("");

    out.push_back("# Whether a command reads inputs (CNPs and files) after its options.");
    out.push_back("_cnp_reads_inputs()");
    out.push_back("{");
    out.push_back("    case $1 in");
    std::vector<std::string> readers;
    for (const CLI::App* command : cnp.get_subcommands({}))
        if (inputsOf(*command))
            readers.push_back(command->get_name());
    if (!readers.empty())
        out.push_back("    " + joined(readers, " | ") + ") return 0 ;;");
    out.push_back("    esac");
    out.push_back("    return 1");
    out.push_back("}");
    out.push_back("");

    // The options whose values are offered alike share one branch, in the
    // order they are first met.
    std::vector<std::pair<std::string, std::vector<std::string>>> branches;
    for (const CLI::App* command : cnp.get_subcommands({}))
        for (const CLI::Option* option : listedOptions(*command)) {
            if (!takesValue(*option))
                continue;
            const std::string line = valueLine(*option);
            auto branch = std::find_if(branches.begin(), branches.end(),
                                       [&line](const auto& given) { return given.first == line; });
            if (branch == branches.end())
                branch = branches.insert(branches.end(), {line, {}});
            for (const std::string& name : namesOf(*option))
                branch->second.push_back("\"" + command->get_name() + " " + name + "\"");
        }
    out.push_back("# What the value of a command's option may be, one word a line: words and");
    out.push_back("# the words, counties, or any for a value the user types; nothing for an");
    out.push_back("# option that takes no value.");
    out.push_back("_cnp_option_value()");
    out.push_back("{");
    out.push_back("    case \"$1 $2\" in");
    for (const auto& [line, labels] : branches) {
        out.push_back("    " + joined(labels, " | ") + ")");
        out.push_back("        " + line + " ;;");
    }
    out.push_back("    esac");
    out.push_back("}");
    return out;
}

std::vector<std::string> bashCompletion(const CLI::App& cnp, const std::string& path)
{
    const std::vector<std::string> lines = readLines(path);
    std::vector<std::string> out;
    bool filled = false;
    for (const std::string& line : lines) {
        if (line != definitionsMark) {
            out.push_back(line);
            continue;
        }
        const std::vector<std::string> definitions = completionDefinitions(cnp);
        out.insert(out.end(), definitions.begin(), definitions.end());
        filled = true;
    }
    if (!filled)
        throw Failure{path + ": no line " + std::string(definitionsMark)};
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() != 3 || (arguments[0] != "man" && arguments[0] != "bash-completion")) {
        std::cerr << "usage: cnp_option_docs man|bash-completion TEMPLATE OUTPUT\n";
        return 2;
    }
    CLI::App cnp;
    cli::defineProgram(cnp, CNP_VERSION);
    try {
        const std::string& kind = arguments[0];
        const std::string& path = arguments[1];
        writeLines(arguments[2], kind == "man" ? manualPage(cnp, CNP_VERSION, path) : bashCompletion(cnp, path));
    } catch (const Failure& failure) {
        std::cerr << "cnp_option_docs: " << failure.message << '\n';
        return 1;
    }
    return 0;
}
