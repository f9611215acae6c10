#include "columns.h"

#include <cctype>


namespace cli {
namespace {

bool onlyDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string checkDelimiter(const std::string& given, char& delimiter)
{
    const std::optional<char> named = delimiterNamed(given);
    if (!named)
        return "--delimiter " + given + ": expected , or ; or tab";
    delimiter = *named;
    return "";
}

std::string checkColumn(const std::string& given, bool header, ColumnChoice& choice)
{
    if (!onlyDigits(given)) {
        if (!header)
            return "--column " + given + ": without a header (--no-header) the column is a number, "
                   "counted from 1";
        if (given.empty())
            return "--column: expected a header name or a number counted from 1";
        choice.name = given;
        return "";
    }
    // Column numbers past what any file holds are only missing columns;
    // a number too long to read is one of them.
    const std::size_t number = given.size() > 9 ? 999999999 : std::stoul(given);
    if (number == 0)
        return "--column 0: columns are counted from 1";
    choice.index = number - 1;
    return "";
}

}  // namespace

std::optional<char> delimiterNamed(const std::string& name)
{
    if (name == "," || name == ";" || name == "\t")
        return name[0];
    if (sameIgnoringCase(name, "tab"))
        return '\t';
    return std::nullopt;
}

std::string checkColumnOptions(const ColumnOptions& options, ColumnChoice& choice)
{
    if (!options.column) {
        if (options.delimiter)
            return "--delimiter: only with --column";
        if (options.noHeader)
            return "--no-header: only with --column";
        return "";
    }
    choice.header = !options.noHeader;
    if (options.delimiter) {
        const std::string error = checkDelimiter(*options.delimiter, choice.delimiter);
        if (!error.empty())
            return error;
    }
    return checkColumn(*options.column, choice.header, choice);
}

std::size_t fieldCount(std::string_view record, char delimiter)
{
    std::string buffer;
    FieldCursor cursor(record, delimiter, buffer);
    std::size_t count = 0;
    for (std::string_view field; cursor.next(field);)
        ++count;
    return count;
}

std::optional<std::size_t> findColumn(const std::vector<std::string>& header, std::string_view name)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        if (sameIgnoringCase(header[i], name))
            return i;
    return std::nullopt;
}

std::string namesOf(const std::vector<std::string>& header)
{
    std::string names;
    for (const std::string& name : header) {
        if (!names.empty())
            names += ", ";
        names += "\"" + name + "\"";
    }
    return names;
}

}  // namespace cli
