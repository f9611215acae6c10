// What validate and decode share: the texts of their inputs with their line
// numbers, the records of lines too long to keep whole, the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "inputs.h"
#include "lines.h"
#include "output.h"
#include "progress.h"
#include "record.h"

namespace cli {

// Writes out what is left and returns the status.
int finish(Output& out, int status);

int statusOf(bool allRead, std::uint64_t invalid);

// Whether the arguments name more than one input to read (files and "-";
// none is standard input), so that each record names its input.
bool severalInputs(const std::vector<std::string>& arguments);

// Every text with its line number in its input, counted from 1; a CNP given
// as an argument has none. `input` is set to the argument being read ("-"
// for standard input) before its texts, and to none for a CNP given as an
// argument.
template <typename Handler>
bool forEachNumberedText(const std::vector<std::string>& arguments, int standardInput,
                         Handler& onText, std::ostream& errors, Progress& progress,
                         std::optional<std::string_view>& input)
{
    std::uint64_t line = 0;
    auto numbered = [&](const auto& text) { onText(text, ++line); };
    if (arguments.empty()) {
        input = "-";
        return forEachText(arguments, standardInput, numbered, errors, &progress);
    }
    bool allRead = true;
    for (const std::string& argument : arguments) {
        line = 0;
        if (kindOf(argument) == InputKind::text) {
            input.reset();
            onText(std::string_view(argument), noLine);
        } else {
            input = argument;
            allRead = forEachText({argument}, standardInput, numbered, errors, &progress) && allRead;
        }
    }
    return allRead;
}

// A handler of lines made of one lambda for each kind of line.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The record of a line longer than lineBound: too long to be a CNP, unless
// --compact leaves few enough bytes of it to be judged whole. `shown`
// receives the text the record names: the start and the cut mark.
Record recordOfLong(const LongLine& text, bool compact, std::string& shown, std::uint64_t line,
                    cnp::Language language = cnp::Language::english);

bool isValidLong(const LongLine& text, bool compact);

// A usage error of a command: reported, status 2.
int usageError(const std::string& message, const Streams& streams);

}  // namespace cli
