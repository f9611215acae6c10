// What decode and generate print for one CNP: the decoder's seven-line
// report, or the decoded fields as a JSON line or a CSV row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "readcnp.h"

namespace cli {

enum class Format { text, json, csv };

// The fields of one CNP. The verdict and reason judge the text exactly as
// given; the other fields are the decoder's texts ("Eroare" where a field
// cannot be decoded).
struct Record {
    std::string cnp;
    bool valid = false;
    std::string reason;                    // empty when valid
    std::string sex;
    std::optional<std::string> birthDate;  // YYYY-MM-DD, when the date exists
    std::string day;
    std::string month;
    std::string year;
    std::string county;
    std::optional<int> countyCode;         // when the county is in the table
    std::string registryNumber;
    std::string controlDigit;
};

// Decodes one text with a decoder that is reused from text to text.
Record decodeRecord(readCNP& decoder, std::string_view text);

// The seven lines of readCNP::printReport for the text. The decoder cuts or
// pads a text to 13 bytes before it decodes it; for a text of any other
// length the first line still shows the text as given and the verdict is
// INVALID, so that the report never calls a longer text valid because its
// first 13 bytes are.
std::string reportText(readCNP& decoder, std::string_view text);

std::string jsonLine(const Record& record);
std::string csvHeader();
std::string csvRow(const Record& record);

// The whole output for one text in the given format, line end included.
std::string formatRecord(readCNP& decoder, std::string_view text, Format format);

}  // namespace cli
