#include "record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include <cnp/tables.h>

#include "escaping.h"
#include "reasons.h"

namespace cli {
namespace {

// What the report says for a field it cannot decode, as the window's does.
constexpr std::string_view errorText = "Eroare";
// The tax number of a non-resident (first digit 9) carries no sex.
constexpr std::string_view noSexText = "nespecificat";

// An empty view may have no data at all, which memcpy must not be given.
char* put(char* out, std::string_view text)
{
    if (!text.empty())
        std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

template <typename Number>
char* putNumber(char* out, Number value)
{
    return std::to_chars(out, out + 24, value).ptr;
}

// The digits of 0 to 99 in pairs, "00" to "99", so that a field's number
// is written two digits at a time.
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t value = 0; value < 100; ++value) {
        pairs[2 * value] = static_cast<char>('0' + value / 10);
        pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
    }
    return pairs;
}();

// 0 to 99 in two digits.
char* putTwoDigits(char* out, int value)
{
    std::memcpy(out, &digitPairs[2 * static_cast<std::size_t>(value)], 2);
    return out + 2;
}

char* putOneDigit(char* out, int value)
{
    *out = static_cast<char>('0' + value);
    return out + 1;
}

char* putThreeDigits(char* out, int value)
{
    return putTwoDigits(putOneDigit(out, value / 100), value % 100);
}

char* putFourDigits(char* out, int value)
{
    return putTwoDigits(putTwoDigits(out, value / 100), value % 100);
}

// A decoded field's number, 0 to 9999, without leading zeros: every field
// is that small.
char* putFieldNumber(char* out, int value)
{
    if (value < 10)
        return putOneDigit(out, value);
    if (value < 100)
        return putTwoDigits(out, value);
    return value < 1000 ? putThreeDigits(out, value) : putFourDigits(out, value);
}

std::string_view sexLetter(cnp::Sex sex)
{
    return sex == cnp::Sex::male ? "M" : "F";
}

// The library's words with their lengths, so that a record needs no strlen.
const std::array<std::string_view, 2> sexWords{cnp::sexName(cnp::Sex::male), cnp::sexName(cnp::Sex::female)};

std::string_view sexWord(cnp::Sex sex)
{
    return sexWords[sex == cnp::Sex::male ? 0 : 1];
}

const std::array<std::string_view, 13> monthNamesWithLengths = [] {
    std::array<std::string_view, 13> byNumber{};
    for (std::size_t number = 0; number < byNumber.size(); ++number)
        byNumber[number] = cnp::monthNames[number];
    return byNumber;
}();

std::string_view monthName(int month)
{
    return monthNamesWithLengths[static_cast<std::size_t>(month)];
}

char* putIsoDate(char* out, const cnp::Date& date)
{
    out = putFourDigits(out, date.year);
    *out++ = '-';
    out = putTwoDigits(out, date.month);
    *out++ = '-';
    return putTwoDigits(out, date.day);
}

// The reason of an invalid text, at most reasonCapacity bytes.
char* putReason(char* out, const Record& record)
{
    if (record.whole)
        return out + writeLongTextReason(*record.whole, out, record.language);
    out += writeReason(record.check, record.cnp, out, record.language);
    return record.numberCell ? out + writeNumberNote(out, record.language) : out;
}

// A Romanian reason of a character fault quotes the character, which may
// be a tab or a control byte; every other reason is the program's own text.
bool reasonQuotesText(const Record& record)
{
    return record.language == cnp::Language::romanian &&
           (record.check.fault == cnp::Fault::nonDigit || record.check.fault == cnp::Fault::length);
}

// The reason in text output, escaped where it quotes the text.
char* putTextReason(char* out, const Record& record)
{
    if (!reasonQuotesText(record))
        return putReason(out, record);
    char reason[reasonCapacity];
    return writeTextEscaped(out, std::string_view(reason, putReason(reason, record) - reason));
}

// Room for everything of a record but its text: keys, numbers, names and a
// reason, each reason byte escaped at most six times over (JSON), or four
// (text, where a report may hold it twice).
constexpr std::size_t roomBesideText =
    512 + std::max(jsonBytesPerByte, 2 * textBytesPerByte) * reasonCapacity;

std::string_view fileOf(const Record& record)
{
    return record.file.value_or(std::string_view());
}

// Writes one record of at most `size` bytes: straight into the output's
// buffer, or for a text of many kilobytes through a buffer of its own.
template <typename Fill>
void writeBounded(Output& out, std::size_t size, Fill fill)
{
    constexpr std::size_t directLimit = 16 * 1024;
    if (size <= directLimit) {
        char* const start = out.reserve(size);
        out.commit(static_cast<std::size_t>(fill(start) - start));
        return;
    }
    std::string buffer(size, '\0');
    const char* const end = fill(buffer.data());
    out.write(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

// JSON Lines.

char* putJsonLine(char* out, std::uint64_t line)
{
    return line == noLine ? put(out, "null") : putNumber(out, line);
}

char* putJsonReason(char* out, const Record& record)
{
    if (record.blank)
        return writeJsonString(out, blankWord);
    if (record.check.valid())
        return put(out, "null");
    char reason[reasonCapacity];
    return writeJsonString(out, std::string_view(reason, putReason(reason, record) - reason));
}

char* putJsonNumber(char* out, const std::optional<int>& value)
{
    return value ? putFieldNumber(out, *value) : put(out, "null");
}

// Names of the table are ASCII without quotes or backslashes.
char* putJsonName(char* out, const std::optional<std::string_view>& name)
{
    if (!name)
        return put(out, "null");
    *out++ = '"';
    out = put(out, *name);
    *out++ = '"';
    return out;
}

std::optional<std::string_view> sexLetterOf(const cnp::Fields& fields)
{
    return fields.sex ? std::optional(sexLetter(*fields.sex)) : std::nullopt;
}

std::optional<std::string_view> sexWordOf(const cnp::Fields& fields)
{
    return fields.sex ? std::optional(sexWord(*fields.sex)) : std::nullopt;
}

std::optional<std::string_view> monthNameOf(const cnp::Fields& fields)
{
    return fields.month ? std::optional(monthName(*fields.month)) : std::nullopt;
}

// Every key from sex on; null for all of them when the text is not 13
// digits.
char* putJsonFields(char* out, const std::optional<cnp::Fields>& decoded)
{
    if (!decoded)
        return put(out, ",\"sex\":null,\"sex_text\":null,\"birth_date\":null,\"year\":null,\"month\":null,"
                        "\"month_name\":null,\"day\":null,\"county_code\":null,\"county\":null,"
                        "\"registry_number\":null,\"control_digit\":null,\"year_of_century\":null");
    const cnp::Fields& f = *decoded;
    out = put(out, ",\"sex\":");
    out = putJsonName(out, sexLetterOf(f));
    out = put(out, ",\"sex_text\":");
    out = putJsonName(out, sexWordOf(f));
    out = put(out, ",\"birth_date\":");
    if (f.birthDate) {
        *out++ = '"';
        out = putIsoDate(out, *f.birthDate);
        *out++ = '"';
    } else {
        out = put(out, "null");
    }
    out = put(out, ",\"year\":");
    out = putJsonNumber(out, f.year);
    out = put(out, ",\"month\":");
    out = putJsonNumber(out, f.month);
    out = put(out, ",\"month_name\":");
    out = putJsonName(out, monthNameOf(f));
    out = put(out, ",\"day\":");
    out = putJsonNumber(out, f.day);
    out = put(out, ",\"county_code\":");
    out = putFieldNumber(out, f.countyCode);
    out = put(out, ",\"county\":");
    out = putJsonName(out, f.countyName);
    out = put(out, ",\"registry_number\":");
    out = putFieldNumber(out, f.registryNumber);
    out = put(out, ",\"control_digit\":");
    out = putFieldNumber(out, f.controlDigit);
    out = put(out, ",\"year_of_century\":");
    return putFieldNumber(out, f.yearOfCentury);
}

void writeJson(Output& output, const Record& record, const RecordLayout& layout)
{
    const std::size_t size =
        roomBesideText + jsonBytesPerByte * (record.cnp.size() + fileOf(record).size());
    writeBounded(output, size, [&](char* out) {
        *out++ = '{';
        if (layout.fileKey) {
            out = put(out, "\"file\":");
            out = record.file ? writeJsonString(out, *record.file) : put(out, "null");
            *out++ = ',';
        }
        out = put(out, "\"line\":");
        out = putJsonLine(out, record.line);
        out = put(out, ",\"cnp\":");
        out = writeJsonString(out, record.cnp);
        out = put(out, record.blank ? ",\"valid\":null" : record.check.valid() ? ",\"valid\":true" : ",\"valid\":false");
        out = put(out, ",\"reason\":");
        out = putJsonReason(out, record);
        out = putJsonFields(out, record.fields);
        return put(out, "}\n");
    });
}

// CSV: an empty field where JSON has null. Numbers, dates and the table's
// names hold no delimiter, quote or line end.

char* putCsvNumber(char* out, const std::optional<int>& value, char delimiter)
{
    *out++ = delimiter;
    return value ? putFieldNumber(out, *value) : out;
}

char* putCsvName(char* out, const std::optional<std::string_view>& name, char delimiter)
{
    *out++ = delimiter;
    return name ? put(out, *name) : out;
}

char* putCsvDate(char* out, const std::optional<cnp::Date>& date, char delimiter)
{
    *out++ = delimiter;
    return date ? putIsoDate(out, *date) : out;
}

// Every field from sex on, each after the delimiter; all empty when the
// text is not 13 digits.
char* putCsvFields(char* out, const std::optional<cnp::Fields>& decoded, char d)
{
    constexpr int fieldsFromSex = 12;
    if (!decoded)
        return static_cast<char*>(std::memset(out, d, fieldsFromSex)) + fieldsFromSex;
    const cnp::Fields& f = *decoded;
    out = putCsvName(out, sexLetterOf(f), d);
    out = putCsvName(out, sexWordOf(f), d);
    out = putCsvDate(out, f.birthDate, d);
    out = putCsvNumber(out, f.year, d);
    out = putCsvNumber(out, f.month, d);
    out = putCsvName(out, monthNameOf(f), d);
    out = putCsvNumber(out, f.day, d);
    out = putCsvNumber(out, f.countyCode, d);
    out = putCsvName(out, f.countyName, d);
    out = putCsvNumber(out, f.registryNumber, d);
    out = putCsvNumber(out, f.controlDigit, d);
    return putCsvNumber(out, f.yearOfCentury, d);
}

void writeCsv(Output& output, const Record& record, const RecordLayout& layout)
{
    const char d = layout.delimiter;
    const std::size_t size =
        roomBesideText + csvBytesPerByte * (record.cnp.size() + fileOf(record).size());
    writeBounded(output, size, [&](char* out) {
        if (layout.fileKey) {
            out = writeCsvField(out, fileOf(record), d);
            *out++ = d;
        }
        if (record.line != noLine)
            out = putNumber(out, record.line);
        *out++ = d;
        out = writeCsvField(out, record.cnp, d);
        *out++ = d;
        if (record.blank) {
            *out++ = d;
            out = put(out, blankWord);
        } else {
            out = put(out, record.check.valid() ? "true" : "false");
            *out++ = d;
        }
        if (!record.blank && !record.check.valid()) {
            char reason[reasonCapacity];
            out = writeCsvField(out, std::string_view(reason, putReason(reason, record) - reason), d);
        }
        out = putCsvFields(out, record.fields, d);
        *out++ = '\n';
        return out;
    });
}

// Text.

void writeVerdict(Output& output, const Record& record)
{
    constexpr std::size_t room = std::string_view("\tinvalid\t\n").size() + textBytesPerByte * reasonCapacity;
    writeBounded(output, textBytesPerByte * record.cnp.size() + room, [&](char* out) {
        out = writeTextEscaped(out, record.cnp);
        if (record.blank)
            return put(out, "\tblank\n");
        if (record.check.valid())
            return put(out, "\tvalid\n");
        out = put(out, "\tinvalid\t");
        out = putTextReason(out, record);
        *out++ = '\n';
        return out;
    });
}

// The first digit 0 is the one fault of a text of 13 digits that leaves
// the report no sex to write; 9 carries none either, but is no fault.
std::string_view reportSex(const Record& r, const cnp::Fields& f)
{
    if (r.check.fault == cnp::Fault::firstDigitZero)
        return errorText;
    return f.sex ? sexWord(*f.sex) : noSexText;
}

// The year with its century, or the two digits of a first digit without
// century (0, 7, 8, 9), marked so that no reader takes them for a year of
// the first century.
char* putReportYear(char* out, const cnp::Fields& f)
{
    if (f.year)
        return putFourDigits(out, *f.year);
    out = put(out, "(secol nescris) ");
    return putTwoDigits(out, f.yearOfCentury);
}

// The lines of the window's report (readCNP::printReport), with its texts
// for fields it cannot decode: the day as written unless it is 00, the
// month by name, the county by name.
char* putReportFields(char* out, const Record& r, const cnp::Fields& f)
{
    out = put(out, "Sex: ");
    out = put(out, reportSex(r, f));
    out = put(out, "\nData nasterii: ");
    out = r.check.day == 0 ? put(out, errorText) : putTwoDigits(out, r.check.day);
    *out++ = ' ';
    out = put(out, f.month ? monthName(*f.month) : errorText);
    *out++ = ' ';
    out = putReportYear(out, f);
    out = put(out, "\nJudet: ");
    out = put(out, f.countyName.value_or(errorText));
    out = put(out, "\nNumar registru: ");
    out = putThreeDigits(out, f.registryNumber);
    out = put(out, "\nCifra control: ");
    out = putOneDigit(out, f.controlDigit);
    return put(out, r.check.valid() ? " (CNP VALID)\n" : " (CNP INVALID)\n");
}

// The report's verdict hides which rule failed: "Cifra control: 4 (CNP
// INVALID)" of a CNP whose date is wrong. The window shows the reason under
// its verdict; the report ends with it, its label Romanian as the others.
char* putReasonLine(char* out, const Record& record)
{
    if (record.check.valid())
        return out;
    out = put(out, "Motiv: ");
    out = putTextReason(out, record);
    *out++ = '\n';
    return out;
}

void writeReport(Output& output, const Record& record)
{
    writeBounded(output, roomBesideText + textBytesPerByte * record.cnp.size(), [&](char* out) {
        out = put(out, "CNP: ");
        out = writeTextEscaped(out, record.cnp);
        out = put(out, "\n------------------\n");
        if (record.fields)
            return putReasonLine(putReportFields(out, record, *record.fields), record);
        if (record.blank)
            return put(out, "Not decoded: blank cell (NO CNP)\n");
        out = put(out, "Not decoded: ");
        out = putTextReason(out, record);
        return put(out, " (CNP INVALID)\n");
    });
}

}  // namespace

Record recordOf(std::string_view text, const cnp::Decoded& decoded, std::uint64_t line,
                cnp::Language language)
{
    Record record;
    record.language = language;
    record.cnp = text;
    record.line = line;
    record.check = decoded.check;
    record.fields = decoded.fields;
    return record;
}

void writeHeader(Output& out, Format format, const RecordLayout& layout)
{
    if (format != Format::csv)
        return;
    std::string header = layout.fileKey ? "file,line," : "line,";
    header += "cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,"
              "county_code,county,registry_number,control_digit,year_of_century\n";
    std::replace(header.begin(), header.end(), ',', layout.delimiter);
    out.write(header);
}

void writeRecord(Output& out, const Record& record, Format format, TextForm text,
                 const RecordLayout& layout)
{
    switch (format) {
    case Format::json:
        writeJson(out, record, layout);
        return;
    case Format::csv:
        writeCsv(out, record, layout);
        return;
    case Format::text:
        break;
    }
    if (text == TextForm::report)
        writeReport(out, record);
    else
        writeVerdict(out, record);
}

void writeFileOfText(Output& output, const Record& record, TextForm text)
{
    const std::string_view file = fileOf(record);
    writeBounded(output, 16 + textBytesPerByte * file.size(), [&](char* out) {
        if (text == TextForm::report) {
            if (!record.file)
                return out;
            out = put(out, "Fisier: ");
            out = writeTextEscaped(out, file);
            *out++ = '\n';
            return out;
        }
        out = writeTextEscaped(out, file);
        *out++ = '\t';
        return out;
    });
}

char* writeDecodedFields(char* out, const Record& r, char d)
{
    constexpr int decodedFields = 5;
    if (!r.fields)
        return static_cast<char*>(std::memset(out, d, decodedFields)) + decodedFields;
    const cnp::Fields& f = *r.fields;
    out = putCsvName(out, sexLetterOf(f), d);
    out = putCsvDate(out, f.birthDate, d);
    out = putCsvNumber(out, f.countyCode, d);
    out = putCsvName(out, f.countyName, d);
    return putCsvNumber(out, f.registryNumber, d);
}

}  // namespace cli
