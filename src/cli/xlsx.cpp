/*
 * Reads an .xlsx workbook through its zip, part by part. The constructor follows the workbook
 * part's relationships to list each sheet with its visibility, its part and whether it is a
 * worksheet, and to find the shared strings and styles parts. read() asks the visitor about each
 * sheet in tab order. On the first sheet that is read it loads the shared strings and the number
 * formats once, then streams that sheet's XML through SheetHandler, which builds each row's cells
 * with their kind, value and format and hands the row on as it closes.
 */
#include "xlsx.h"

#include <charconv>
#include <map>

#include "xml_reader.h"

namespace cli {
namespace {

// Parts read whole into memory (relationships, the workbook, styles) are refused past 64 MiB;
// sheets and shared strings are streamed instead.
constexpr std::uint64_t smallPartBound = 64 * 1024 * 1024;
// More cell formats than Excel allows (64,000), and number formats.
constexpr std::size_t stylesBound = 1024 * 1024;

// The text after the last `c`, or all of it when there is none: a relationship type ending
// ".../relationships/worksheet" gives "worksheet".
std::string_view suffixAfter(std::string_view text, char c)
{
    const std::size_t at = text.rfind(c);
    return at == std::string_view::npos ? text : text.substr(at + 1);
}

template <typename Number>
bool readNumber(std::string_view text, Number& value)
{
    // Succeeds only when the whole text parses: "12" reads, "", "12a" and " 12" do not, and a
    // failed read leaves `value` unchanged.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The part a relationship's target names, from the folder of the part
// whose relationships they are: "worksheets/sheet1.xml" from xl/ is
// xl/worksheets/sheet1.xml, "/xl/styles.xml" is xl/styles.xml.
std::string resolvedPart(const std::string& folder, std::string_view target)
{
    // A target starting with '/' is taken from the zip's root; any other is joined to the folder
    // before "." and ".." are resolved.
    std::string path = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                 : folder + std::string(target);
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        // A ".." at the root is dropped rather than leaving the zip, so "../../a.xml" from xl/ is
        // a.xml.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string resolved;
    for (const std::string& part : parts)
        resolved += (resolved.empty() ? "" : "/") + part;
    return resolved;
}

// "xl/workbook.xml" gives "xl/", a part at the root gives "".
std::string folderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels".
std::string relationshipsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + name + ".rels";
}

struct Relationship {
    std::string type;    // its last word: worksheet, sharedStrings, styles, ...
    std::string target;  // the part, resolved
};

// Collects the relationships of one part by Id, each target resolved against that part's folder.
class RelationshipsHandler : public XmlHandler {
public:
    explicit RelationshipsHandler(std::string partFolder) : folder(std::move(partFolder)) {}

    void start(std::string_view name, std::string_view, const XmlAttributes& attributes) override
    {
        if (name != "Relationship")
            return;
        const auto id = attributes.get("Id");
        const auto type = attributes.get("Type");
        const auto target = attributes.get("Target");
        const auto mode = attributes.get("TargetMode");
        // A relationship lacking an Id, Type or Target, or pointing outside the zip, is left out;
        // a repeated Id keeps the last one.
        if (id && type && target && (!mode || *mode != "External"))
            byId[std::string(*id)] = {std::string(suffixAfter(*type, '/')), resolvedPart(folder, *target)};
    }
    void end(std::string_view, std::string_view) override {}

    std::string folder;
    std::map<std::string, Relationship> byId;
};

// A part without a relationships part, or one over the bound, gives an empty map rather than an
// error.
std::map<std::string, Relationship> relationshipsIn(const ZipArchive& zip, const std::string& part)
{
    const std::string name = relationshipsOf(part);
    RelationshipsHandler handler(folderOf(part));
    if (const std::optional<std::string> content = zip.readSmall(name, smallPartBound))
        parseXml(handler, name, *content);
    return handler.byId;
}

struct SheetEntry {
    SheetInfo info;
    std::string part;  // empty when the relationship is missing
};

// Reads the workbook part: the date system and, in tab order, each sheet's name, visibility and
// relationship Id.
class WorkbookHandler : public XmlHandler {
public:
    void start(std::string_view name, std::string_view, const XmlAttributes& attributes) override
    {
        if (name == "workbookPr") {
            const auto system = attributes.get("date1904");
            // Only "1" or "true" switch to the 1904 date system; every serial of a date format is
            // shifted by addNumber.
            date1904 = system && (*system == "1" || *system == "true");
        } else if (name == "sheet") {
            Entry entry;
            entry.name = std::string(attributes.get("name").value_or(""));
            const auto state = attributes.get("state");
            // Only an absent state or "visible" counts as visible, so both hidden and veryHidden
            // sheets are hidden.
            entry.visible = !state || *state == "visible";
            // r:id, in the relationships namespace of either flavour.
            for (int i = 0; i < attributes.size(); ++i)
                if (attributes.name(i) == "id")
                    entry.relationship = std::string(attributes.value(i));
            sheets.push_back(std::move(entry));
        }
    }
    void end(std::string_view, std::string_view) override {}

