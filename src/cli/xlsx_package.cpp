/*
 * Writes a spreadsheet package as a zip: each sheet's XML is built in the `xml` buffer and
 * streamed into its own zip member, and the package's fixed parts are written last by `finish`.
 * Cell styles, called looks, are collected while writing. Each distinct `CellLook` gets the next
 * index, and that index is the `s` number cells and rows refer to. A sheet must go `startSheet`,
 * optionally `layout`, then `row` and cell calls, then `endSheet`. `headWritten`, `inRow`,
 * `rowPending`, `nextColumn` and `rowNumber` carry the writer's place between these calls. Text
 * and attributes pass through one escaper that also repairs invalid UTF-8.
 */
#include "xlsx_package.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cli {
namespace {

// Every part begins with this declaration, so each is read as UTF-8.
constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view relationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view packageRelationshipNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// The rows of a sheet go to the zip in pieces of about this size.
constexpr std::size_t flushSize = 256 * 1024;
// The first number of the number formats a workbook defines itself.
constexpr std::uint32_t firstOwnFormat = 164;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether an underscore at `at` starts what reads as an escape, _xHHHH_.
bool startsEscape(std::string_view text, std::size_t at)
{
    // Needs all seven bytes present, e.g. "_x0041_", so a tail like "_x00" at the end of the text
    // is left alone.
    return at + 7 <= text.size() && text[at + 1] == 'x' && isHex(text[at + 2]) && isHex(text[at + 3]) &&
           isHex(text[at + 4]) && isHex(text[at + 5]) && text[at + 6] == '_';
}

// Always writes four uppercase hex digits, so 0x0D becomes "_x000D_"; callers pass only code
// points up to 0xFFFF.
void appendEscape(std::string& out, unsigned codePoint)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(codePoint >> shift) & 0xF];
    out += '_';
}

// The length of the UTF-8 character at the start of `text` and its code
// point, or 0 when the bytes there are not one (a stray continuation
// byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8Character(std::string_view text, unsigned& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned least = 0;
    // C0 and C1 can only start overlong two-byte forms, and F5 to FF only values past U+10FFFF, so
    // those leads are rejected before any decoding. For example, C3 A9 decodes as (3 << 6) | 0x29
    // = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A character cut off at the end of the text is rejected before any continuation byte is read
    // past the end.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // `least` catches overlong forms: E0 80 80 decodes to 0, which is below 0x800.
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// A byte that is copied as it is, in text and in attributes alike.
bool plainByte(unsigned char c)
{
    // Bytes from 0x80 up go through the UTF-8 check. The five excluded bytes need escaping, or do
    // only in some cases.
    return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '_';
}

// Copies runs of plain bytes in one append, then handles the single byte that stopped the run. In
// attributes, characters XML cannot carry become U+FFFD. In text they become _xHHHH_ escapes,
// which spreadsheet readers turn back into the character.
void appendEscaped(std::string& out, std::string_view text, bool attribute)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && plainByte(static_cast<unsigned char>(text[end])))
            ++end;
        out.append(text.data() + at, end - at);
        if (end == text.size())
            return;
        at = end;
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            // A double quote only ends an attribute, so text keeps it as it is.
            out += attribute ? "&quot;" : "\"";
        } else if (c == '_') {
            // An underscore that would itself read as an escape is written as "_x005F_". So
            // "a_x0041_b" becomes "a_x005F_x0041_b" and reads back unchanged, while a lone "_"
            // stays as it is.
            if (!attribute && startsEscape(text, at))
                out += "_x005F_";
            else
                out += '_';
        } else if (attribute && (c == '\t' || c == '\n' || c == '\r')) {
            // An attribute's value reads them as spaces unless referred to.
            out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
        } else if (c == '\t' || c == '\n') {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Other control bytes, including a carriage return in text, cannot appear in XML 1.0.
            // So 0x01 becomes "_x0001_" in text, or U+FFFD in an attribute.
            if (attribute)
                out += replacement;
            else
                appendEscape(out, c);
        } else {
            // Only bytes of 0x80 and up reach this branch. A byte that starts no valid character
            // is replaced by U+FFFD and skipped alone, so decoding resumes at the next byte.
            unsigned codePoint = 0;
            const std::size_t length = utf8Character(text.substr(at), codePoint);
            if (length == 0) {
                out += replacement;
                ++at;
                continue;
            }
            // U+FFFE and U+FFFF are valid UTF-8 but not XML characters, so they are treated like
            // control bytes.
            if (codePoint == 0xFFFE || codePoint == 0xFFFF) {
                if (attribute)
                    out += replacement;
                else
                    appendEscape(out, codePoint);
            } else {
                out.append(text.data() + at, length);
            }
            at += length;
            continue;
        }
        ++at;
    }
}

