/*
 * Reads an OpenDocument spreadsheet by streaming its content.xml through an XmlReader, one pass
 * per request, and hands each sheet and its rows of typed cells to a SheetVisitor. OdsWorkbook
 * finds content.xml in the zip and feeds its inflated blocks to the reader. ContentHandler turns
 * the start, text and end events into sheets, rows and cells, building each row with a RowBuilder.
 * Styles met before the tables decide which sheets are hidden and which numbers are shown as
 * booleans. The visitor may skip a sheet, stop the read, or ask for one column only, and sheet
 * names are kept after a pass that read to the end.
 */
#include "ods.h"

#include <charconv>
#include <map>
#include <set>

#include "xml_reader.h"

namespace cli {
namespace {

constexpr std::string_view tableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view officeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view textNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view calcNamespace = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
constexpr std::string_view drawNamespace = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view styleNamespace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view dataStyleNamespace = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
const std::string contentPart = "content.xml";

// Repeat counts and spans: 1 when absent or unreadable.
std::uint64_t countOf(const XmlAttributes& attributes, std::string_view name)
{
    const auto given = attributes.get(name, tableNamespace);
    std::uint64_t count = 1;
    if (given) {
        const auto [end, error] = std::from_chars(given->data(), given->data() + given->size(), count);
        // Text with trailing bytes such as "3x" fails the end check and gives 1, as does "0", so a
        // repeat or span never drops a row or cell.
        if (error != std::errc() || end != given->data() + given->size() || count == 0)
            count = 1;
    }
    return count;
}

// The number formats a cell of each value type is written with: the
// office's data styles are not read, so a kind of value keeps its kind of
// format.
NumberFormat formatOfType(std::string_view type, bool withTime)
{
    // A plain float, a string or an unknown type keeps the default format.
    NumberFormat format;
    if (type == "percentage")
        format.builtin = 10;  // 0.00%
    else if (type == "currency")
        format.builtin = 4;   // #,##0.00
    else if (type == "date")
        format.code = withTime ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
    else if (type == "time")
        format.builtin = 46;  // [h]:mm:ss
    return format;
}

// content.xml, table by table: the names of the tables, and the rows of
// those the visitor wants.
class ContentHandler : public XmlHandler {
public:
    // The reader is held as a reference to a pointer because the handler is built before the
    // XmlReader it is given to; readContent fills the pointer right after, and startTable stops
    // the read through it.
    ContentHandler(SheetVisitor& sheetVisitor, XmlReader*& xmlReader)
        : visitor(sheetVisitor), reader(xmlReader)
    {
    }

    void start(std::string_view name, std::string_view uri, const XmlAttributes& attributes) override
    {
        // Table elements are matched at any depth, but tableDepth == 1 keeps rows and cells of a
        // nested table out of the sheet's own rows.
        if (uri == tableNamespace) {
            if (name == "table")
                startTable(attributes);
            else if (reading && tableDepth == 1 && name == "table-row")
                startRow(attributes);
            else if (inRow && tableDepth == 1 && (name == "table-cell" || name == "covered-table-cell"))
                startCell(attributes);
            return;
        }
        // When no cell text is being gathered, other elements matter only as styles.
        if (!collecting) {
            if (uri == styleNamespace || uri == dataStyleNamespace)
                takeStyle(name, uri, attributes);
            return;
        }
        // Inside an ignored element every nested start raises the depth, so its text stays out
        // until the matching ends bring it back to zero.
        if (ignoredDepth > 0 || uri == officeNamespace || uri == drawNamespace) {
            ++ignoredDepth;  // notes (office:annotation) and drawings hold no value
        } else if (uri == textNamespace) {
            if (name == "p" || name == "h") {
                // Paragraphs after the first are joined by a newline: two text:p in one cell give
                // "a\nb".
                if (paragraphs++ > 0)
                    appendText("\n");
                ++paragraphDepth;
            } else if (name == "s") {
                // text:s stands for c spaces; an absent or unreadable count leaves 1. The count is
                // capped at cellTextBound + 1, so a huge c makes appendText throw instead of
                // allocating it.
                const auto count = attributes.get("c", textNamespace);
                std::uint64_t spaces = 1;
                if (count)
                    std::from_chars(count->data(), count->data() + count->size(), spaces);
                appendText(std::string(std::min<std::uint64_t>(spaces, cellTextBound + 1), ' '));
            } else if (name == "tab") {
                appendText("\t");
            } else if (name == "line-break") {
                appendText("\n");
            }
        }
    }

