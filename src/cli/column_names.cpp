/*
 * Finds the header columns a given name refers to. A match after composing Latin letters wins.
 * Otherwise names are compared loosely: trimmed of spaces, tabs and no-break spaces, with inner
 * no-break spaces turned into spaces, then folded as county names are. The same folding tells
 * whether a name looks like a CNP column, and namesOf lists a header for messages.
 */
#include "column_names.h"

#include "composition.h"
#include "county_names.h"

namespace cli {
namespace {

bool isSpace(std::string_view text, std::size_t at, std::size_t& length)
{
    constexpr std::string_view noBreakSpace = "\u00A0";
    // A match sets `length` to the no-break space's encoded size in bytes; a space or tab sets it
    // to 1; anything else sets 0.
    length = text.compare(at, noBreakSpace.size(), noBreakSpace) == 0 ? noBreakSpace.size()
             : text[at] == ' ' || text[at] == '\t'                      ? 1
                                                                          : 0;
    return length != 0;
}

// The name without spaces, tabs and no-break spaces around it.
std::string_view trimmed(std::string_view name)
{
    std::size_t length = 0;
    while (!name.empty() && isSpace(name, 0, length))
        name.remove_prefix(length);
    for (bool cut = true; cut && !name.empty();) {
        cut = false;
        // Tries the last byte, then the last two. `length == back` makes sure the match ends
        // exactly at the name's end. For "a" followed by a no-break space, back 1 finds nothing
        // and back 2 cuts the no-break space; the loop repeats until no cut is made.
        for (std::size_t back = 1; back <= 2 && back <= name.size(); ++back) {
            if (isSpace(name, name.size() - back, length) && length == back) {
                name.remove_suffix(back);
                cut = true;
                break;
            }
        }
    }
    return name;
}

// The no-break spaces of a name as spaces: between words, a spreadsheet
// writes one where a space was meant.
std::string withPlainSpaces(std::string_view name)
{
    constexpr std::string_view noBreakSpace = "\u00A0";
    std::string plain;
    for (std::size_t at = 0; at < name.size();) {
        const bool noBreak = name.compare(at, noBreakSpace.size(), noBreakSpace) == 0;
        // Each no-break space becomes a single space byte.
        plain += noBreak ? ' ' : name[at];
        at += noBreak ? noBreakSpace.size() : 1;
    }
    return plain;
}

}  // namespace

std::string foldedColumnName(std::string_view name)
{
    // Trimming comes first, so no-break spaces at the ends are dropped rather than kept as spaces.
    return cnp::foldedCountyName(withPlainSpaces(composedLatin(trimmed(name))));
}

std::vector<std::size_t> columnsNamed(const std::vector<std::string>& header, std::string_view name)
{
    const std::string composed = composedLatin(name);
    std::vector<std::size_t> exact;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (composedLatin(header[i]) == composed)
            exact.push_back(i);
    // Every exact match is returned, so a duplicated header name gives several indexes. When
    // nothing matches either way, the result is empty.
    if (!exact.empty())
        return exact;
    const std::string folded = foldedColumnName(name);
    std::vector<std::size_t> loose;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (foldedColumnName(header[i]) == folded)
            loose.push_back(i);
    return loose;
}

bool namedLikeCnpColumn(std::string_view name)
{
    // The dashes at both ends let "cnp" match at the start or end of the folded name, yet still
    // only between dashes, not inside a longer word.
    const std::string folded = "-" + foldedColumnName(name) + "-";
    return folded.find("-cnp-") != std::string::npos ||
           folded.find("-cod-numeric-personal-") != std::string::npos;
}

std::string namesOf(const std::vector<std::string>& header)
{
    std::string names;
    for (const std::string& name : header) {
        if (!names.empty())
            names += ", ";
        // Each name is quoted as it stands; quotes inside it are not escaped.
        names += "\"" + name + "\"";
    }
    return names;
}

}  // namespace cli