void appendNumber(std::string& out, std::uint64_t number)
{
    // Twenty digits is the most a 64-bit number needs, so the buffer always suffices.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

void appendColumnLetters(std::string& out, std::uint32_t column)
{
    char letters[4];
    std::size_t count = 0;
    // Bijective base 26, with no zero digit. Column 0 gives c=1 and "A". Column 26 gives c=27,
    // then 'A' and c=1, so "AA". Column 701 gives "ZZ".
    for (std::uint32_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters[count++] = static_cast<char>('A' + (c - 1) % 26);
    while (count > 0)
        out += letters[--count];
}

// Both `column` and `row` are zero-based, so (2, 9) gives "C10", or "$C$10" when absolute.
std::string cellReference(std::uint32_t column, std::uint32_t row, bool absolute = false)
{
    std::string reference = absolute ? "$" : "";
    appendColumnLetters(reference, column);
    if (absolute)
        reference += '$';
    appendNumber(reference, row + 1);
    return reference;
}

std::string attributeOf(std::string_view text)
{
    std::string value;
    appendXmlAttribute(value, text);
    return value;
}

}  // namespace

// A column's width as Excel stores it: the width in characters and the
// cell's padding of 5 pixels, at 7 pixels a digit of its standard font, in
// 256ths of a digit.
double storedColumnWidth(double characters)
{
    // The inner trunc counts whole pixels and the outer one whole 256ths. For 10 characters: 75
    // pixels, 75/7*256 = 2742.86, truncated to 2742, and 2742/256 = 10.7109375.
    return std::trunc(std::trunc(characters * 7 + 5) / 7 * 256) / 256;
}

void appendXmlText(std::string& out, std::string_view text)
{
    appendEscaped(out, text, false);
}

void appendXmlAttribute(std::string& out, std::string_view text)
{
    appendEscaped(out, text, true);
}

XlsxPackage::XlsxPackage(const std::string& path, bool background) : zip(path, background)
{
    // The default look is registered first, so it gets index 0. Each `look != 0` check below
    // relies on this to mean "no style written".
    look(CellLook{});
}

std::uint32_t XlsxPackage::look(const CellLook& wanted)
{
    // A look seen before returns its first index. A new one takes the current count as its index
    // and is appended to `lookOrder`. That order is the order of `cellXfs` in `stylesPart`, which
    // keeps each index matching its `xf` entry.
    const auto [found, added] = looks.emplace(wanted, static_cast<std::uint32_t>(looks.size()));
    if (added)
        lookOrder.push_back(&found->first);
    return found->second;
}

void XlsxPackage::startSheet(const std::string& name)
{
    sheets.push_back(Sheet{name, std::nullopt});
    // Sheets are numbered from 1 in the order started. `workbookPart`, `relationshipsPart` and
    // `contentTypesPart` derive the same member names and rId numbers from positions in `sheets`.
    zip.startMember("xl/worksheets/sheet" + std::to_string(sheets.size()) + ".xml", true);
    xml.clear();
    headWritten = false;
    inRow = false;
    rowPending = false;
}

void XlsxPackage::layout(const SheetLayout& layout)
{
    if (headWritten)
        return;
    // Rows written before the layout are held in `xml`. They are swapped out so the head can be
    // written first and then put back after it. Once the head is written, a later layout call for
    // the sheet has no effect.
    std::string rows;
    rows.swap(xml);
    writeHead(layout);
    xml += rows;
    flushRows(false);
}

void XlsxPackage::writeHead(const SheetLayout& layout)
{
    xml += declaration;
    xml += "<worksheet xmlns=\"";
    xml += mainNamespace;
    xml += "\" xmlns:r=\"";
    xml += relationshipNamespace;
    xml += "\"><sheetViews><sheetView";
    if (layout.selected)
        xml += " tabSelected=\"1\"";
    xml += " workbookViewId=\"0\">";
    // The pane is frozen below the given number of rows. One frozen row gives ySplit="1" and
    // topLeftCell="A2", because `cellReference` takes the zero-based row.
    if (layout.frozenRows) {
        xml += "<pane ySplit=\"" + std::to_string(*layout.frozenRows) + "\" topLeftCell=\"" +
               cellReference(0, *layout.frozenRows) +
               "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/>";
    }
    xml += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    writeWidths(layout.widths);
    xml += "<sheetData>";
    headWritten = true;
}

// Both offices want the columns in order, none given twice.
void XlsxPackage::writeWidths(std::vector<ColumnWidth> widths)
{
    // The stable sort keeps equal starts in their given order, so the first of them wins the
    // duplicate check below.
    std::stable_sort(widths.begin(), widths.end(),
                     [](const ColumnWidth& a, const ColumnWidth& b) { return a.first < b.first; });
    std::optional<std::uint32_t> lastColumn;
    for (const ColumnWidth& width : widths) {
        // Any range starting at or before the previous kept range's end is dropped. For (2..4),
        // (3..5) and (6..6), only 2..4 and 6..6 remain, written one-based as min 3 max 5 and min 7
        // max 7.
        if (lastColumn && width.first <= *lastColumn)
            continue;
        xml += lastColumn ? "<col min=\"" : "<cols><col min=\"";
        appendNumber(xml, std::uint64_t{width.first} + 1);
        xml += "\" max=\"";
        appendNumber(xml, std::uint64_t{width.last} + 1);
        char stored[32];
        xml += "\" width=\"";
        xml.append(stored, std::to_chars(stored, stored + sizeof stored, width.width).ptr);
        xml += "\" customWidth=\"1\"/>";
        lastColumn = width.last;
    }
    if (lastColumn)
        xml += "</cols>";
}

void XlsxPackage::flushRows(bool force)
{
    // Before the head exists, rows are held until `heldRowsBound` is reached or a flush is forced.
    // Then the default layout is written, and `layout` flushes in turn.
    if (!headWritten) {
        if (xml.size() < heldRowsBound && !force)
            return;
        layout(SheetLayout{});
        return;
    }
    // Once the head is written, the buffer goes to the zip in pieces of at least `flushSize`,
    // unless the sheet is ending.
    if (xml.size() >= flushSize || force) {
        zip.write(xml);
    }
}

void XlsxPackage::row(std::uint32_t row, std::uint32_t look)
{
    // Closes the row before, if any, before the buffer may be flushed.
    if (inRow)
        xml += "</row>";
    inRow = false;
    flushRows(false);
    rowNumber.clear();
    appendNumber(rowNumber, std::uint64_t{row} + 1);
    rowLook = look;
    // An unstyled row is opened only when its first cell arrives, so a `row` call with no cells
    // writes nothing. A styled row is opened at once, so its style takes effect even when it has
    // no cells.
    rowPending = true;
    if (look != 0)
        openRow();
}

void XlsxPackage::openRow()
{
    xml += "<row r=\"";
    xml += rowNumber;
    if (rowLook != 0) {
        xml += "\" s=\"";
        appendNumber(xml, rowLook);
        xml += "\" customFormat=\"1";
    }
    xml += "\">";
    rowPending = false;
    inRow = true;
    // Each row starts expecting column 0, so a first cell in column A needs no reference.
    nextColumn = 0;
}

void XlsxPackage::startCell(std::uint32_t column, std::uint32_t look, std::string_view type)
{
    if (rowPending)
        openRow();
    // A cell right after the one before it in its row goes without its
    // reference, which both offices then take to be the next column: the
    // sheet is smaller by a quarter and quicker to deflate.
    xml += "<c";
    if (column != nextColumn) {
        xml += " r=\"";
        appendColumnLetters(xml, column);
        xml += rowNumber;
        xml += '"';
    }
    // Cells at columns 0, 1 and 3 of the fifth row write references only for the third: `<c>`,
    // `<c>`, `<c r="D5">`.
    nextColumn = column + 1;
    if (look != 0) {
        xml += " s=\"";
        appendNumber(xml, look);
        xml += '"';
    }
    if (!type.empty()) {
        xml += " t=\"";
        xml += type;
        xml += '"';
    }
    xml += ">";
}

void XlsxPackage::text(std::uint32_t column, std::string_view text, std::uint32_t look)
{
    startCell(column, look, "inlineStr");
    // Spaces at either end are kept only when said to be.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Only the first and last characters are checked, because inner spaces are kept either way.
    if (!text.empty() && (space(text.front()) || space(text.back())))
        xml += "<is><t xml:space=\"preserve\">";
    else
        xml += "<is><t>";
    appendXmlText(xml, text);
    xml += "</t></is></c>";
}

void XlsxPackage::number(std::uint32_t column, double value, std::uint32_t look)
{
    // The shortest text that reads back as the same double.
    char digits[32];
    // NaN and infinities come out as to_chars spells them.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    number(column, std::string_view(digits, static_cast<std::size_t>(end - digits)), look);
}

void XlsxPackage::number(std::uint32_t column, std::string_view decimal, std::uint32_t look)
{
    startCell(column, look, "");
    xml += "<v>";
    xml += decimal;
    xml += "</v></c>";
}

void XlsxPackage::boolean(std::uint32_t column, bool value, std::uint32_t look)
{
    startCell(column, look, "b");
    xml += value ? "<v>1</v></c>" : "<v>0</v></c>";
}

void XlsxPackage::error(std::uint32_t column, std::string_view value, std::uint32_t look)
{
    startCell(column, look, "e");
    xml += "<v>";
    appendXmlText(xml, value);
    xml += "</v></c>";
}

void XlsxPackage::endSheet(const std::optional<FilterRange>& filter)
{
    // A sheet that never got a layout, and had too few rows to force one, gets the default head
    // here.
    if (!headWritten)
        layout(SheetLayout{});
    if (inRow)
        xml += "</row>";
    inRow = false;
    rowPending = false;
    xml += "</sheetData>";
    // The filter always starts at column A. firstRow 0, lastColumn 2 and lastRow 9 give
    // ref="A1:C10". It is kept on the sheet so `workbookPart` can name it too.
    if (filter) {
        xml += "<autoFilter ref=\"" + cellReference(0, filter->firstRow) + ":" +
               cellReference(filter->lastColumn, filter->lastRow) + "\"/>";
        sheets.back().filter = filter;
    }
    xml += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
    // Forced, so the last rows below `flushSize` still reach the zip before the member is
    // finished.
    flushRows(true);
    zip.finishMember();
}

std::string XlsxPackage::workbookPart() const
{
    std::string part(declaration);
    part += "<workbook xmlns=\"" + std::string(mainNamespace) + "\" xmlns:r=\"" +
            std::string(relationshipNamespace) + "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    // Both sheetId and r:id are the one-based position, matching rId numbers in
    // `relationshipsPart`.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        part += "<sheet name=\"" + attributeOf(sheets[i].name) + "\" sheetId=\"" + number + "\" r:id=\"rId" +
                number + "\"/>";
    }
    part += "</sheets>";
    // Excel keeps an autofilter's range under this name as well.
    std::string names;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (!sheets[i].filter)
            continue;
        // An apostrophe in a sheet name is doubled inside the quotes, so Bob's becomes
        // 'Bob''s'!$A$1:$C$10.
        std::string quotedName = "'";
        for (char c : sheets[i].name)
            quotedName += c == '\'' ? std::string("''") : std::string(1, c);
        quotedName += "'";
        const FilterRange& filter = *sheets[i].filter;
        // localSheetId counts from 0, unlike sheetId.
        names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
                 "\" hidden=\"1\">";
        appendXmlText(names, quotedName + "!" + cellReference(0, filter.firstRow, true) + ":" +
                                 cellReference(filter.lastColumn, filter.lastRow, true));
        names += "</definedName>";
    }
    if (!names.empty())
        part += "<definedNames>" + names + "</definedNames>";
    part += "</workbook>";
    return part;
}

