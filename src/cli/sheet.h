// The rows of a workbook's sheet as the office stores them: each cell with
// its kind (text, number, boolean, error, date), its value and its number
// format, and the text it is judged and shown as. Both readers (xlsx.h,
// ods.h) hand their rows on in this form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What a workbook holds that cnp cannot read, in words: thrown by the
// readers, reported with the input's name.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an encrypted workbook is told as, whichever way it is encrypted.
inline constexpr std::string_view passwordProtected =
    "a workbook protected by a password, which cnp cannot open: save a copy without the password and read that";

// The largest sheet either office makes: Excel's and LibreOffice's rows and
// columns. A cell past them is a fault of the file.
inline constexpr std::uint64_t sheetRows = 1048576;
inline constexpr std::uint32_t sheetColumns = 16384;
// The most text one cell may hold (Excel's own limit is 32,767
// characters), and one row in all its cells.
inline constexpr std::size_t cellTextBound = 1024 * 1024;
inline constexpr std::size_t rowTextBound = 16 * 1024 * 1024;

enum class CellKind : std::uint8_t { text, number, boolean, error, date };

// A number format: one built into every workbook, by its id (0 is
// General, 14 the short date), or a code of the workbook's own.
struct NumberFormat {
    std::uint16_t builtin = 0;
    std::string_view code;  // when not empty, the format; builtin is then unused
};

struct Cell {
    std::uint32_t column = 0;  // from 0: A is 0
    CellKind kind = CellKind::text;
    bool formula = false;  // the value is a formula's, as the office last computed it
    // What the cell is judged and shown as: a text as stored; a number as
    // numberText gives it; TRUE or FALSE; an error as written (#N/A); a
    // date as YYYY-MM-DD, with HH:MM:SS when it has a time.
    std::string_view text;
    // Numbers, booleans (1 or 0) and dates, as days since 1899-12-30 (the
    // serial numbers of Excel's 1900 date system from March 1900 on).
    double number = 0;
    NumberFormat format;
};

struct SheetRow {
    std::uint64_t number = 0;  // from 1, as the office shows it
    std::vector<Cell> cells;   // the cells that hold a value, by column

    // The cell of a column, or null when it holds nothing.
    const Cell* cellAt(std::uint32_t column) const;
};

// Gathers the cells of one row as a reader finds them, their texts in the
// row's own storage or, for texts that outlive the row (a workbook's shared
// strings), where they are.
class RowBuilder {
public:
    void start(std::uint64_t number);
    // A cell whose text is copied into the row. Throws WorkbookError when
    // the row's texts pass rowTextBound.
    Cell& addCopied(std::uint32_t column, std::string_view text);
    Cell& addLasting(std::uint32_t column, std::string_view text);
    bool empty() const { return row.cells.empty(); }
    // The row, its cells in column order.
    SheetRow& finish();

private:
    SheetRow row;
    std::string texts;
    struct CopiedText {
        std::size_t cell;
        std::size_t offset;
        std::size_t size;
    };
    std::vector<CopiedText> copied;
};

// The name of a cell's place in messages: "C7".
std::string cellName(std::uint32_t column, std::uint64_t row);

// The column of a cell reference ("AB12" gives 27), or none when the text
// does not start with column letters within the sheet.
std::optional<std::uint32_t> columnOfReference(std::string_view reference);

// The text of a number stored as `stored` (the office's own decimal text,
// such as "1800101221144" or "1.800101221144E+12"): a whole number as its
// digits, read from the decimal text itself and never through a floating
// point format, so that a CNP stored as a number gives its 13 digits; any
// other number as written. Whole numbers take at most 30 digits.
std::string numberText(std::string_view stored);

// Whether a text is exactly 13 ASCII digits: what a number cell must give
// to be judged without a note that it was a number.
bool thirteenDigits(std::string_view text);

// The ISO text of a serial date: YYYY-MM-DD, with " HH:MM:SS" when it has a
// time of day, as both offices number days; HH:MM:SS alone for a serial
// below 1 (a time without a day); empty for a negative serial or one past
// 9999.
std::string isoOfSerial(double serial);

// The serial of an ISO date or date and time (YYYY-MM-DD, optionally
// followed by THH:MM:SS and fractions of a second), as OpenDocument stores
// dates; none for any other text.
std::optional<double> serialOfIso(std::string_view iso);

// The day fraction of an ISO 8601 duration of hours, minutes and seconds
// (PT12H30M00S), as OpenDocument stores times; none for any other text.
std::optional<double> dayFractionOfDuration(std::string_view duration);

// Whether a number format shows a date or a time: the built-in formats 14
// to 22 and 45 to 47, or a code with day, month, year, hour or second
// letters outside quotes, brackets and escapes.
bool isDateFormat(const NumberFormat& format);

// Decodes the _xHHHH_ escapes by which Excel stores characters that XML
// cannot hold (_x000D_ for a carriage return) in place.
void decodeExcelEscapes(std::string& text, std::size_t from);

}  // namespace cli