    struct Entry {
        std::string name;
        bool visible = true;
        std::string relationship;
    };
    std::vector<Entry> sheets;
    bool date1904 = false;
};

// The shared strings: every <si>, its text that of its <t> elements and of
// its rich-text runs' <t>, without phonetic runs (<rPh>).
class SharedStringsHandler : public XmlHandler {
public:
    explicit SharedStringsHandler(std::string partName) : part(std::move(partName)) {}

    void start(std::string_view name, std::string_view, const XmlAttributes& attributes) override
    {
        // Holds every string back to back in `texts`, with ends[i] the offset where string i ends:
        // "ab" and "c" give texts "abc" and ends {2, 3}.
        if (name == "sst") {
            // A table declared larger than the bound is refused before it is
            // read; one declared within it has its room made at once, so that
            // growing never holds the table twice.
            std::uint64_t declared = 0;
            if (readNumber(attributes.get("uniqueCount").value_or("0"), declared)) {
                if (declared > sharedStringsBound)
                    tooLarge();
                ends.reserve(declared);
            }
        } else if (name == "si") {
            inString = true;
            // Where this string's text begins, so that its escapes are decoded alone when it ends.
            start_ = texts.size();
        } else if (name == "rPh") {
            // Counted rather than flagged, so that the text inside phonetic runs is left out
            // however they nest.
            ++phonetic;
        } else if (name == "t") {
            // Only a <t> inside an <si> and outside any <rPh> collects text.
            inText = inString && phonetic == 0;
        }
    }

    void end(std::string_view name, std::string_view) override
    {
        if (name == "t") {
            inText = false;
        } else if (name == "rPh") {
            --phonetic;
        } else if (name == "si") {
            // Escapes are decoded in this string's text alone, from start_ to the end of `texts`.
            decodeExcelEscapes(texts, start_);
            ends.push_back(static_cast<std::uint32_t>(texts.size()));
            // Checked as each string ends, so a table declaring fewer strings than it holds is
            // still stopped at the bound.
            if (ends.size() > sharedStringsBound)
                tooLarge();
            inString = false;
        }
    }

    void text(std::string_view bytes) override
    {
        if (!inText)
            return;
        // Checked before appending, so `texts` never grows past the bound.
        if (texts.size() + bytes.size() > sharedTextBound)
            tooLarge();
        texts.append(bytes);
    }

    [[noreturn]] void tooLarge() const
    {
        throw WorkbookError(part + " holds more than " + std::to_string(sharedTextBound / (1024 * 1024)) +
                            " MiB of text or " + std::to_string(sharedStringsBound) +
                            " strings, more than cnp keeps in memory: not read");
    }

    std::string part;
    std::string texts;
    std::vector<std::uint32_t> ends;
    bool inString = false;
    bool inText = false;
    int phonetic = 0;
    std::size_t start_ = 0;
};

// The number format of each cell format (cellXfs), by its index.
class StylesHandler : public XmlHandler {
public:
    // Only formats inside <cellXfs> are collected, since a cell's s attribute is an index into
    // that list; the <xf> elements of cellStyleXfs are ignored.
    void start(std::string_view name, std::string_view, const XmlAttributes& attributes) override
    {
        if (name == "cellXfs") {
            inCellFormats = true;
        } else if (name == "numFmt") {
            std::uint32_t id = 0;
            const auto code = attributes.get("formatCode");
            // Custom number formats, by id, past the bound are dropped rather than refused; one
            // without a readable id or a code is skipped.
            if (code && readNumber(attributes.get("numFmtId").value_or(""), id) && codes.size() < stylesBound)
                codes[id] = std::string(*code);
        } else if (name == "xf" && inCellFormats) {
            std::uint32_t id = 0;
            // An xf without a readable numFmtId keeps id 0, General, so that the list's indexes
            // stay in line with the cells' s attributes.
            readNumber(attributes.get("numFmtId").value_or("0"), id);
            if (formatIds.size() >= stylesBound)
                throw WorkbookError("its styles hold more than " + std::to_string(stylesBound) +
                                    " cell formats, more than any workbook's");
            formatIds.push_back(id);
        }
    }

