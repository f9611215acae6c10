#include "table_hint.h"

#include <cctype>
#include <vector>

#include "rules.h"

#include "column_names.h"
#include "delimited.h"
#include "inputs.h"
#include "messages.h"
#include "separators.h"

namespace cli {
namespace {

// A field that holds a CNP, perhaps spaced, one digit short or long, or
// with one character mistyped: without its separators, 12 to 14 characters
// all digits but one at most. A number with a unit ("21474836480 kB", as
// /proc/self/status has under a "Name: cnp" line) is none.
bool holdsCnpDigits(std::string_view field)
{
    const std::string compacted = cli::compacted(field);
    std::size_t digits = 0;
    for (char c : compacted)
        digits += c >= '0' && c <= '9';
    return compacted.size() >= cnp::length - 1 && compacted.size() <= cnp::length + 1 &&
           digits + 1 >= compacted.size();
}

// Shells take such a name as one word without quotes.
bool plainWord(const std::string& text)
{
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return !text.empty();
}

// The name as a shell word: in single quotes unless it needs none.
std::string shellWord(const std::string& text)
{
    if (plainWord(text))
        return text;
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::optional<std::string> TableLook::next(std::string_view line)
{
    const std::uint64_t number = ++lines;
    if (number > rowLines)
        return std::nullopt;
    if (header) {
        const std::vector<std::string> fields = fieldsOf(line, header->delimiter);
        if (header->index < fields.size() && holdsCnpDigits(fields[header->index])) {
            const std::string skip =
                header->linesAbove == 0 ? "" : " --skip-rows " + std::to_string(header->linesAbove);
            lines = rowLines;
            return "use --column " + shellWord(header->column) + skip;
        }
    }
    // A line that is not the row sought may be the header itself.
    if (number > headerLines)
        return std::nullopt;
    const char delimiter = detectDelimiter(line);
    const std::vector<std::string> fields = fieldsOf(line, delimiter);
    for (std::size_t i = 0; fields.size() > 1 && i < fields.size(); ++i)
        if (namedLikeCnpColumn(fields[i]))
            header = Header{fields[i], i, delimiter, number - 1};
    return std::nullopt;
}

void reportTable(std::ostream& errors, const std::string& argument, const std::string& advice,
                 Progress* progress)
{
    reportError(errors, inputName(argument) + ": this looks like a table; " + advice, progress);
}

}  // namespace cli
