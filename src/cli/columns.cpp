/*
 * Checks the --column, --delimiter, --no-header and --skip-rows options into a ColumnChoice, and
 * words the messages for a header that lacks the chosen column or names it more than once.
 * checkColumnOptions runs the checks in a fixed order (skip rows, delimiter, then column) and
 * returns the first error, so later options stay unchecked. Whether a column may be a name depends
 * on --no-header, so choice.header is set before the column is checked. missingColumnMessage
 * splits the header bytes again with each other delimiter to find one worth suggesting.
 */
#include "columns.h"

#include <algorithm>
#include <cctype>

namespace cli {
namespace {

bool onlyDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // An empty string passes the loop, so this return is what makes "" not digits: --skip-rows ""
    // is refused, and checkColumn treats "" as a name and refuses it there.
    return !text.empty();
}

// Folds byte by byte with std::tolower on unsigned char, so strings of different lengths never
// match and only ASCII letters fold in the C locale.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// On failure the delimiter is left as it was and the message is returned.
std::string checkDelimiter(const std::string& given, char& delimiter)
{
    const std::optional<char> named = delimiterNamed(given);
    if (!named)
        return "--delimiter " + given + ": expected , or ; or tab or |";
    delimiter = *named;
    return "";
}

std::string checkSkipRows(const std::string& given, std::uint64_t& skipRows)
{
    // Nine digits are more lines than any spreadsheet holds.
    if (!onlyDigits(given) || given.size() > 9)
        return "--skip-rows " + given + ": expected the number of lines above the header, 0 or more";
    // At most nine digits, so stoull cannot overflow; leading zeros are allowed ("007" gives 7).
    skipRows = std::stoull(given);
    return "";
}

std::string quotedName(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string wantedColumn(const ColumnChoice& choice)
{
    // The index is counted from 0 and shown from 1: index 2 is shown as 3.
    return choice.name.empty() ? std::to_string(choice.index + 1) : quotedName(choice.name);
}

std::string columnsWord(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " column" : " columns");
}

// What the header would be with another delimiter, when that helps: the
// column found in it, or, for a header of one field, the delimiter it holds.
std::string otherDelimiterHint(std::string_view headerBytes, std::size_t fields, char delimiter,
                               const ColumnChoice& choice)
{
    // holds is the other delimiter that splits the header into the most fields. mostFields starts
    // at 1, so only a split into two or more fields is ever kept.
    char holds = 0;
    std::size_t mostFields = 1;
    for (char other : delimiters) {
        if (other == delimiter)
            continue;
        const std::vector<std::string> header = fieldsOf(headerBytes, other);
        if (header.size() < 2)
            continue;
        const std::string option = "--delimiter " + delimiterName(other);
        // A number is only hinted at when the header read with the given delimiter is one field.
        // For example, "id;nume;cnp" read with "," with --column 3 (index 2) splits into 3 fields
        // with ";", giving "; with --delimiter ";" it has 3 columns".
        if (choice.name.empty() && choice.index < header.size() && fields == 1)
            return "; with " + option + " it has " + columnsWord(header.size());
        const std::vector<std::size_t> found = choice.name.empty() ? std::vector<std::size_t>{}
                                                                   : columnsNamed(header, choice.name);
        // Only a single match is a hint; a name that is ambiguous under this delimiter gives none
        // and the loop goes on.
        if (found.size() == 1)
            return "; with " + option + " it is column " + std::to_string(found.front() + 1);
        // Strictly greater, so on a tie the delimiter met first in delimiters is the one kept.
        if (header.size() > mostFields) {
            mostFields = header.size();
            holds = other;
        }
    }
    // The "it holds" hint is only for a one-field header. A header of several fields without a
    // match gets an empty hint, and the caller lists its names instead.
    if (fields == 1 && holds != 0)
        return "; it holds " + delimiterName(holds) + ": try --delimiter " + delimiterName(holds);
    return "";
}

std::string checkColumn(const std::string& given, bool header, ColumnChoice& choice)
{
    // Anything not made of digits alone is a name, including " 3" and "+3". A name cannot be
    // matched without a header.
    if (!onlyDigits(given)) {
        if (!header)
            return "--column " + given + ": without a header (--no-header) the column is a number, "
                   "counted from 1";
        if (given.empty())
            return "--column: expected a header name or a number counted from 1";
        choice.name = given;
        return "";
    }
    // A record of recordBound bytes, all of them delimiters, has one field
    // more: a column past that is in no record. Refused here, the number
    // is read only when it has few enough digits to hold.
    constexpr std::size_t mostColumns = recordBound + 1;
    // find_first_not_of gives npos for "000", and min clamps it to the size, so digits comes out
    // empty and the zero column is refused.
    const std::size_t firstNonZero = std::min(given.find_first_not_of('0'), given.size());
    const std::string_view digits = std::string_view(given).substr(firstNonZero);
    if (digits.empty())
        return "--column " + given + ": columns are counted from 1";
    // The length check comes first, so stoul only sees a number short enough to fit; leading zeros
    // are already gone, so "0003" passes as "3".
    if (digits.size() > std::to_string(mostColumns).size() || std::stoul(std::string(digits)) > mostColumns)
        return "--column " + given + ": more columns than a record of 1 MiB holds (" +
               std::to_string(mostColumns) + " at most)";
    // "0003" gives index 2.
    choice.index = std::stoul(std::string(digits)) - 1;
    return "";
}

}  // namespace