    void end(std::string_view name, std::string_view) override
    {
        if (name == "cellXfs")
            inCellFormats = false;
    }

    bool inCellFormats = false;
    std::map<std::uint32_t, std::string> codes;
    std::vector<std::uint32_t> formatIds;
};

// The rows of one sheet's XML, handed to a visitor as they complete.
class SheetHandler : public XmlHandler {
public:
    // Borrows the part name, the shared strings and the cell formats, all of which must outlive
    // the handler; XlsxWorkbook keeps them.
    SheetHandler(SheetVisitor& sheetVisitor, const std::string& partName, const SharedStringsHandler& shared,
                 const std::vector<NumberFormat>& formats, bool date1904)
        : visitor(sheetVisitor), part(partName), strings(shared), cellFormats(formats), dates1904(date1904)
    {
    }

    void start(std::string_view name, std::string_view, const XmlAttributes& attributes) override
    {
        // Elements count only in their place: a cell within a row, a value within a cell, a row
        // within sheetData.
        if (name == "c" && inRow) {
            startCell(attributes);
        } else if (name == "v" && inCell) {
            collecting = true;
            // hasValue marks a cell that holds a value, even an empty one; a cell with only a
            // style or a formula holds none.
            hasValue = true;
        } else if (name == "is" && inCell) {
            inInline = true;
            hasValue = true;
        } else if (name == "t" && inInline && phonetic == 0) {
            collecting = true;
        } else if (name == "rPh" && inInline) {
            ++phonetic;
        } else if (name == "f" && inCell) {
            // A formula is only flagged; its text is never collected, only the <v> that follows
            // it.
            formula = true;
        } else if (name == "row" && inSheetData) {
            startRow(attributes);
        } else if (name == "sheetData") {
            inSheetData = true;
        } else if (name == "mergeCell") {
            // Merged ranges are handed on as they are met, which may be after the rows.
            if (const auto range = attributes.get("ref"))
                visitor.merged(*range);
        }
    }

    void end(std::string_view name, std::string_view) override
    {
        if (name == "v" || name == "t") {
            collecting = false;
        } else if (name == "c" && inCell) {
            endCell();
        } else if (name == "is") {
            inInline = false;
        } else if (name == "rPh" && inInline) {
            --phonetic;
        } else if (name == "row" && inRow) {
            endRow();
        } else if (name == "sheetData") {
            inSheetData = false;
        }
    }

    void text(std::string_view bytes) override
    {
        // A skipped cell's text is not kept, though endCell still notes that it held a value.
        if (!collecting || skipped)
            return;
        // The bound is checked before appending, so one cell cannot hold more than cellTextBound
        // bytes.
        if (value.size() + bytes.size() > cellTextBound)
            throw WorkbookError(part + ": cell " + cellName(column, rowNumber) + " holds more than " +
                                std::to_string(cellTextBound / (1024 * 1024)) + " MiB of text");
        value.append(bytes);
    }

private:
    // What a cell's t attribute says its value is.
    enum class ValueType { number, shared, inlineText, formulaText, boolean, error, isoDate };

    // A t attribute that is absent or not one of these is read as a number, as for "n".
    static ValueType valueTypeOf(std::string_view type)
    {
        if (type == "s")
            return ValueType::shared;
        if (type == "inlineStr")
            return ValueType::inlineText;
        if (type == "str")
            return ValueType::formulaText;
        if (type == "b")
            return ValueType::boolean;
        if (type == "e")
            return ValueType::error;
        if (type == "d")
            return ValueType::isoDate;
        return ValueType::number;
    }