    void end(std::string_view name, std::string_view uri) override
    {
        if (uri == tableNamespace) {
            if (name == "table")
                endTable();
            else if (inRow && tableDepth == 1 && name == "table-row")
                endRow();
            else if (inCell && tableDepth == 1 && (name == "table-cell" || name == "covered-table-cell"))
                endCell();
            return;
        }
        if (!collecting)
            return;
        // End events mirror the starts: the ignored depth unwinds first, and only a paragraph
        // outside ignored parts lowers paragraphDepth.
        if (ignoredDepth > 0)
            --ignoredDepth;
        else if (uri == textNamespace && (name == "p" || name == "h"))
            --paragraphDepth;
    }

    void text(std::string_view bytes) override
    {
        // Whitespace between elements and text inside notes or drawings is dropped: only text
        // within a paragraph of a collected cell counts.
        if (collecting && ignoredDepth == 0 && paragraphDepth > 0)
            appendText(bytes);
    }

    // Every top-level table met so far, with its name and visibility, skipped ones included;
    // readContent moves it out after the read.
    std::vector<SheetInfo> names;

private:
    // The automatic styles come before the tables: a cell whose style
    // shows its number as TRUE or FALSE is a boolean, and a table whose
    // style does not display it is a hidden sheet.
    void takeStyle(std::string_view name, std::string_view uri, const XmlAttributes& attributes)
    {
        // table-properties sits inside a style:style, so display="false" marks the style last
        // started, held in styleBeingRead, as a hidden table style.
        if (uri == styleNamespace && name == "table-properties") {
            const auto display = attributes.get("display", tableNamespace);
            if (display && *display == "false" && !styleBeingRead.empty())
                hiddenTableStyles.insert(styleBeingRead);
            return;
        }
        const auto styleName = attributes.get("name", styleNamespace);
        if (!styleName)
            return;
        if (uri == styleNamespace && name == "style")
            styleBeingRead = std::string(*styleName);
        // A boolean data style is known by name, and a cell style points to it through
        // data-style-name, so showsBoolean needs both records.
        if (uri == dataStyleNamespace && name == "boolean-style") {
            booleanStyles.emplace(*styleName);
        } else if (uri == styleNamespace && name == "style") {
            if (const auto dataStyle = attributes.get("data-style-name", styleNamespace))
                dataStyles[std::string(*styleName)] = std::string(*dataStyle);
        }
    }

    // False for a cell without a style, a style with no data style, or a data style that is not
    // boolean.
    bool showsBoolean(const XmlAttributes& attributes) const
    {
        const auto style = attributes.get("style-name", tableNamespace);
        if (!style)
            return false;
        const auto dataStyle = dataStyles.find(std::string(*style));
        return dataStyle != dataStyles.end() && booleanStyles.count(dataStyle->second) > 0;
    }

    void startTable(const XmlAttributes& attributes)
    {
        // Only the outermost table starts a sheet; a nested one only raises the depth.
        if (tableDepth++ > 0)
            return;
        SheetInfo info;
        // A table without a name gets an empty one; without a style it keeps SheetInfo's default
        // visibility.
        info.name = std::string(attributes.get("name", tableNamespace).value_or(""));
        if (const auto style = attributes.get("style-name", tableNamespace))
            info.visible = hiddenTableStyles.count(*style) == 0;
        names.push_back(info);
        // The index is the table's place among all top-level tables, counting from 0.
        const SheetVisitor::Want want = visitor.sheet(names.size() - 1, info);
        if (want == SheetVisitor::Want::stop) {
            // readContent's block callback then sees the reader stopped and returns false, ending
            // the inflation.
            reader->stop();
            return;
        }
        reading = want == SheetVisitor::Want::read;
        // Row numbers start at 1 and the unfolded count starts over, so unfoldedCellsBound holds
        // for each sheet.
        nextRow = 1;
        unfolded = 0;
    }

    void endTable()
    {
        if (--tableDepth == 0)
            reading = false;
    }

    void startRow(const XmlAttributes& attributes)
    {
        inRow = true;
        // A row repeated n times is built once and handed to the visitor n times.
        rowRepeat = countOf(attributes, "number-rows-repeated");
        builder.start(nextRow);
        nextColumn = 0;
        anyValue = false;
    }

