// Columns by name: a header name as --column compares it, and the columns
// of a header that a name names. Spreadsheets write names in every case,
// with diacritics or without, spaces around them and no-break spaces
// inside; a name is found whatever of these its header holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A header name reduced to what --column compares: without spaces around
// it, a letter and its combining mark one letter (composedLatin), in ASCII
// lower case, each Romanian diacritic letter its base letter (ă â î ș ț,
// and the cedilla forms ş ţ), spaces, no-break spaces, hyphens and
// underscores between words one hyphen, as county names are compared.
// " Cod numeric personal", "COD_NUMERIC_PERSONAL" and "Cod\u00A0numeric
// personal" give "cod-numeric-personal"; "Adresa" and U+0306 gives "adresa".
std::string foldedColumnName(std::string_view name);

// The columns (from 0) of a header that a name given to --column names:
// those equal to it when there are any, byte for byte once letters written
// with a combining mark are composed, else those whose folded names are
// equal. More than one means the name is ambiguous.
std::vector<std::size_t> columnsNamed(const std::vector<std::string>& header, std::string_view name);

// Whether a header name is one that a column of CNPs goes by: "CNP",
// "Cod numeric personal", or a name with the word CNP in it ("CNP client").
bool namedLikeCnpColumn(std::string_view name);

// The header's names for a message, quoted so that spaces show:
// "id", " nume", "cnp".
std::string namesOf(const std::vector<std::string>& header);

}  // namespace cli