    void startRow(const XmlAttributes& attributes)
    {
        // A row without r is numbered one past the previous row.
        std::uint64_t number = lastRow + 1;
        if (const auto given = attributes.get("r"); given && !readNumber(*given, number))
            throw WorkbookError(part + ": a row numbered \"" + std::string(*given) + "\"");
        // Row numbers must strictly increase: a repeated or earlier row is refused rather than
        // handed on out of order.
        if (number <= lastRow)
            throw WorkbookError(part + ": row " + std::to_string(number) + " comes after row " +
                                std::to_string(lastRow) + "; rows must be in order");
        if (number > sheetRows)
            throw WorkbookError(part + ": row " + std::to_string(number) + " is past the last row a sheet has (" +
                                std::to_string(sheetRows) + ")");
        lastRow = number;
        rowNumber = number;
        builder.start(number);
        inRow = true;
        anyValue = false;
        // The first cell of a row without r is in column A.
        nextColumn = 0;
    }

    void startCell(const XmlAttributes& attributes)
    {
        // A cell without r takes the column after the previous cell.
        std::uint32_t cellColumn = nextColumn;
        type = ValueType::number;
        style = 0;
        for (int i = 0; i < attributes.size(); ++i) {
            const std::string_view attribute = attributes.name(i);
            if (attribute == "r") {
                const auto found = columnOfReference(attributes.value(i));
                if (!found)
                    throw WorkbookError(part + ": a cell at \"" + std::string(attributes.value(i)) +
                                        "\", past the last column a sheet has (XFD)");
                cellColumn = *found;
            } else if (attribute == "t") {
                type = valueTypeOf(attributes.value(i));
            } else if (attribute == "s") {
                // A missing or unreadable s keeps style 0.
                readNumber(attributes.value(i), style);
            }
        }
        if (cellColumn >= sheetColumns)
            throw WorkbookError(part + ": row " + std::to_string(rowNumber) +
                                " has a cell past the last column a sheet has (XFD)");
        column = cellColumn;
        nextColumn = cellColumn + 1;
        inCell = true;
        hasValue = false;
        formula = false;
        phonetic = 0;
        // When the visitor wants one column, every other cell is read only for whether it holds a
        // value.
        skipped = visitor.onlyColumn != SheetVisitor::allColumns && column != visitor.onlyColumn;
        value.clear();
    }

    void endCell()
    {
        inCell = false;
        collecting = false;
        inInline = false;
        if (!hasValue)
            return;
        // A value in a skipped column is not handed on, only reported through the row's anyValue.
        if (skipped) {
            anyValue = true;
            return;
        }
        addCell();
    }

    NumberFormat formatOf(std::uint32_t index) const
    {
        // A style index beyond the cell formats read gives the default format rather than an
        // error.
        return index < cellFormats.size() ? cellFormats[index] : NumberFormat{};
    }

    void addCell()
    {
        if (type == ValueType::shared) {
            std::uint32_t index = 0;
            // The value must be a whole index into the shared strings; anything else is refused
            // with the cell's name.
            if (!readNumber(value, index) || index >= strings.ends.size())
                throw WorkbookError(part + ": cell " + cellName(column, rowNumber) +
                                    " names shared string " + value + ", which does not exist");
            // String i spans ends[i - 1] to ends[i]: with ends {2, 3}, index 1 starts at 2 and has
            // length 1.
            const std::uint32_t start = index == 0 ? 0 : strings.ends[index - 1];
            const std::string_view text(strings.texts.data() + start, strings.ends[index] - start);
            // An empty shared string gives no cell at all.
            if (!text.empty())
                finishCell(builder.addLasting(column, text), CellKind::text);
            return;
        }
        if (type == ValueType::inlineText || type == ValueType::formulaText) {
            decodeExcelEscapes(value, 0);
            if (!value.empty())
                finishCell(builder.addCopied(column, value), CellKind::text);
            return;
        }
        if (type == ValueType::boolean) {
            // Only "1" or "true" are TRUE; any other value is FALSE.
            const bool truth = value == "1" || value == "true";
            Cell& cell = builder.addLasting(column, truth ? "TRUE" : "FALSE");
            cell.number = truth ? 1 : 0;
            finishCell(cell, CellKind::boolean);
            return;
        }
        if (type == ValueType::error) {
            finishCell(builder.addCopied(column, value), CellKind::error);
            return;
        }
        if (type == ValueType::isoDate) {
            addIsoDate();
            return;
        }
        addNumber();
    }