    void endRow()
    {
        inRow = false;
        // nextRow moves on even for an empty row, so 1000 repeated empty rows advance it by 1000
        // and reach the visitor not at all; that is how trailing empty rows are left out.
        const std::uint64_t first = nextRow;
        nextRow += rowRepeat;
        if (builder.empty() && !anyValue)
            return;
        // Starting at row sheetRows - 1 with a repeat of 3, the last row is sheetRows + 1, so it
        // throws and names sheetRows + 1, the first row past the end.
        if (first + rowRepeat - 1 > sheetRows)
            throw WorkbookError(contentPart + ": row " + std::to_string(std::max(first, sheetRows + 1)) +
                                " holds a value past the last row a sheet has (" + std::to_string(sheetRows) + ")");
        SheetRow& row = builder.finish();
        // Each extra copy counts the row's cells, at least one: a row of 5 cells repeated 4 times
        // adds 15.
        unfold((rowRepeat - 1) * std::max<std::uint64_t>(row.cells.size(), 1));
        for (std::uint64_t number = first; number < first + rowRepeat; ++number) {
            row.number = number;
            // The same built row goes out each time with only its number changed; anyValue tells
            // the visitor that skipped columns held values.
            visitor.row(row, anyValue);
        }
    }

    void startCell(const XmlAttributes& attributes)
    {
        inCell = true;
        cellRepeat = countOf(attributes, "number-columns-repeated");
        std::string_view valueType = attributes.get("value-type", officeNamespace).value_or("");
        const auto calcType = attributes.get("value-type", calcNamespace);
        // The calcext value type marks an error whatever office:value-type says.
        error = calcType && *calcType == "error";
        value.clear();
        typedValue.clear();
        formula = attributes.get("formula", tableNamespace).has_value();
        // The typed value comes from the attribute the office value type names; stringValue is a
        // view into the attributes, so it is copied into value and reset before this method
        // returns.
        if (valueType == "float" || valueType == "percentage" || valueType == "currency")
            typedValue = attributes.get("value", officeNamespace).value_or("");
        else if (valueType == "date")
            typedValue = attributes.get("date-value", officeNamespace).value_or("");
        else if (valueType == "time")
            typedValue = attributes.get("time-value", officeNamespace).value_or("");
        else if (valueType == "boolean")
            typedValue = attributes.get("boolean-value", officeNamespace).value_or("");
        else if (valueType == "string")
            stringValue = attributes.get("string-value", officeNamespace);
        // A float whose style shows a boolean becomes one: "0" gives "false", and any other
        // number, such as "2", gives "true".
        if (valueType == "float" && !typedValue.empty() && showsBoolean(attributes)) {
            valueType = "boolean";
            typedValue = typedValue == "0" ? "false" : "true";
        }
        // LibreOffice stores the result of a formula such as =TRUE() as the
        // number 1 shown as TRUE: its text tells.
        formulaTruth = valueType == "float" && formula && (typedValue == "0" || typedValue == "1");
        typeHeld.assign(valueType);
        const std::uint32_t wanted = visitor.onlyColumn;
        // With one column wanted, a cell is skipped unless its repeat covers it: at nextColumn 3
        // with repeat 4 (columns 3 to 6), column 5 is kept since 5 - 3 = 2 < 4, column 7 is
        // skipped since 7 - 3 = 4, and column 2 fails the first test before any unsigned
        // subtraction.
        skipped = wanted != SheetVisitor::allColumns &&
                  (wanted < nextColumn || wanted - nextColumn >= cellRepeat);
        // A string's text is its string-value when a formula gave it one,
        // else its paragraphs; an error's is its paragraphs (#N/A).
        const bool givenString = stringValue && valueType == "string" && !error;
        // Paragraph text is gathered only when it decides the value: for errors, for a formula's 0
        // or 1, and for cells with neither a typed value nor a string-value; a skipped cell
        // gathers none.
        collecting = !skipped && (error || formulaTruth || (typedValue.empty() && !givenString));
        if (givenString)
            value.assign(*stringValue);
        stringValue.reset();
        paragraphs = 0;
        paragraphDepth = 0;
        ignoredDepth = 0;
        const std::uint64_t columnsSpanned = countOf(attributes, "number-columns-spanned");
        const std::uint64_t rowsSpanned = countOf(attributes, "number-rows-spanned");
        // A merge is reported from this cell to the last spanned one, clipped to the sheet: column
        // 0, row 2, spanning 3 columns and 2 rows gives cellName(0, 2) and cellName(2, 3).
        if ((columnsSpanned > 1 || rowsSpanned > 1) && nextColumn < sheetColumns && nextRow <= sheetRows)
            visitor.merged(cellName(nextColumn, nextRow) + ":" +
                           cellName(static_cast<std::uint32_t>(std::min<std::uint64_t>(nextColumn + columnsSpanned, sheetColumns) - 1),
                                    std::min(nextRow + rowsSpanned - 1, sheetRows)));
    }

