#include "record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include <cnp/tables.h>

#include "escaping.h"
#include "reasons.h"
#include "rules.h"

namespace cli {
namespace {

// What the report says for a field it cannot decode, as the window's does.
constexpr std::string_view errorText = "Eroare";
// The tax number of a non-resident (first digit 9) carries no sex.
constexpr std::string_view noSexText = "nespecificat";

int digitsAt(std::string_view text, cnp::Field field)
{
    int value = 0;
    for (std::size_t i = 0; i < field.width; ++i)
        value = value * 10 + (text[field.position + i] - '0');
    return value;
}

std::string_view textAt(std::string_view text, cnp::Field field)
{
    return text.substr(field.position, field.width);
}

// County names by code, so that a record finds its name without a search.
const std::array<std::string_view, 100>& countyNamesByCode()
{
    static const std::array<std::string_view, 100> names = [] {
        std::array<std::string_view, 100> byCode{};
        for (int code = 0; code < 100; ++code)
            if (const auto name = cnp::countyName(code))
                byCode[static_cast<std::size_t>(code)] = *name;
        return byCode;
    }();
    return names;
}

std::string_view countyOf(const Record& record)
{
    return countyNamesByCode()[static_cast<std::size_t>(record.countyCode)];
}

// 0 is no person and 9 the tax number of a non-resident: neither has a sex.
bool hasSex(const Record& record)
{
    return record.decoded && record.firstDigit != 0 && record.firstDigit != 9;
}
// 0, 7, 8 and 9 carry no century: the check gives no year.
bool hasCentury(const Record& record) { return record.decoded && record.check.year.has_value(); }
bool isMale(const Record& record) { return record.firstDigit % 2 != 0; }
std::string_view sexWord(const Record& record)
{
    return cnp::sexName(isMale(record) ? cnp::Sex::male : cnp::Sex::female);
}
bool hasMonth(const Record& record)
{
    return record.decoded && record.check.month >= 1 && record.check.month <= 12;
}
bool hasDay(const Record& record)
{
    return record.decoded && record.check.day >= 1 && record.check.day <= 31;
}
bool hasBirthDate(const Record& record)
{
    return hasCentury(record) && hasMonth(record) && record.check.day >= 1 &&
           record.check.day <= cnp::monthLength(record.check.month, *record.check.year);
}

// The month names with their lengths, so that a record needs no strlen.
std::string_view monthNameOf(const Record& record)
{
    static const std::array<std::string_view, 13> names = [] {
        std::array<std::string_view, 13> byNumber{};
        for (std::size_t month = 0; month < byNumber.size(); ++month)
            byNumber[month] = cnp::monthNames[month];
        return byNumber;
    }();
    return hasMonth(record) ? names[static_cast<std::size_t>(record.check.month)]
                            : std::string_view();
}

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

// The number a field of a decoded text writes, straight from its digits:
// without leading zeros, one digit kept. Converting the values back to text
// took a sixth of generate's time as CSV.
char* putFieldNumber(char* out, std::string_view text, cnp::Field field)
{
    std::size_t at = field.position;
    const std::size_t last = field.position + field.width - 1;
    while (at < last && text[at] == '0')
        ++at;
    while (at <= last)
        *out++ = text[at++];
    return out;
}

// The year with its century: the century's two digits, then the text's.
char* putYear(char* out, const Record& record)
{
    const int century = *record.check.year / 100;
    *out++ = static_cast<char>('0' + century / 10);
    *out++ = static_cast<char>('0' + century % 10);
    *out++ = record.cnp[cnp::yearField.position];
    *out++ = record.cnp[cnp::yearField.position + 1];
    return out;
}

// The two digits of the year of a first digit without century (0, 7, 8, 9),
// marked so that no reader takes them for a year of the first century.
char* putYearWithoutCentury(char* out, const Record& record)
{
    out = put(out, "(secol nescris) ");
    *out++ = record.cnp[cnp::yearField.position];
    *out++ = record.cnp[cnp::yearField.position + 1];
    return out;
}

char* putIsoDate(char* out, const Record& record)
{
    out = putYear(out, record);
    *out++ = '-';
    out = put(out, textAt(record.cnp, cnp::monthField));
    *out++ = '-';
    return put(out, textAt(record.cnp, cnp::dayField));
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

char* putJsonField(char* out, bool known, const Record& record, cnp::Field field)
{
    return known ? putFieldNumber(out, record.cnp, field) : put(out, "null");
}

// Names of the table are ASCII without quotes or backslashes.
char* putJsonName(char* out, bool known, std::string_view name)
{
    if (!known)
        return put(out, "null");
    *out++ = '"';
    out = put(out, name);
    *out++ = '"';
    return out;
}

char* putJsonFields(char* out, const Record& r)
{
    const bool sex = hasSex(r);
    out = put(out, ",\"sex\":");
    out = put(out, !sex ? "null" : isMale(r) ? "\"M\"" : "\"F\"");
    out = put(out, ",\"sex_text\":");
    out = putJsonName(out, sex, sexWord(r));
    out = put(out, ",\"birth_date\":");
    if (hasBirthDate(r)) {
        *out++ = '"';
        out = putIsoDate(out, r);
        *out++ = '"';
    } else {
        out = put(out, "null");
    }
    out = put(out, ",\"year\":");
    out = hasCentury(r) ? putYear(out, r) : put(out, "null");
    const bool month = hasMonth(r);
    out = put(out, ",\"month\":");
    out = putJsonField(out, month, r, cnp::monthField);
    out = put(out, ",\"month_name\":");
    out = putJsonName(out, month, monthNameOf(r));
    out = put(out, ",\"day\":");
    out = putJsonField(out, hasDay(r), r, cnp::dayField);
    out = put(out, ",\"county_code\":");
    out = putJsonField(out, r.decoded, r, cnp::countyField);
    const std::string_view county = r.decoded ? countyOf(r) : std::string_view();
    out = put(out, ",\"county\":");
    out = putJsonName(out, !county.empty(), county);
    out = put(out, ",\"registry_number\":");
    out = putJsonField(out, r.decoded, r, cnp::registryField);
    out = put(out, ",\"control_digit\":");
    out = putJsonField(out, r.decoded, r, cnp::controlField);
    out = put(out, ",\"year_of_century\":");
    return putJsonField(out, r.decoded, r, cnp::yearField);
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
        out = putJsonFields(out, record);
        return put(out, "}\n");
    });
}

// CSV: an empty field where JSON has null. Numbers, dates and the table's
// names hold no delimiter, quote or line end.

char* putCsvField(char* out, bool known, const Record& record, cnp::Field field, char delimiter)
{
    *out++ = delimiter;
    return known ? putFieldNumber(out, record.cnp, field) : out;
}

char* putCsvName(char* out, bool known, std::string_view name, char delimiter)
{
    *out++ = delimiter;
    return known ? put(out, name) : out;
}

char* putCsvFields(char* out, const Record& r, char d)
{
    const bool sex = hasSex(r);
    *out++ = d;
    if (sex)
        *out++ = isMale(r) ? 'M' : 'F';
    out = putCsvName(out, sex, sexWord(r), d);
    *out++ = d;
    if (hasBirthDate(r))
        out = putIsoDate(out, r);
    *out++ = d;
    if (hasCentury(r))
        out = putYear(out, r);
    const bool month = hasMonth(r);
    out = putCsvField(out, month, r, cnp::monthField, d);
    out = putCsvName(out, month, monthNameOf(r), d);
    out = putCsvField(out, hasDay(r), r, cnp::dayField, d);
    out = putCsvField(out, r.decoded, r, cnp::countyField, d);
    out = putCsvName(out, r.decoded, r.decoded ? countyOf(r) : std::string_view(), d);
    out = putCsvField(out, r.decoded, r, cnp::registryField, d);
    out = putCsvField(out, r.decoded, r, cnp::controlField, d);
    return putCsvField(out, r.decoded, r, cnp::yearField, d);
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
        out = putCsvFields(out, record, d);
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

// The lines of readCNP::printReport, with its texts for fields it cannot
// decode.
char* putReportFields(char* out, const Record& r)
{
    const std::string_view text = r.cnp;
    out = put(out, "Sex: ");
    out = put(out, r.firstDigit == 0 ? errorText : !hasSex(r) ? noSexText : sexWord(r));
    out = put(out, "\nData nasterii: ");
    out = put(out, textAt(text, cnp::dayField) == "00" ? errorText : textAt(text, cnp::dayField));
    *out++ = ' ';
    out = put(out, hasMonth(r) ? monthNameOf(r) : errorText);
    *out++ = ' ';
    out = hasCentury(r) ? putYear(out, r) : putYearWithoutCentury(out, r);
    out = put(out, "\nJudet: ");
    const std::string_view county = countyOf(r);
    out = put(out, county.empty() ? errorText : county);
    out = put(out, "\nNumar registru: ");
    out = put(out, textAt(text, cnp::registryField));
    out = put(out, "\nCifra control: ");
    out = put(out, textAt(text, cnp::controlField));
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
        if (record.decoded)
            return putReasonLine(putReportFields(out, record), record);
        if (record.blank)
            return put(out, "Not decoded: blank cell (NO CNP)\n");
        out = put(out, "Not decoded: ");
        out = putTextReason(out, record);
        return put(out, " (CNP INVALID)\n");
    });
}

}  // namespace

Record recordOf(std::string_view text, const cnp::Check& check, std::uint64_t line, cnp::Language language)
{
    Record record;
    record.language = language;
    record.cnp = text;
    record.line = line;
    record.check = check;
    record.decoded = record.check.fault != cnp::Fault::length &&
                     record.check.fault != cnp::Fault::nonDigit;
    if (record.decoded) {
        record.firstDigit = digitsAt(text, cnp::sexField);
        record.countyCode = digitsAt(text, cnp::countyField);
    }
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
    const bool sex = hasSex(r);
    *out++ = d;
    if (sex)
        *out++ = isMale(r) ? 'M' : 'F';
    *out++ = d;
    if (hasBirthDate(r))
        out = putIsoDate(out, r);
    out = putCsvField(out, r.decoded, r, cnp::countyField, d);
    const std::string_view county = r.decoded ? countyOf(r) : std::string_view();
    out = putCsvName(out, !county.empty(), county, d);
    return putCsvField(out, r.decoded, r, cnp::registryField, d);
}

}  // namespace cli
