/*
 * Cuts one delimited record into fields and guesses a file's delimiter. FieldCursor walks a record
 * field by field, and fieldsOf, fieldCount and FieldPicker all drive it. A field that starts with
 * a quote is unquoted into a buffer the caller owns. detectDelimiter counts the candidate
 * delimiters that stand outside quotes in a header line.
 */
#include "delimited.h"

#include <array>
#include <iterator>

namespace cli {

// An empty record yields no field, while "," yields two empty ones: more starts false only when
// there are no bytes.
FieldCursor::FieldCursor(std::string_view record, char fieldDelimiter, std::string& buffer)
    : rest(record), delimiter(fieldDelimiter), more(!record.empty()), unquoted(buffer)
{
}

bool FieldCursor::next(std::string_view& field)
{
    if (!more)
        return false;
    if (!rest.empty() && rest.front() == '"') {
        field = quotedField();
        return true;
    }
    const std::size_t end = rest.find(delimiter);
    field = rest.substr(0, end);
    skipPast(end);
    return true;
}

void FieldCursor::skipPast(std::size_t delimiterAt)
{
    if (delimiterAt == std::string_view::npos)
        more = false;
    else
        rest.remove_prefix(delimiterAt + 1);
}

// The text between the quotes, doubled quotes made single. Whatever follows
// the closing quote up to the next delimiter belongs to the field as well,
// as Python's csv reads it; a field whose quote never closes runs to the end.
std::string_view FieldCursor::quotedField()
{
    unquoted.clear();
    bool copied = false;
    std::size_t at = 1;
    for (;;) {
        const std::size_t quote = rest.find('"', at);
        if (quote == std::string_view::npos) {
            const std::string_view inside = rest.substr(at);
            more = false;
            return copied ? std::string_view(unquoted.append(inside)) : inside;
        }
        // A doubled quote: copy up to and including the first quote of the pair, then go on after
        // the second.
        if (quote + 1 < rest.size() && rest[quote + 1] == '"') {
            unquoted.append(rest.substr(at, quote + 1 - at));
            copied = true;
            at = quote + 2;
            continue;
        }
        const std::string_view inside = rest.substr(at, quote - at);
        const std::size_t end = rest.find(delimiter, quote + 1);
        const std::string_view after =
            rest.substr(quote + 1, end == std::string_view::npos ? end : end - quote - 1);
        skipPast(end);
        // The field stays a view into the record only when nothing was copied and no text follows
        // the closing quote, so "ab" gives ab without copying.
        if (!copied && after.empty())
            return inside;
        unquoted.append(inside);
        unquoted.append(after);
        return unquoted;
    }
}

std::vector<std::string> fieldsOf(std::string_view record, char delimiter)
{
    std::string buffer;
    FieldCursor cursor(record, delimiter, buffer);
    std::vector<std::string> fields;
    for (std::string_view field; cursor.next(field);)
        fields.emplace_back(field);
    return fields;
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

FieldPicker::FieldPicker(char fieldDelimiter, std::size_t fieldIndex)
    : delimiter(fieldDelimiter), index(fieldIndex)
{
}

bool FieldPicker::pick(std::string_view record, std::string_view& field, std::size_t& fieldCount)
{
    FieldCursor cursor(record, delimiter, unquoted);
    // fieldCount counts fields as they are read, so when the loop ends before the index it holds
    // the record's field count.
    for (fieldCount = 0; cursor.next(field); ++fieldCount) {
        if (fieldCount == index)
            return true;
    }
    return false;
}

char detectDelimiter(std::string_view firstLine)
{
    constexpr std::size_t candidates = std::size(delimiters);
    std::array<std::size_t, candidates> counts{};
    bool quoted = false;
    for (char c : firstLine) {
        // A quote toggles the in-quotes state, so delimiters inside a quoted header name are not
        // counted.
        if (c == '"')
            quoted = !quoted;
        for (std::size_t i = 0; i < candidates; ++i)
            counts[i] += !quoted && c == delimiters[i];
    }
    std::size_t best = 0;
    // Only a strictly greater count replaces the best, so ties go to the earlier candidate and a
    // line with no delimiter gives a comma.
    for (std::size_t i = 1; i < candidates; ++i)
        if (counts[i] > counts[best])
            best = i;
    return delimiters[best];
}

}  // namespace cli