    void endCell()
    {
        inCell = false;
        collecting = false;
        const std::uint64_t first = nextColumn;
        // The column is clamped to one past the last before the narrowing cast, so a huge empty
        // repeat only moves it past the sheet.
        nextColumn = static_cast<std::uint32_t>(std::min<std::uint64_t>(first + cellRepeat, sheetColumns + 1));
        // The text of a skipped cell is not read: its value type tells.
        const bool holdsValue = skipped ? !typeHeld.empty() : !typedValue.empty() || !value.empty();
        if (!holdsValue)
            return;
        // Only cells with values must fit: an empty cell may repeat past the last column, but a
        // valued one starting at sheetColumns - 2 with a repeat of 3 throws.
        if (first + cellRepeat > sheetColumns)
            throw WorkbookError(contentPart + ": row " + std::to_string(nextRow) +
                                " holds a value past the last column a sheet has (XFD)");
        // A skipped cell with a value only marks the row, so the row still reaches the visitor
        // when the wanted column built no cell.
        if (skipped) {
            anyValue = true;
            return;
        }
        unfold(cellRepeat - 1);
        for (std::uint64_t column = first; column < first + cellRepeat; ++column)
            addCell(static_cast<std::uint32_t>(column));
    }

    void addCell(std::uint32_t column)
    {
        // The gathered text decides a formula's 0 or 1: shown as TRUE or FALSE it becomes a
        // boolean, otherwise it stays a number.
        if (formulaTruth && (value == "TRUE" || value == "FALSE")) {
            typeHeld = "boolean";
            typedValue = value == "TRUE" ? "true" : "false";
        }
        const std::string_view type = typeHeld;
        // An error keeps its shown text, gathered from its paragraphs, with no number format.
        if (error) {
            setKind(builder.addCopied(column, value), CellKind::error, NumberFormat{});
        } else if (type == "float" || type == "percentage" || type == "currency") {
            Cell& cell = builder.addCopied(column, numberText(typedValue));
            std::from_chars(typedValue.data(), typedValue.data() + typedValue.size(), cell.number);
            setKind(cell, CellKind::number, formatOfType(type, false));
        } else if (type == "date" && serialOfIso(typedValue)) {
            Cell& cell = builder.addCopied(column, isoOfSerial(*serialOfIso(typedValue)));
            cell.number = *serialOfIso(typedValue);
            // Ten characters is a bare yyyy-mm-dd; a longer value carries a time and gets the
            // date-and-time format.
            setKind(cell, CellKind::date, formatOfType(type, typedValue.size() > 10));
        } else if (type == "time" && dayFractionOfDuration(typedValue)) {
            Cell& cell = builder.addCopied(column, isoOfSerial(*dayFractionOfDuration(typedValue)));
            cell.number = *dayFractionOfDuration(typedValue);
            setKind(cell, CellKind::date, formatOfType(type, true));
        } else if (type == "boolean") {
            const bool truth = typedValue == "true";
            Cell& cell = builder.addLasting(column, truth ? "TRUE" : "FALSE");
            cell.number = truth ? 1 : 0;
            setKind(cell, CellKind::boolean, NumberFormat{});
        } else {
            // A typed value that no branch above took is kept as text; otherwise the gathered or
            // string-value text is.
            setKind(builder.addCopied(column, typedValue.empty() ? value : typedValue), CellKind::text, NumberFormat{});
        }
    }

    void setKind(Cell& cell, CellKind kind, NumberFormat format)
    {
        cell.kind = kind;
        cell.formula = formula;
        cell.format = format;
    }

