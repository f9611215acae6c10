// What validate, decode and generate write for one CNP text: the facts of
// the text (its verdict and, for 13 digits, its fields) and the writers of
// the three formats. Every writer appends to an Output directly; nothing
// builds a document or a string per text.
//
// The schema of the machine formats, the same keys in JSON Lines and the
// same columns in CSV, in this order, written alike by validate, decode and
// generate:
//
//     file             string  only when several inputs are read: the
//                              input as named, "-" for standard input;
//                              null for a CNP given as an argument
//     line             number  line of the input (the spreadsheet row when
//                              a column is read); null for a CNP given as
//                              an argument or made by generate
//     cnp              string  the text as given
//     valid            bool    null for a blank cell (--column)
//     reason           string  why it is invalid, "blank" for a blank
//                              cell; null when valid
//     sex              "M"/"F" null for a first digit 0 or 9 (no sex)
//     sex_text         string  "Masculin"/"Feminin", null with sex
//     birth_date       string  YYYY-MM-DD; null when no such date exists
//                              or the first digit carries no century
//     year             number  with its century; null for a first digit
//                              without one: 0, 7, 8 (foreign residents),
//                              9 (a non-resident's tax number)
//     month            number  1 to 12; null otherwise
//     month_name       string  Romanian month name, null with month
//     day              number  1 to 31; null otherwise
//     county_code      number  as written, also a code the table lacks
//     county           string  name of the code; null when not in the table
//     registry_number  number
//     control_digit    number  as written
//     year_of_century  number  YY, 0 to 99, also without a century (last,
//                              so that the columns before keep their place)
//
// Only a text of 13 ASCII digits is decoded: for any other text every key
// from sex on is null.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <cnp/decode.h>
#include <cnp/reason.h>
#include <cnp/validity.h>

#include "output.h"

namespace cli {

enum class Format { text, json, csv };

// What a record is in text: validate's verdict line, or decode's report.
enum class TextForm { verdict, report };

// The word a blank cell gets in place of a verdict, and as its reason.
inline constexpr std::string_view blankWord = "blank";

// Line numbers count from 1; this one stands for "no line".
inline constexpr std::uint64_t noLine = 0;

// What a text too long to keep whole held; the record's text is its start.
struct LongText {
    std::uint64_t bytes = 0;
    std::uint64_t characters = 0;
    std::uint64_t separators = 0;
    std::uint64_t separatorBytes = 0;
    bool asciiSeparators = true;
};

struct Record {
    std::string_view cnp;
    // The cell as typed when --compact made cnp of it, for --annotate, which
    // writes the cell back: its reason counts characters there. Empty when
    // cnp is the text as given.
    std::string_view typed;
    std::optional<LongText> whole;  // set when cnp holds only the start of the text
    std::uint64_t line = noLine;
    // The input it was read from, as named on the command line ("-" for
    // standard input); none for a CNP given as an argument.
    std::optional<std::string_view> file;
    cnp::Check check;
    bool blank = false;  // a cell without a CNP (tally.h): neither valid nor invalid
    // A workbook's cell that holds a number, not a whole one of 13 digits:
    // its reason ends with writeNumberNote's (reasons.h).
    bool numberCell = false;
    std::optional<cnp::Fields> fields;  // the library's, for 13 ASCII digits
    cnp::Language language = cnp::Language::english;  // of the reason
};

// The facts of one text, as the library decodes it; the text must outlive
// the record. Its reason is written in `language`.
Record recordOf(std::string_view text, const cnp::Decoded& decoded, std::uint64_t line = noLine,
                cnp::Language language = cnp::Language::english);

// How the records of one run are written.
struct RecordLayout {
    char delimiter = ',';  // between CSV fields (--output-delimiter)
    // Several inputs are read: every record names its input, as the first
    // key of JSON and CSV ("file", null or empty for a CNP given as an
    // argument) and in text through writeFileOfText.
    bool fileKey = false;
};

// The CSV header line; nothing for the other formats.
void writeHeader(Output& out, Format format, const RecordLayout& layout = {});

// One record, its line end included: every key of the schema in JSON and
// CSV. In text, validate writes
// CNP<TAB>valid or CNP<TAB>invalid<TAB>REASON and decode a seven-line
// report laid out as the window's (readCNP::printReport) with the library's
// fields (a blank line before every report but the first is the caller's),
// and for an invalid CNP a line "Motiv: REASON" after it; a text that is
// not 13 digits gets three lines that say why it is not decoded.
void writeRecord(Output& out, const Record& record, Format format, TextForm text,
                 const RecordLayout& layout = {});

// The input of a record in text, written before it when several inputs are
// read: FILE<TAB> before a verdict (empty for a CNP given as an argument),
// so that the file is the first column of every line, or a line
// "Fisier: FILE" before a report.
void writeFileOfText(Output& out, const Record& record, TextForm text);

// The decoded fields that decode --annotate adds to a record after
// cnp_valid and cnp_reason, each after the delimiter: sex (M, F or empty),
// birth date (YYYY-MM-DD or empty), county code, county name, registry
// number; empty where the schema has null. Room for decodedFieldsRoom
// bytes is the caller's.
inline constexpr std::size_t decodedFieldsRoom = 64;
char* writeDecodedFields(char* out, const Record& record, char delimiter);

}  // namespace cli
