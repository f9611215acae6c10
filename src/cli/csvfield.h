// Quoting of one CSV field as RFC 4180 asks, for every CSV the program
// writes: decode's and generate's rows and the columns that validate
// --annotate appends to the records it reads.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Appends the field, quoted with its quotes doubled when it holds the
// delimiter, a quote, a CR or an LF; as it is otherwise.
void appendCsvField(std::string& out, std::string_view field, char delimiter = ',');

std::string csvField(std::string_view field, char delimiter = ',');

}  // namespace cli