    void appendText(std::string_view bytes)
    {
        // The bound is checked before appending, so value never exceeds cellTextBound; the column
        // is clamped so that cellName gets one inside the sheet.
        if (value.size() + bytes.size() > cellTextBound)
            throw WorkbookError(contentPart + ": cell " + cellName(std::min(nextColumn, sheetColumns - 1), nextRow) +
                                " holds more than " + std::to_string(cellTextBound / (1024 * 1024)) + " MiB of text");
        value.append(bytes);
    }

    // Repeats add cells without bytes of their own: they are counted
    // against a bound, so that a small file cannot unfold into billions.
    void unfold(std::uint64_t cells)
    {
        // Only the extra copies of rows and cells with values are counted, not the first of each.
        unfolded += cells;
        if (unfolded > unfoldedCellsBound)
            throw WorkbookError(contentPart + ": its repeated rows and cells unfold to more than " +
                                std::to_string(unfoldedCellsBound) + " cells with values, more than cnp reads");
    }

    SheetVisitor& visitor;
    XmlReader*& reader;
    RowBuilder builder;
    int tableDepth = 0;
    bool reading = false;
    bool inRow = false;
    bool inCell = false;
    bool collecting = false;
    bool skipped = false;
    bool anyValue = false;
    bool error = false;
    bool formula = false;
    bool formulaTruth = false;  // a formula's 0 or 1, which its text may show as FALSE or TRUE
    std::uint64_t nextRow = 1;
    std::uint64_t rowRepeat = 1;
    std::uint32_t nextColumn = 0;
    std::uint64_t cellRepeat = 1;
    std::uint64_t unfolded = 0;
    std::map<std::string, std::string> dataStyles;  // a cell style's data style
    std::set<std::string, std::less<>> booleanStyles;
    std::set<std::string, std::less<>> hiddenTableStyles;
    std::string styleBeingRead;
    std::string typeHeld;
    std::string typedValue;
    std::optional<std::string_view> stringValue;
    std::string value;
    int paragraphs = 0;
    int paragraphDepth = 0;
    int ignoredDepth = 0;
};

// A visitor that wants no rows: the names alone.
class NamesOnly : public SheetVisitor {
public:
    // Skipping still lists every sheet, since startTable records the name before asking.
    Want sheet(std::size_t, const SheetInfo&) override { return Want::skip; }
    void row(const SheetRow&, bool) override {}
};

class OdsWorkbook : public Workbook {
public:
    explicit OdsWorkbook(std::unique_ptr<ZipArchive> archive) : zip(std::move(archive))
    {
        // Refusing a zip without content.xml here lets readContent dereference find's result.
        if (!zip->find(contentPart))
            throw WorkbookError("an OpenDocument file without its content (content.xml)");
    }

    const char* kind() const override { return "ods"; }

    std::vector<SheetInfo> sheets() override
    {
        // The names are read once and kept for later calls.
        if (!names) {
            NamesOnly visitor;
            names = readContent(visitor, nullptr);
        }
        return *names;
    }

    void read(SheetVisitor& visitor, Progress* progress) override
    {
        std::vector<SheetInfo> found = readContent(visitor, progress);
        // A pass that stopped early may hold a short list, so it does not fill the kept names.
        if (!names && !stoppedEarly)
            names = std::move(found);
    }

private:
    std::vector<SheetInfo> readContent(SheetVisitor& visitor, Progress* progress)
    {
        const std::uint64_t index = *zip->find(contentPart);
        // readerHandle must be set before the first block is fed, since startTable may stop the
        // read through it.
        XmlReader* readerHandle = nullptr;
        ContentHandler handler(visitor, readerHandle);
        XmlReader reader(handler, contentPart);
        readerHandle = &reader;
        if (progress)
            progress->startInput(zip->inflatedSize(index));
        zip->read(index, [&](std::string_view block) {
            reader.feed(block);
            if (progress)
                progress->blockRead(block.size());
            return !reader.stopped();
        });
        // Taken before finish, it tells read whether the list of names is complete.
        stoppedEarly = reader.stopped();
        reader.finish();
        return std::move(handler.names);
    }

    std::unique_ptr<ZipArchive> zip;
    std::optional<std::vector<SheetInfo>> names;
    bool stoppedEarly = false;
};

}  // namespace

// The workbook owns the archive; it throws WorkbookError when content.xml is absent.
std::unique_ptr<Workbook> openOds(std::unique_ptr<ZipArchive> zip)
{
    return std::make_unique<OdsWorkbook>(std::move(zip));
}

}  // namespace cli
