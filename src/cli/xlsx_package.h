// An .xlsx workbook written part by part: its worksheets streamed row by
// row as XML into a zip member deflated on the way (zip_writer.h), then
// the parts that say what the package holds: the workbook with its sheets'
// names, the styles of the cells, the relationships and the content types.
// A sheet's cells are written as both offices write them (inline texts,
// numbers in their shortest exact form, booleans, errors), every text
// escaped so that any bytes give a workbook both offices open.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "sheet.h"
#include "zip_writer.h"

namespace cli {

// Appends `text` as XML character data: & < > as entities; the characters
// XML cannot hold (the control characters but tab and line feed, U+FFFE and
// U+FFFF) and a carriage return, which XML reads as a line feed, as Excel's
// _xHHHH_ escapes; an underscore that would start such an escape as _x005F_;
// each byte that is not part of a UTF-8 character as U+FFFD.
void appendXmlText(std::string& out, std::string_view text);

// Appends `text` as an XML attribute's value: as appendXmlText, and " as an
// entity; the characters an attribute cannot hold become U+FFFD.
void appendXmlAttribute(std::string& out, std::string_view text);

// How a cell looks: its number format, a built-in one by id (0 is General)
// or a code of its own, and the look of its row: bold, or filled light red.
struct CellLook {
    std::uint16_t builtin = 0;
    std::string code;
    bool bold = false;
    bool fill = false;

    bool operator<(const CellLook& other) const
    {
        return std::tie(builtin, code, bold, fill) < std::tie(other.builtin, other.code, other.bold, other.fill);
    }
};

// What comes above a worksheet's rows.
struct SheetLayout {
    bool selected = false;                    // the sheet shown when the workbook opens
    std::optional<std::uint32_t> frozenRows;  // rows kept in view above the pane
    // Columns' widths as stored; one that overlaps a column given a width
    // before it is left out.
    std::vector<ColumnWidth> widths;
};

// The width stored for a column that shows `characters` digits.
double storedColumnWidth(double characters);

// An autofilter's range: its first row (the header) to its last, over the
// columns from A.
struct FilterRange {
    std::uint32_t firstRow = 0;
    std::uint32_t lastRow = 0;
    std::uint32_t lastColumn = 0;
};

class XlsxPackage {
public:
    // A layout not given before a sheet's rows pass this many bytes of XML
    // is left out; until then they are held.
    static constexpr std::size_t heldRowsBound = 16 * 1024 * 1024;

    // With `background`, the zip is deflated on a thread of its own
    // (zip_writer.h).
    XlsxPackage(const std::string& path, bool background);

    // The index of a look among the workbook's cell formats; 0 is the plain one.
    std::uint32_t look(const CellLook& look);

    // Starts the next worksheet (one at a time). Its layout follows when it
    // is known, before or after its first rows.
    void startSheet(const std::string& name);
    void layout(const SheetLayout& layout);
    // Rows by increasing number, the cells of a row by increasing column,
    // both from 0; a row's look shows in its empty cells too. A row without
    // a look or a cell is left out.
    void row(std::uint32_t row, std::uint32_t look);
    void text(std::uint32_t column, std::string_view text, std::uint32_t look);
    void number(std::uint32_t column, double value, std::uint32_t look);
    // A number as the decimal text a workbook stored it in (1800101221144,
    // 0.30000000000000004, 1e+300), digits, sign, point and exponent only.
    void number(std::uint32_t column, std::string_view decimal, std::uint32_t look);
    void boolean(std::uint32_t column, bool value, std::uint32_t look);
    // An error value (#N/A, #DIV/0!) as the cell holds it.
    void error(std::uint32_t column, std::string_view value, std::uint32_t look);
    void endSheet(const std::optional<FilterRange>& filter);

    // Writes the parts that describe the package and closes the file; false
    // when it could not be written whole (failure() says why).
    bool finish();
    const std::string& failure() const { return zip.failure(); }

private:
    struct Sheet {
        std::string name;
        std::optional<FilterRange> filter;
    };

    void openRow();
    void startCell(std::uint32_t column, std::uint32_t look, std::string_view type);
    void writeHead(const SheetLayout& layout);
    void writeWidths(std::vector<ColumnWidth> widths);
    void flushRows(bool force);
    void writePart(const std::string& name, std::string content);
    std::string workbookPart() const;
    std::string relationshipsPart() const;
    std::string stylesPart() const;
    std::string contentTypesPart() const;

    ZipWriter zip;
    std::vector<Sheet> sheets;
    std::map<CellLook, std::uint32_t> looks;
    std::vector<const CellLook*> lookOrder;
    std::string xml;  // of the sheet being written, not yet handed to the zip
    bool headWritten = false;
    bool rowPending = false;  // the current row's element is not written yet
    bool inRow = false;       // it is, and not closed
    std::string rowNumber;    // the current row's number as text, from 1
    std::uint32_t rowLook = 0;
    std::uint32_t nextColumn = 0;  // the column a cell without a reference is in
};

}  // namespace cli
