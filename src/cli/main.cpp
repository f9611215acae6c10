// cnp: validate, decode and generate Romanian personal numeric codes from
// the command line, in bulk. Each command is set up and run by a file of its
// own (validate_command.cpp and the others); this one only dispatches.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "command_options.h"
#include "commands.h"
#include "messages.h"
#include "names.h"
#include "output.h"

namespace {

const std::vector<std::string> commandNames{"validate", "decode", "generate", "counties"};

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
    std::string message = typed + ": no such command";
    if (const std::optional<std::string> near = cli::closestName(typed, commandNames))
        message += "; did you mean " + *near + "?";
    cli::reportError(std::cerr, message + " (commands: validate, decode, generate, counties)");
    return false;
}

// "--" ends the options: every argument after it is an input, even one
// that starts with a dash. They are taken out before the parser sees them
// (it takes no inputs after "--" once some came before it).
std::vector<std::string> argumentsAfterOptions(int& argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--")
            continue;
        std::vector<std::string> after(argv + i + 1, argv + argc);
        argc = i;
        return after;
    }
    return {};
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

// What the parser found wrong, in the words of the program's messages.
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
    return message + " (see `" + help + " --help`)";
}

void reportWriteError(int error)
{
    cli::reportError(std::cerr, std::string("write error: ") + std::strerror(error));
}

// --help and --version go to standard output through std::cout; a write
// that failed there is an error as any other. errno is cleared before they
// are written, so that it names the failure.
bool helpWritten()
{
    std::cout.flush();
    if (!std::cout.fail())
        return true;
    reportWriteError(errno != 0 ? errno : EIO);
    return false;
}

// Help and version are written by the parser; every other outcome of
// parsing is an error, reported as all are.
int parseFailure(const CLI::App& app, const CLI::ParseError& error)
{
    if (error.get_exit_code() != 0) {
        cli::reportError(std::cerr, failureMessage(&app, error));
        return cli::failed;
    }
    errno = 0;
    app.exit(error);
    return helpWritten() ? 0 : cli::failed;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app;
    const std::vector<cli::Command> commands = cli::defineProgram(app, CNP_VERSION);

    if (!knownCommand(argc, argv))
        return cli::failed;
    const std::vector<std::string> afterOptions = argumentsAfterOptions(argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return parseFailure(app, error);
    }
    for (const cli::Command& command : commands) {
        if (!command.parser->parsed())
            continue;
        if (!command.takesInputs && !afterOptions.empty()) {
            cli::reportError(std::cerr, "unexpected argument: " + afterOptions.front() + " (see `cnp " +
                                            command.parser->get_name() + " --help`)");
            return cli::failed;
        }
        try {
            return command.run(afterOptions);
        } catch (const cli::WriteFailed& failure) {
            reportWriteError(failure.error);
            return cli::failed;
        }
    }
    return cli::failed;
}
