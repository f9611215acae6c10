/*
 * Reads the values of spreadsheet cells and rows. RowBuilder builds one row at a time: start
 * resets it, addCopied and addLasting add cells, and finish returns the row sorted by column, with
 * views into the copied texts that stay valid until the next start. The other functions name cells
 * as A1 and read a reference's column. They also turn a stored number into whole digits, convert
 * serial dates to and from ISO text and PT durations, tell a date number format, and decode
 * _xHHHH_ escapes.
 */
#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmedSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A decimal number's digits and the power of ten they are multiplied by:
// "1.5E+3" is 15 times 10 to the 2nd.
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

// Accepts an optional sign, then digits with at most one point, then an optional exponent, and
// nothing else: "-.5" gives digits 5 and exponent -1, "12." gives 12 and 0, while "." and "1e"
// give nothing.
std::optional<Decimal> decimalOf(std::string_view text)
{
    Decimal decimal;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        decimal.negative = text[at++] == '-';
    long fractionDigits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (isDigit(text[at])) {
            decimal.digits += text[at];
            fractionDigits += point;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (decimal.digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            negativeExponent = text[at++] == '-';
        const std::size_t start = at;
        // At most six exponent digits are read; a seventh leaves at short of the end, so the text
        // is rejected and the exponent stays below a million.
        for (; at < text.size() && isDigit(text[at]) && at - start < 6; ++at)
            exponent = exponent * 10 + (text[at] - '0');
        if (at == start)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;
    decimal.exponent = exponent - fractionDigits;
    return decimal;
}

constexpr std::size_t wholeDigitsBound = 30;

// Days from 0000-03-01 in the proleptic Gregorian calendar, and back.
long daysOfDate(long year, long month, long day)
{
    // January and February count as the last two months of the year before, so a leap day falls at
    // the end of the shifted year.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // The days of the shifted months before this one follow (153 * m + 2) / 5, with m counted from
    // 0 in March: April gives 31 and May gives 61.
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

void dateOfDays(long days, long& year, long& month, long& day)
{
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = yearOfEra + era * 400 + (month <= 2);
}

const long serialEpoch = daysOfDate(1899, 12, 30);

// Excel counts 29 February 1900, which never was, as day 60: a serial
// before it is one day later than the days since 1899-12-30 say.
double serialOfDays(long days)
{
    const long serial = days - serialEpoch;
    // 1900-02-28, which is 60 days after 1899-12-30, becomes serial 59; 1900-03-01, 61 days after,
    // stays 61, so serial 60 is left for the day that never was.
    return static_cast<double>(serial < 61 ? serial - 1 : serial);
}

// Reads exactly length ASCII digits starting at at. It returns false when the text ends first or a
// byte is not a digit, and value then holds a partial count.
bool parseNumber(std::string_view text, std::size_t at, std::size_t length, long& value)
{
    if (at + length > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (!isDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Writes at most three bytes, which covers every code point below 0x10000: all that four hex
// digits of an escape can give.
void appendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// A binary search, so the cells must be sorted by column, as finish leaves them. Returns null when
// the row has no cell in that column.
const Cell* SheetRow::cellAt(std::uint32_t column) const
{
    const auto found = std::lower_bound(cells.begin(), cells.end(), column,
                                        [](const Cell& cell, std::uint32_t c) { return cell.column < c; });
    return found != cells.end() && found->column == column ? &*found : nullptr;
}

// Must be called before the cells of each row, and it ends the views that the last finish gave
// into texts.
void RowBuilder::start(std::uint64_t number)
{
    row.number = number;
    row.cells.clear();
    texts.clear();
    copied.clear();
}

// Throws once the texts of one row add up to more than rowTextBound bytes; the message gives the
// bound in whole MiB.
Cell& RowBuilder::addCopied(std::uint32_t column, std::string_view text)
{
    if (texts.size() + text.size() > rowTextBound)
        throw WorkbookError("row " + std::to_string(row.number) + " holds more than " +
                            std::to_string(rowTextBound / (1024 * 1024)) + " MiB of text");
    // Keeps the text's offset, not a view: a later append may move the buffer of texts, so the
    // views are only made in finish.
    copied.push_back({row.cells.size(), texts.size(), text.size()});
    texts.append(text);
    Cell& cell = row.cells.emplace_back();
    cell.column = column;
    return cell;
}

Cell& RowBuilder::addLasting(std::uint32_t column, std::string_view text)
{
    Cell& cell = row.cells.emplace_back();
    cell.column = column;
    cell.text = text;
    return cell;
}

SheetRow& RowBuilder::finish()
{
    for (const CopiedText& text : copied)
        row.cells[text.cell].text = std::string_view(texts.data() + text.offset, text.size);
    copied.clear();
    const auto byColumn = [](const Cell& a, const Cell& b) { return a.column < b.column; };
    // Cells usually arrive in column order, and then the sort is skipped; the stable sort keeps
    // cells of the same column in the order they were added.
    if (!std::is_sorted(row.cells.begin(), row.cells.end(), byColumn))
        std::stable_sort(row.cells.begin(), row.cells.end(), byColumn);
    return row;
}

// Column 0 is A, and the letters count with no zero digit. For column 26, c is 27, which gives a
// last letter A; then c becomes 1, which gives another A. So cellName(26, 5) is "AA5".
std::string cellName(std::uint32_t column, std::uint64_t row)
{
    std::string letters;
    for (std::uint32_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// Reads up to four capital letters from the start and ignores what follows them: "AA5" gives 27
// less 1, which is column 26. A reference with no leading capital, or one past sheetColumns, gives
// nothing.
std::optional<std::uint32_t> columnOfReference(std::string_view reference)
{
    std::uint32_t column = 0;
    std::size_t letters = 0;
    for (; letters < reference.size() && letters < 4; ++letters) {
        const char c = reference[letters];
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    }
    if (letters == 0 || column > sheetColumns)
        return std::nullopt;
    return column - 1;
}

// "1.80010122114E+12" has the digits 180010122114 and an exponent of 1, so one zero is appended,
// giving "1800101221140". A nonzero fraction, a text that is no decimal, or more than
// wholeDigitsBound digits keep the trimmed text. Any zero gives "0", with no sign.
std::string numberText(std::string_view stored)
{
    const std::string_view written = trimmedSpaces(stored);
    const std::optional<Decimal> decimal = decimalOf(written);
    if (!decimal)
        return std::string(written);
    std::string digits = decimal->digits;
    if (decimal->exponent < 0) {
        const std::size_t fraction = static_cast<std::size_t>(-decimal->exponent);
        // The digits from cut on are the fraction: "12.00" is cut after "12" and drops the zeros,
        // while "12.50" keeps its text. When every digit is in the fraction, cut is 0.
        const std::size_t cut = digits.size() > fraction ? digits.size() - fraction : 0;
        if (digits.find_first_not_of('0', cut) != std::string::npos)
            return std::string(written);
        digits.resize(cut);
    } else {
        if (decimal->exponent > static_cast<long>(wholeDigitsBound))
            return std::string(written);
        digits.append(static_cast<std::size_t>(decimal->exponent), '0');
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return "0";
    digits.erase(0, first);
    if (digits.size() > wholeDigitsBound)
        return std::string(written);
    return decimal->negative ? "-" + digits : digits;
}

bool thirteenDigits(std::string_view text)
{
    return text.size() == 13 && std::all_of(text.begin(), text.end(), isDigit);
}

// Gives YYYY-MM-DD, with HH:MM:SS added when there is a time, or the time alone for day 0. A
// negative serial, a NaN (which fails serial >= 0) and any serial from 2958466 on give an empty
// text.
std::string isoOfSerial(double serial)
{
    if (!(serial >= 0) || serial >= 2958466)
        return "";
    double whole = std::floor(serial);
    // Rounding to whole seconds can reach 86400, as 0.9999999 does, and that rolls over to
    // midnight of the next day.
    long seconds = std::lround((serial - whole) * 86400);
    if (seconds == 86400) {
        whole += 1;
        seconds = 0;
    }
    char buffer[128];
    const long wholeDays = static_cast<long>(whole);
    if (wholeDays == 0) {
        std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
        return buffer;
    }
    if (wholeDays == 60)  // the day Excel counts that never was
        return seconds == 0 ? "1900-02-29" : "";
    // Undoes serialOfDays: a serial below 60 stands one more day after 1899-12-30, so serial 1 is
    // 1900-01-01.
    const long days = serialEpoch + (wholeDays < 60 ? wholeDays + 1 : wholeDays);
    long year = 0, month = 0, day = 0;
    dateOfDays(days, year, month, day);
    if (seconds == 0)
        std::snprintf(buffer, sizeof buffer, "%04ld-%02ld-%02ld", year, month, day);
    else
        std::snprintf(buffer, sizeof buffer, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", year, month, day,
                      seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

// Reads YYYY-MM-DD, optionally followed by THH:MM:SS and a fraction of a second. Years before 1900
// give nothing, and so do months outside 1 to 12 and days outside 1 to 31. Text after the
// fraction's digits is not read. For example, "1900-01-01T12:00:00" is 1.5.
std::optional<double> serialOfIso(std::string_view iso)
{
    long year = 0, month = 0, day = 0;
    if (!parseNumber(iso, 0, 4, year) || iso.size() < 10 || iso[4] != '-' || iso[7] != '-' ||
        !parseNumber(iso, 5, 2, month) || !parseNumber(iso, 8, 2, day) || month < 1 || month > 12 ||
        day < 1 || day > 31 || year < 1900)
        return std::nullopt;
    double serial = serialOfDays(daysOfDate(year, month, day));
    if (iso.size() == 10)
        return serial;
    long hour = 0, minute = 0, second = 0;
    if (iso[10] != 'T' || !parseNumber(iso, 11, 2, hour) || iso.size() < 19 || iso[13] != ':' ||
        !parseNumber(iso, 14, 2, minute) || iso[16] != ':' || !parseNumber(iso, 17, 2, second))
        return std::nullopt;
    double fraction = 0;
    if (iso.size() > 19 && iso[19] == '.') {
        double scale = 0.1;
        for (std::size_t at = 20; at < iso.size() && isDigit(iso[at]); ++at, scale /= 10)
            fraction += (iso[at] - '0') * scale;
    }
    return serial + (hour * 3600 + minute * 60 + second + fraction) / 86400.0;
}

// Reads hours, minutes and seconds, each a number with an optional fraction followed by H, M or S:
// "PT1H30M" is 5400 seconds, which is 0.0625 of a day. A text without the leading "PT", or a
// number with no unit after it, gives nothing.
std::optional<double> dayFractionOfDuration(std::string_view duration)
{
    if (duration.substr(0, 2) != "PT")
        return std::nullopt;
    double seconds = 0;
    double value = 0;
    double scale = 0;
    bool digits = false;
    for (std::size_t at = 2; at < duration.size(); ++at) {
        const char c = duration[at];
        if (isDigit(c)) {
            if (scale > 0) {
                value += (c - '0') * scale;
                scale /= 10;
            } else {
                value = value * 10 + (c - '0');
            }
            digits = true;
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else if (digits && (c == 'H' || c == 'M' || c == 'S')) {
            seconds += value * (c == 'H' ? 3600 : c == 'M' ? 60 : 1);
            value = 0;
            scale = 0;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    if (digits)
        return std::nullopt;
    return seconds / 86400.0;
}

// With no code, only the built-in ids 14 to 22 and 45 to 47 are dates. With a code, any d, m, y, h
// or s outside quotes, escapes and brackets makes it one, so "dd/mm/yyyy" is a date format while
// "General" and "0.00" are not.
bool isDateFormat(const NumberFormat& format)
{
    if (format.code.empty())
        return (format.builtin >= 14 && format.builtin <= 22) || (format.builtin >= 45 && format.builtin <= 47);
    const std::string_view code = format.code;
    for (std::size_t at = 0; at < code.size(); ++at) {
        const char c = code[at];
        // A quoted literal is skipped whole, and so is the one character after a backslash, _ or
        // *. An unclosed quote or bracket gives false.
        if (c == '"') {
            const std::size_t close = code.find('"', at + 1);
            if (close == std::string_view::npos)
                return false;
            at = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++at;
        } else if (c == '[') {
            const std::size_t close = code.find(']', at + 1);
            if (close == std::string_view::npos)
                return false;
            // [h], [mm], [ss]: elapsed time; [Red], [$-418]: not a date.
            const std::string_view inside = code.substr(at + 1, close - at - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            at = close;
        } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Replaces each _xHHHH_ at or after from with the UTF-8 of its four hex digits, and a surrogate
// with U+FFFD. Every other byte, and the text before from, stays. The output is not scanned again:
// "_x005F_x0041_" becomes "_x0041_".
void decodeExcelEscapes(std::string& text, std::size_t from)
{
    std::size_t at = text.find("_x", from);
    if (at == std::string::npos)
        return;
    std::string decoded = text.substr(from, at - from);
    while (at < text.size()) {
        int value = 0;
        bool escape = at + 7 <= text.size() && text[at] == '_' && text[at + 1] == 'x' && text[at + 6] == '_';
        for (std::size_t i = at + 2; escape && i < at + 6; ++i) {
            const int digit = hexValue(text[i]);
            escape = digit >= 0;
            value = value * 16 + digit;
        }
        if (escape) {
            const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
            appendUtf8(decoded, surrogate ? 0xFFFDu : static_cast<unsigned>(value));
            at += 7;
        } else {
            decoded += text[at++];
        }
    }
    text.replace(from, std::string::npos, decoded);
}

}  // namespace cli
