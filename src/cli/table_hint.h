// A table given without --column: its records would each be judged whole,
// and each found invalid. The first lines of such an input are looked at
// for the header of a table of CNPs, and the user is told once which
// --column to give; the verdicts and the exit status stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "progress.h"

namespace cli {

// Looks at the first lines of an input for a table of CNPs: a header line
// of several fields apart by , ; tab or |, one of them named like a CNP
// column ("CNP", "Cod numeric personal", "CNP client"), and a row below it
// with digits in that column. Exports put a title or two above the header.
class TableLook {
public:
    // Whether lines are still looked at: only the first ones are, and none
    // once the table is seen.
    bool looking() const { return lines < rowLines; }

    // Takes the next line; once the table is seen, the advice for it, once:
    // "use --column CNP", with "--skip-rows N" when N lines are above the header.
    std::optional<std::string> next(std::string_view line);

    // Takes a line too long to look at.
    void skip() { ++lines; }

private:
    struct Header {
        std::string column;
        std::size_t index;
        char delimiter;
        std::uint64_t linesAbove;
    };
    static constexpr std::uint64_t headerLines = 10;  // where the header may be
    static constexpr std::uint64_t rowLines = 20;     // where its first CNP may be
    std::optional<Header> header;
    std::uint64_t lines = 0;
};

// "cnp: NAME: this looks like a table; ADVICE".
void reportTable(std::ostream& errors, const std::string& argument, const std::string& advice,
                 Progress* progress);

// Passes the lines of one input on to a line handler, and tells the user
// once when they make a table (see TableLook). Past the first lines a line
// costs one compare more.
template <typename Handler>
class TableHint {
public:
    TableHint(Handler& lineHandler, const std::string& inputArgument, std::ostream& errorStream,
              Progress* progressLine)
        : handler(lineHandler), argument(inputArgument), errors(errorStream), progress(progressLine)
    {
    }

    template <typename Text>
    auto operator()(const Text& text) -> decltype(std::declval<Handler&>()(text))
    {
        if (__builtin_expect(look.looking(), 0))
            lookAt(text);
        return handler(text);
    }

private:
    template <typename Text>
    void lookAt(const Text& text)
    {
        if constexpr (std::is_same_v<Text, std::string_view>) {
            if (const std::optional<std::string> advice = look.next(text))
                reportTable(errors, argument, *advice, progress);
        } else {
            look.skip();
        }
    }

    Handler& handler;
    const std::string& argument;
    std::ostream& errors;
    Progress* progress;
    TableLook look;
};

}  // namespace cli