std::optional<char> delimiterNamed(const std::string& name)
{
    // A one-character name is the delimiter itself; "TAB" and "Tab" reach the case-insensitive
    // comparison below.
    if (name == "," || name == ";" || name == "\t" || name == "|")
        return name[0];
    if (sameIgnoringCase(name, "tab"))
        return '\t';
    return std::nullopt;
}

std::string checkColumnOptions(const ColumnOptions& options, ColumnChoice& choice)
{
    // Without --column, the other options are refused in the order delimiter, no-header,
    // skip-rows, so only the first one given is named.
    if (!options.column) {
        if (options.delimiter)
            return "--delimiter: only with --column";
        if (options.noHeader)
            return "--no-header: only with --column";
        if (options.skipRows)
            return "--skip-rows: only with --column";
        return "";
    }
    choice.header = !options.noHeader;
    if (options.skipRows) {
        const std::string error = checkSkipRows(*options.skipRows, choice.skipRows);
        if (!error.empty())
            return error;
    }
    if (options.delimiter) {
        const std::string error = checkDelimiter(*options.delimiter, choice.delimiter);
        if (!error.empty())
            return error;
    }
    return checkColumn(*options.column, choice.header, choice);
}

std::string delimiterName(char delimiter)
{
    return delimiter == '\t' ? "tab" : quotedName(std::string(1, delimiter));
}

std::string missingColumnMessage(std::string_view headerBytes, const std::vector<std::string>& header,
                                 std::uint64_t row, char delimiter, const ColumnChoice& choice)
{
    // With no hint, the row's parenthesis closes and the header's names are listed. With a hint,
    // the message names the delimiter that was used and leaves the names out.
    const std::string missing = "no column " + wantedColumn(choice) + " in the header (row " + std::to_string(row);
    const std::string hint = otherDelimiterHint(headerBytes, header.size(), delimiter, choice);
    if (hint.empty())
        return missing + "), which has " + columnsWord(header.size()) + ": " + namesOf(header);
    return missing + ", read with " + delimiterName(delimiter) + ")" + hint;
}

std::string ambiguousColumnMessage(const std::vector<std::string>& header,
                                   const std::vector<std::size_t>& columns, std::uint64_t row,
                                   const ColumnChoice& choice)
{
    std::string message = "--column " + wantedColumn(choice) + " names " + columnsWord(columns.size()) +
                          " of the header (row " + std::to_string(row) + "):";
    // Columns {1, 4} add " 2 "cnp" and 5 "CNP"", both counted from 1.
    for (std::size_t i = 0; i < columns.size(); ++i)
        message += (i == 0 ? " " : " and ") + std::to_string(columns[i] + 1) + " " + quotedName(header[columns[i]]);
    return message + "; give its number instead";
}

}  // namespace cli