std::string XlsxPackage::relationshipsPart() const
{
    const std::string type = std::string(relationshipNamespace) + "/";
    std::string part(declaration);
    part += "<Relationships xmlns=\"" + std::string(packageRelationshipNamespace) + "\">";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        part += "<Relationship Id=\"rId" + number + "\" Type=\"" + type +
                "worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
    }
    // The styles relationship takes the number after the last sheet, so it never clashes with a
    // sheet's rId.
    part += "<Relationship Id=\"rId" + std::to_string(sheets.size() + 1) + "\" Type=\"" + type +
            "styles\" Target=\"styles.xml\"/></Relationships>";
    return part;
}

std::string XlsxPackage::stylesPart() const
{
    std::map<std::string, std::uint32_t> ownFormats;
    std::string numberFormats;
    // Own format codes are numbered from 164 in order of first use. Looks that share a code share
    // one numFmt. Looks with no code keep their `builtin` number instead.
    for (const CellLook* look : lookOrder) {
        if (look->code.empty() || ownFormats.count(look->code) > 0)
            continue;
        const std::uint32_t id = firstOwnFormat + static_cast<std::uint32_t>(ownFormats.size());
        ownFormats[look->code] = id;
        numberFormats += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" +
                         attributeOf(look->code) + "\"/>";
    }
    std::string part(declaration);
    part += "<styleSheet xmlns=\"" + std::string(mainNamespace) + "\">";
    if (!ownFormats.empty())
        part += "<numFmts count=\"" + std::to_string(ownFormats.size()) + "\">" + numberFormats + "</numFmts>";
    part += "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
            "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
            // The first two fills are the ones every workbook has; the third
            // is Excel's light red of cells that need attention.
            "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill>"
            "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFC7CE\"/><bgColor indexed=\"64\"/>"
            "</patternFill></fill></fills>"
            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // The count is the number of looks, one xf each in index order, so a cell's s="n" selects the
    // nth xf.
    part += "<cellXfs count=\"" + std::to_string(lookOrder.size()) + "\">";
    for (const CellLook* look : lookOrder) {
        // The font and fill ids refer to the fixed lists above: font 1 is the bold one and fill 2
        // is the red one.
        const std::uint32_t format = look->code.empty() ? look->builtin : ownFormats.at(look->code);
        part += "<xf numFmtId=\"" + std::to_string(format) + "\" fontId=\"" + (look->bold ? "1" : "0") +
                "\" fillId=\"" + (look->fill ? "2" : "0") + "\" borderId=\"0\" xfId=\"0\"";
        // The apply flags are set only for what differs from the default xf.
        if (format != 0)
            part += " applyNumberFormat=\"1\"";
        if (look->bold)
            part += " applyFont=\"1\"";
        if (look->fill)
            part += " applyFill=\"1\"";
        part += "/>";
    }
    part += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
            "</cellStyles></styleSheet>";
    return part;
}

std::string XlsxPackage::contentTypesPart() const
{
    const std::string office = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::string part(declaration);
    part += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + office + "sheet.main+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + office + "styles+xml\"/>";
    for (std::size_t i = 0; i < sheets.size(); ++i)
        part += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i + 1) + ".xml\" ContentType=\"" +
                office + "worksheet+xml\"/>";
    part += "</Types>";
    return part;
}

void XlsxPackage::writePart(const std::string& name, std::string content)
{
    zip.startMember(name, false);
    zip.write(content);
    zip.finishMember();
}

bool XlsxPackage::finish()
{
    // The fixed parts can be written only now, once every sheet, filter and look is known. The
    // result is whatever closing the zip reports.
    writePart("[Content_Types].xml", contentTypesPart());
    writePart("_rels/.rels", std::string(declaration) + "<Relationships xmlns=\"" +
                                 std::string(packageRelationshipNamespace) +
                                 "\"><Relationship Id=\"rId1\" Type=\"" + std::string(relationshipNamespace) +
                                 "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    writePart("xl/workbook.xml", workbookPart());
    writePart("xl/_rels/workbook.xml.rels", relationshipsPart());
    writePart("xl/styles.xml", stylesPart());
    return zip.close();
}

}  // namespace cli