    void addIsoDate()
    {
        // A t="d" cell holds an ISO date; one that does not read as a date is kept as text.
        const std::optional<double> serial = serialOfIso(value);
        if (!serial) {
            finishCell(builder.addCopied(column, value), CellKind::text);
            return;
        }
        // The cell's text is written again from the serial, so its form is that of every other
        // date.
        Cell& cell = builder.addCopied(column, isoOfSerial(*serial));
        cell.number = *serial;
        finishCell(cell, CellKind::date);
    }

    void addNumber()
    {
        // An empty value (<v/>) gives no cell.
        if (value.empty())
            return;
        double number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // A value that is not wholly a number is kept as the text it was.
        if (error != std::errc() || end != value.data() + value.size()) {
            finishCell(builder.addCopied(column, value), CellKind::text);
            return;
        }
        const NumberFormat format = formatOf(style);
        if (isDateFormat(format)) {
            // A 1904-system serial is 1462 days short of the 1900 system's, so 0 becomes 1462, 1
            // January 1904, in the serials used everywhere else.
            const double serial = dates1904 ? number + 1462 : number;
            const std::string iso = isoOfSerial(serial);
            // A serial that gives no date falls through and is written as a plain number.
            if (!iso.empty()) {
                Cell& cell = builder.addCopied(column, iso);
                cell.number = serial;
                finishCell(cell, CellKind::date);
                return;
            }
        }
        Cell& cell = builder.addCopied(column, numberText(value));
        cell.number = number;
        finishCell(cell, CellKind::number);
    }

    void finishCell(Cell& cell, CellKind kind)
    {
        cell.kind = kind;
        cell.formula = formula;
        cell.format = formatOf(style);
    }

    void endRow()
    {
        inRow = false;
        // A row with no cell and no skipped value is not handed on; the next row handed on still
        // carries its own number.
        if (builder.empty() && !anyValue)
            return;
        visitor.row(builder.finish(), anyValue);
    }

    SheetVisitor& visitor;
    const std::string& part;
    const SharedStringsHandler& strings;
    const std::vector<NumberFormat>& cellFormats;
    bool dates1904;
    RowBuilder builder;
    std::uint64_t rowNumber = 0;
    std::uint64_t lastRow = 0;
    std::uint32_t nextColumn = 0;
    std::uint32_t column = 0;
    ValueType type = ValueType::number;
    std::uint32_t style = 0;
    std::string value;
    bool inSheetData = false;
    bool inRow = false;
    bool inCell = false;
    bool inInline = false;
    bool collecting = false;
    bool hasValue = false;
    bool formula = false;
    bool skipped = false;
    bool anyValue = false;
    int phonetic = 0;
};

class XlsxWorkbook : public Workbook {
public:
    XlsxWorkbook(std::unique_ptr<ZipArchive> archive, const std::string& workbookPart)
        : zip(std::move(archive))
    {
        // The relationships are read before the workbook part, so each sheet's r:id can be
        // resolved as it is listed.
        const std::map<std::string, Relationship> relationships = relationshipsIn(*zip, workbookPart);
        WorkbookHandler workbook;
        const std::optional<std::string> content = zip->readSmall(workbookPart, smallPartBound);
        if (!content)
            throw WorkbookError("an Office file without its workbook part (" + workbookPart + ")");
        parseXml(workbook, workbookPart, *content);
        date1904 = workbook.date1904;
        for (const WorkbookHandler::Entry& entry : workbook.sheets) {
            SheetEntry sheet;
            sheet.info.name = entry.name;
            sheet.info.visible = entry.visible;
            const auto found = relationships.find(entry.relationship);
            // A sheet whose relationship is missing keeps an empty part and counts as no
            // worksheet, so read() never opens it.
            if (found != relationships.end()) {
                sheet.part = found->second.target;
                // A chartsheet's relationship type is not "worksheet", so it is listed but never
                // read.
                sheet.info.worksheet = found->second.type == "worksheet";
            } else {
                sheet.info.worksheet = false;
            }
            sheetEntries.push_back(std::move(sheet));
        }
        // If the workbook names several shared strings or styles parts, the one with the greatest
        // Id is used.
        for (const auto& [id, relationship] : relationships) {
            if (relationship.type == "sharedStrings")
                sharedStringsPart = relationship.target;
            else if (relationship.type == "styles")
                stylesPart = relationship.target;
        }
    }

