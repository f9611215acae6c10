/*
 * Writes one CSV field bare, or quoted when needed; csvField returns the same text as a new string
 * built through appendCsvField.
 */
#include "csvfield.h"

namespace cli {

void appendCsvField(std::string& out, std::string_view field, char delimiter)
{
    const char special[] = {delimiter, '"', '\r', '\n'};
    if (field.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        // Each quote is doubled, so say "hi" becomes "say ""hi""" once wrapped.
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string csvField(std::string_view field, char delimiter)
{
    std::string out;
    appendCsvField(out, field, delimiter);
    return out;
}

}  // namespace cli