    const char* kind() const override { return "xlsx"; }

    std::vector<SheetInfo> sheets() override
    {
        std::vector<SheetInfo> infos;
        for (const SheetEntry& entry : sheetEntries)
            infos.push_back(entry.info);
        return infos;
    }

    // Each sheet is put to the visitor even when it is not read, and stop ends the reading at
    // once, leaving later sheets unseen.
    void read(SheetVisitor& visitor, Progress* progress) override
    {
        for (std::size_t index = 0; index < sheetEntries.size(); ++index) {
            const SheetVisitor::Want want = visitor.sheet(index, sheetEntries[index].info);
            if (want == SheetVisitor::Want::stop)
                return;
            if (want == SheetVisitor::Want::read && sheetEntries[index].info.worksheet)
                readSheet(sheetEntries[index].part, visitor, progress);
        }
    }

private:
    void loadSharedParts()
    {
        // Loaded once, on the first sheet that is read, and then shared by every sheet.
        if (strings)
            return;
        strings = std::make_unique<SharedStringsHandler>(sharedStringsPart);
        // Shared strings can be large, so they are streamed through the reader rather than read
        // whole like styles.
        if (const auto index = sharedStringsPart.empty() ? std::nullopt : zip->find(sharedStringsPart)) {
            // The text is never longer than its part: room for the part, up
            // to the bound, spares the copies of a growing string.
            strings->texts.reserve(std::min<std::uint64_t>(zip->inflatedSize(*index), sharedTextBound));
            XmlReader reader(*strings, sharedStringsPart);
            zip->read(*index, [&](std::string_view block) {
                reader.feed(block);
                return true;
            });
            reader.finish();
        }
        StylesHandler styles;
        // Without a styles part every cell format is default.
        if (const auto content = stylesPart.empty() ? std::nullopt : zip->readSmall(stylesPart, smallPartBound))
            parseXml(styles, stylesPart, *content);
        formatCodes = std::move(styles.codes);
        for (const std::uint32_t id : styles.formatIds) {
            NumberFormat format;
            const auto code = formatCodes.find(id);
            // A custom code takes precedence over the id; ids below 164 are built-in formats, and
            // a higher id without a code stays General.
            if (code != formatCodes.end())
                format.code = code->second;
            else if (id < 164)
                format.builtin = static_cast<std::uint16_t>(id);
            cellFormats.push_back(format);
        }
    }

    void readSheet(const std::string& part, SheetVisitor& visitor, Progress* progress)
    {
        // The sheet's part is looked for before the shared parts are loaded, so a missing part
        // fails without reading them.
        const std::optional<std::uint64_t> index = zip->find(part);
        if (!index)
            throw WorkbookError("an Office file without the part of its sheet (" + part + ")");
        loadSharedParts();
        SheetHandler handler(visitor, part, *strings, cellFormats, date1904);
        XmlReader reader(handler, part);
        // Progress follows the sheet's inflated bytes as the blocks are fed.
        if (progress)
            progress->startInput(zip->inflatedSize(*index));
        // The callback always returns true, so every block is fed; a failure throws from the
        // handler instead.
        zip->read(*index, [&](std::string_view block) {
            reader.feed(block);
            if (progress)
                progress->blockRead(block.size());
            return true;
        });
        reader.finish();
    }

    std::unique_ptr<ZipArchive> zip;
    std::vector<SheetEntry> sheetEntries;
    bool date1904 = false;
    std::string sharedStringsPart;
    std::string stylesPart;
    std::unique_ptr<SharedStringsHandler> strings;
    std::map<std::uint32_t, std::string> formatCodes;
    std::vector<NumberFormat> cellFormats;
};

}  // namespace

// Takes the zip and the workbook part's name; reading the workbook part and its relationships
// happens here, and any WorkbookError they raise reaches the caller.
std::unique_ptr<Workbook> openXlsx(std::unique_ptr<ZipArchive> zip, const std::string& workbookPart)
{
    return std::make_unique<XlsxWorkbook>(std::move(zip), workbookPart);
}

}  // namespace cli
