#include "workbook_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include <cnp/compact.h>

#include "columns.h"
#include "messages.h"
#include "names.h"
#include "processors.h"
#include "sheet.h"
#include "workbook.h"
#include "xlsx_package.h"

namespace cli {
namespace {

// The characters a cell holds.
constexpr std::size_t cellCharacters = 32767;
constexpr std::string_view summarySheet = "cnp_summary";
// cnp_valid's number format: a boolean in a cell of a format of its own
// (the fill of an invalid row) is shown by LibreOffice as the number it is,
// 0, once the workbook is saved as .ods, unless its format names the values.
constexpr std::string_view booleanFormat = "\"TRUE\";\"TRUE\";\"FALSE\"";

constexpr std::string_view verdictNames[] = {"cnp_valid", "cnp_reason"};
constexpr std::string_view decodedNames[] = {"cnp_sex", "cnp_birth_date", "cnp_county_code", "cnp_county",
                                             "cnp_registry_number"};

// The text up to the characters a cell holds, cut at a character's start;
// `cut` is set when it was cut.
std::string_view cellText(std::string_view text, bool& cut)
{
    if (text.size() <= cellCharacters)
        return text;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (++characters > cellCharacters) {
            cut = true;
            return text.substr(0, at);
        }
    }
    return text;
}

// A sheet name as both offices take it: at most 31 characters, none of
// : \ / ? * [ ] nor a control character, not starting or ending with an
// apostrophe.
std::string sheetNameOf(std::string_view wanted)
{
    std::string name;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < wanted.size(); ++at) {
        const char c = wanted[at];
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!continuation && ++characters > 31)
            break;
        const bool refused = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                             std::string_view(":\\/?*[]").find(c) != std::string_view::npos;
        name += refused ? '_' : c;
    }
    while (!name.empty() && name.front() == '\'')
        name.erase(0, 1);
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    return name.empty() ? "Sheet" : name;
}

// The name of a text input without its folder and extension.
std::string stemOf(const std::string& argument)
{
    if (argument == "-")
        return "cnp";
    std::string name = argument.substr(argument.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

bool wholeNumberText(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether a number cell's text is the decimal text of its number, to be
// written back as it was stored, to the last digit, rather than as the
// double it was read into (9007199254740993 is no double).
bool storedAsDecimal(const Cell& cell)
{
    const std::string_view text = cell.text;
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
        return false;
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc() && end == text.data() + text.size() && parsed == cell.number;
}

bool isGeneral(const NumberFormat& format)
{
    return format.code.empty() ? format.builtin == 0 : format.code == "General";
}

std::vector<std::string_view> splitOn(std::string_view text, char delimiter)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(delimiter, at);
        parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos)
            return parts;
        at = end + 1;
    }
}

std::string quotedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

}  // namespace

struct WorkbookWriter::State {
    State(const std::string& outputPath, Annotation kind, bool withFile, std::ostream& errorStream)
        : path(outputPath), annotation(kind), fileColumn(withFile), errors(errorStream),
          package(outputPath, spareProcessor())
    {
    }

    std::uint32_t newColumns() const
    {
        return static_cast<std::uint32_t>(std::size(verdictNames) +
                                          (annotation == Annotation::decoded ? std::size(decodedNames) : 0) +
                                          (fileColumn ? 1 : 0));
    }

    void note(const std::string& text) { reportError(errors, text); }

    void addSheet(std::string_view wanted)
    {
        std::string name = sheetNameOf(wanted);
        for (int copy = 2; sheetNames.count(asciiLower(name)) > 0; ++copy) {
            const std::string suffix = " (" + std::to_string(copy) + ")";
            name = sheetNameOf(sheetNameOf(wanted).substr(0, 31 - suffix.size()) + suffix);
        }
        if (name != wanted)
            note(path + ": the sheet \"" + std::string(wanted) + "\" is written as \"" + name +
                 "\" (a sheet's name holds at most 31 characters, none of : \\ / ? * [ ], and names differ)");
        sheetNames.insert(asciiLower(name));
        package.startSheet(name);
    }

    // The sheet of the records, the first, named after the first input's
    // sheet or file.
    void recordsSheet(const SheetSource* source)
    {
        if (recordsStarted)
            return;
        recordsStarted = true;
        addSheet(source != nullptr ? source->sheet : stemOf(firstInput));
        if (source != nullptr)
            keepWidths(source->widths, newColumns(), recordsWidths);
    }

    // The widths of a sheet read, for its columns `offset` columns on.
    static void keepWidths(const std::vector<ColumnWidth>& given, std::uint32_t offset,
                           std::vector<ColumnWidth>& widths)
    {
        for (const ColumnWidth& width : given)
            if (width.first + offset < sheetColumns)
                widths.push_back(ColumnWidth{width.first + offset,
                                             std::min(width.last + offset, sheetColumns - 1), width.width});
    }

    // What stands above the records: known once the header is, or once a
    // record shows there is none.
    void recordsLayout()
    {
        SheetLayout layout;
        layout.selected = true;
        layout.widths = {{0, 0, storedColumnWidth(10)}, {1, 1, storedColumnWidth(40)}};
        if (annotation == Annotation::decoded)
            layout.widths.push_back({3, 3, storedColumnWidth(12)});
        layout.widths.insert(layout.widths.end(), recordsWidths.begin(), recordsWidths.end());
        if (headerRow)
            layout.frozenRows = *headerRow + 1;
        package.layout(layout);
    }

    static const SheetSource* sourceOf(const DelimitedRecord* record)
    {
        return record != nullptr && record->sheet != nullptr ? record->sheet->source : nullptr;
    }

    std::uint32_t lookOf(std::uint16_t builtin, std::string_view code, bool bold, bool fill)
    {
        if (builtin == 0 && code.empty() && !bold && !fill)
            return 0;
        return package.look(CellLook{builtin, std::string(code), bold, fill});
    }

    // The next row of the records' sheet, its look set for cells left
    // empty too; none past the last row a sheet has.
    std::optional<std::uint32_t> nextRecordRow(const DelimitedRecord* record, bool bold, bool fill)
    {
        recordsSheet(sourceOf(record));
        if (nextRow >= sheetRows) {
            ++droppedRows;
            return std::nullopt;
        }
        const std::uint32_t row = nextRow++;
        package.row(row, lookOf(0, "", bold, fill));
        return row;
    }

    void writeText(std::uint32_t column, std::string_view text, std::uint32_t look)
    {
        if (text.empty())
            return;
        bool cut = false;
        text = cellText(text, cut);
        cutTexts += cut;
        // A NUL, which no office keeps in a cell, ends the text.
        package.text(column, text.substr(0, text.find('\0')), look);
    }

    bool placed(std::uint32_t column)
    {
        if (column < sheetColumns)
            return true;
        ++droppedCells;
        return false;
    }

    // A cell of a workbook, as it was: its kind, value and number format.
    void writeCell(std::uint32_t column, const Cell& cell, bool judged, bool bold, bool fill)
    {
        if (!placed(column))
            return;
        formulas += cell.formula;
        const std::uint32_t look = lookOf(cell.format.builtin, cell.format.code, bold, fill);
        switch (cell.kind) {
        case CellKind::text:
            writeText(column, cell.text, look);
            return;
        case CellKind::number: {
            if (!std::isfinite(cell.number)) {
                writeText(column, cell.text, look);
                return;
            }
            // General shows 1800101221144 as 1.8E+12.
            const std::uint32_t shown =
                judged && isGeneral(cell.format) && wholeNumberText(cell.text) ? lookOf(0, "0", bold, fill) : look;
            if (storedAsDecimal(cell))
                package.number(column, cell.text, shown);
            else
                package.number(column, cell.number, shown);
            return;
        }
        case CellKind::date:
            package.number(column, cell.number, look);
            return;
        case CellKind::boolean:
            package.boolean(column, cell.number != 0, look);
            return;
        case CellKind::error:
            package.error(column, cell.text, look);
            return;
        }
    }

    // The cells of a record after `offset` columns: a sheet's row as it
    // was, or a text record's fields as texts.
    void writeOriginal(const DelimitedRecord& record, char delimiter, std::uint32_t offset, bool bold, bool fill)
    {
        if (record.sheet != nullptr) {
            if (record.sheet->row == nullptr)
                return;
            for (const Cell& cell : record.sheet->row->cells)
                writeCell(offset + cell.column, cell, cell.column == record.sheet->column, bold, fill);
            return;
        }
        FieldCursor cursor(record.bytes, delimiter, unquoted);
        const std::uint32_t look = lookOf(0, "", bold, fill);
        std::uint32_t column = offset;
        for (std::string_view field; cursor.next(field); ++column)
            if (placed(column))
                writeText(column, field, look);
    }

    void writeNewFields(std::string_view valid, std::string_view reason, const Record* decoded, bool fill)
    {
        const std::uint32_t look = lookOf(0, "", false, fill);
        if (!valid.empty())
            package.boolean(0, valid == "true", lookOf(0, booleanFormat, false, fill));
        writeText(1, reason, look);
        std::uint32_t column = 2;
        if (annotation == Annotation::decoded) {
            if (decoded != nullptr)
                writeDecoded(*decoded, fill);
            column += static_cast<std::uint32_t>(std::size(decodedNames));
        }
        if (fileColumn)
            writeText(column, file, look);
    }

    // decode's fields as the text output writes them, each in its type:
    // sex and county as texts, the birth date a date, the codes numbers.
    void writeDecoded(const Record& decoded, bool fill)
    {
        char fields[decodedFieldsRoom];
        const char* const end = writeDecodedFields(fields, decoded, '\t');
        const std::vector<std::string_view> parts = splitOn(std::string_view(fields + 1, end - fields - 1), '\t');
        const std::uint32_t look = lookOf(0, "", false, fill);
        for (std::size_t i = 0; i < parts.size() && i < std::size(decodedNames); ++i) {
            const std::uint32_t column = static_cast<std::uint32_t>(2 + i);
            const std::string text(parts[i]);
            if (text.empty())
                continue;
            if (i == 1 && serialOfIso(text))
                package.number(column, *serialOfIso(text), lookOf(0, "yyyy-mm-dd", false, fill));
            else if ((i == 2 || i == 4) && wholeNumberText(text))
                package.number(column, std::stod(text), look);
            else
                writeText(column, text, look);
        }
    }

    void writeHeaderNames()
    {
        const std::uint32_t bold = lookOf(0, "", true, false);
        std::uint32_t column = 0;
        for (std::string_view name : verdictNames)
            writeText(column++, name, bold);
        if (annotation == Annotation::decoded)
            for (std::string_view name : decodedNames)
                writeText(column++, name, bold);
        if (fileColumn)
            writeText(column, "cnp_file", bold);
    }

    void lineOfText(std::string_view line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!nextRecordRow(nullptr, false, false))
            return;
        const std::vector<std::string> fields = fieldsOf(line, detectDelimiter(line));
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (placed(static_cast<std::uint32_t>(newColumns() + i)))
                writeText(static_cast<std::uint32_t>(newColumns() + i), fields[i], 0);
    }

    // A record has been seen: whatever stands above it is known.
    void recordSeen()
    {
        if (recordsStarted && !layoutGiven) {
            layoutGiven = true;
            recordsLayout();
        }
    }

    void finishRecordsSheet()
    {
        recordsSheet(nullptr);
        if (!layoutGiven) {
            layoutGiven = true;
            recordsLayout();
        }
        std::optional<FilterRange> filter;
        if (headerRow) {
            const std::uint32_t last = nextRow > *headerRow ? nextRow - 1 : *headerRow;
            filter = FilterRange{*headerRow, last, std::max(lastColumn, newColumns() - 1)};
        }
        package.endSheet(filter);
    }

    void copyOtherSheets()
    {
        for (const SheetSource& source : sources) {
            std::vector<std::string> others;
            for (std::size_t i = 0; i < source.sheets.size(); ++i)
                if (i != source.sheetIndex)
                    others.push_back(source.sheets[i]);
            if (others.empty())
                continue;
            const std::string name = source.argument == "-" ? "standard input" : source.argument;
            if (source.argument == "-") {
                note(name + ": its other sheets are not copied, as it cannot be read again: " + quotedNames(others));
                continue;
            }
            try {
                copySheetsOf(source);
            } catch (const WorkbookError& error) {
                note(name + ": its other sheets are not copied (" + error.what() + "): " + quotedNames(others));
            }
        }
    }

    void copySheetsOf(const SheetSource& source)
    {
        std::FILE* file = std::fopen(source.argument.c_str(), "rb");
        if (file == nullptr)
            throw WorkbookError(std::strerror(errno));
        std::unique_ptr<Workbook> workbook = openWorkbook(file);
        SheetCopy copy(*this, source.sheetIndex);
        try {
            workbook->read(copy, nullptr);
        } catch (const WorkbookError&) {
            copy.end();
            throw;
        }
        copy.end();
    }

    // Writes every sheet but the one judged as it was.
    class SheetCopy : public SheetVisitor {
    public:
        SheetCopy(State& writer, std::size_t judgedIndex) : state(writer), judged(judgedIndex) {}

        Want sheet(std::size_t index, const SheetInfo& info) override
        {
            end();
            layout.widths.clear();
            if (index == judged || !info.worksheet)
                return Want::skip;
            state.addSheet(info.name);
            open = true;
            laidOut = false;
            return Want::read;
        }

        void columnWidth(const ColumnWidth& width) override
        {
            if (layout.widths.size() < sheetColumns)
                layout.widths.push_back(width);
        }

        void row(const SheetRow& row, bool) override
        {
            giveLayout();
            state.package.row(static_cast<std::uint32_t>(row.number - 1), 0);
            for (const Cell& cell : row.cells)
                state.writeCell(cell.column, cell, false, false, false);
        }

        // The sheet being copied ends, whole or where it could not be read.
        void end()
        {
            if (open) {
                giveLayout();
                state.package.endSheet(std::nullopt);
            }
            open = false;
        }

    private:
        // The widths come before the first row.
        void giveLayout()
        {
            if (laidOut)
                return;
            laidOut = true;
            state.package.layout(layout);
            layout.widths.clear();
        }

        State& state;
        std::size_t judged;
        bool open = false;
        bool laidOut = false;
        SheetLayout layout;
    };

    void writeSummary(const Tally& tally)
    {
        addSheet(summarySheet);
        SheetLayout layout;
        layout.widths = {{0, 0, storedColumnWidth(18)}};
        package.layout(layout);
        const std::uint32_t bold = lookOf(0, "", true, false);
        const auto line = [&](std::uint32_t row, std::string_view name, std::uint64_t count) {
            package.row(row, 0);
            writeText(0, name, 0);
            package.number(1, static_cast<double>(count), 0);
        };
        package.row(0, 0);
        writeText(0, "count", bold);
        writeText(1, "number", bold);
        line(1, "checked", tally.checked);
        line(2, "valid", tally.valid());
        line(3, "invalid", tally.invalid);
        line(4, "blank", tally.blank);
        line(5, "faulty", tally.faulty);
        package.row(7, 0);
        writeText(0, "fault", bold);
        writeText(1, "invalid", bold);
        for (std::size_t fault = 0; fault < Tally::faultKinds; ++fault)
            line(static_cast<std::uint32_t>(8 + fault), cnp::faultName(static_cast<cnp::Fault>(fault + 1)),
                 tally.byFault[fault]);
        package.endSheet(std::nullopt);
    }

    void noteWhatWasLeft()
    {
        if (formulas > 0)
            note(path + ": " + std::to_string(formulas) + " cells of formulas are written as the values they had");
        if (cutTexts > 0)
            note(path + ": " + std::to_string(cutTexts) + " texts are cut to " + std::to_string(cellCharacters) +
                 " characters, the most a cell holds");
        if (droppedCells > 0)
            note(path + ": " + std::to_string(droppedCells) +
                 " cells past the last column a sheet has (XFD) are not written");
    }

    std::string path;
    Annotation annotation;
    bool fileColumn;
    std::ostream& errors;
    XlsxPackage package;
    bool recordsStarted = false;
    bool layoutGiven = false;
    std::uint32_t nextRow = 0;
    std::optional<std::uint32_t> headerRow;
    std::uint32_t lastColumn = 0;
    std::vector<ColumnWidth> recordsWidths;  // of the first sheet read, shifted past the cnp_ columns
    bool headerWritten = false;
    bool anyRecord = false;
    std::set<std::string> sheetNames;  // in lower case: names differ in more than case
    std::string firstInput;
    std::string file;
    std::string line;  // a line above a header of text, gathered
    std::string unquoted;
    std::vector<SheetSource> sources;
    bool odsNoted = false;
    std::uint64_t formulas = 0;
    std::uint64_t cutTexts = 0;
    std::uint64_t droppedCells = 0;
    std::uint64_t droppedRows = 0;
};

WorkbookWriter::WorkbookWriter(const std::string& path, Annotation annotation, bool fileColumn, std::ostream& errors)
    : state(std::make_unique<State>(path, annotation, fileColumn, errors))
{
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::input(const std::string& argument)
{
    if (state->firstInput.empty())
        state->firstInput = argument;
    state->file = argument;
}

void WorkbookWriter::skipped(std::string_view bytes)
{
    if (state->anyRecord)
        return;
    for (std::size_t lineEnd; (lineEnd = bytes.find('\n')) != std::string_view::npos;
         bytes.remove_prefix(lineEnd + 1)) {
        state->line.append(bytes.substr(0, lineEnd));
        state->lineOfText(state->line);
        state->line.clear();
    }
    state->line.append(bytes.substr(0, cellCharacters * 4 - std::min(state->line.size(), cellCharacters * 4)));
}

void WorkbookWriter::skippedRow(const DelimitedRecord& record)
{
    if (state->anyRecord)
        return;
    if (state->nextRecordRow(&record, false, false))
        state->writeOriginal(record, sheetDelimiter, state->newColumns(), false, false);
}

void WorkbookWriter::header(const DelimitedRecord& record, char delimiter)
{
    state->anyRecord = true;
    if (!state->line.empty()) {
        state->lineOfText(state->line);
        state->line.clear();
    }
    if (state->headerWritten)
        return;
    state->headerWritten = true;
    const std::optional<std::uint32_t> row = state->nextRecordRow(&record, true, false);
    if (!row)
        return;
    state->headerRow = *row;
    state->recordSeen();
    state->writeHeaderNames();
    state->writeOriginal(record, delimiter, state->newColumns(), true, false);
    const std::size_t fields = record.sheet != nullptr ? (record.sheet->row && !record.sheet->row->cells.empty()
                                                              ? record.sheet->row->cells.back().column + 1
                                                              : 0)
                                                       : fieldCount(record.bytes, delimiter);
    state->lastColumn = static_cast<std::uint32_t>(
        std::min<std::size_t>(state->newColumns() + std::max<std::size_t>(fields, 1) - 1, sheetColumns - 1));
}

void WorkbookWriter::annotated(const DelimitedRecord& record, char delimiter, std::string_view valid,
                               std::string_view reason, const Record* decoded)
{
    state->anyRecord = true;
    // Invalid records and faulty ones, which have a reason but no verdict,
    // need attention; a blank cell does not.
    const bool fill = valid == "false" || (valid.empty() && reason != blankWord);
    if (!state->nextRecordRow(&record, false, fill))
        return;
    state->recordSeen();
    state->writeNewFields(valid, reason, decoded, fill);
    state->writeOriginal(record, delimiter, state->newColumns(), false, fill);
}

void WorkbookWriter::blank(const DelimitedRecord& record)
{
    state->anyRecord = true;
    state->nextRecordRow(&record, false, false);
    state->recordSeen();
}

void WorkbookWriter::longRecord(const DelimitedRecord& record, char, std::string_view reason)
{
    state->anyRecord = true;
    if (record.part != RecordPart::start) {
        state->cutTexts += record.part == RecordPart::end;
        return;
    }
    if (!state->nextRecordRow(&record, false, true))
        return;
    state->recordSeen();
    state->writeNewFields("", reason, nullptr, true);
    state->writeText(state->newColumns(), record.bytes, state->lookOf(0, "", false, true));
}

void WorkbookWriter::sheetEnd(const SheetSource& source)
{
    state->recordsSheet(&source);
    state->sources.push_back(source);
    if (source.kind == "ods" && !state->odsNoted) {
        state->odsNoted = true;
        state->note(state->path + ": written as .xlsx, which LibreOffice opens as it opens .ods; cnp writes no .ods");
    }
    if (!source.merged.empty())
        state->note(state->path + ": " + std::to_string(source.merged.size()) +
                    (source.merged.size() == 1 ? " range" : " ranges") + " of merged cells of the sheet \"" +
                    source.sheet + "\" written unmerged, each value in its first cell");
}

bool WorkbookWriter::finish(const Tally& tally)
{
    state->finishRecordsSheet();
    state->copyOtherSheets();
    state->writeSummary(tally);
    state->noteWhatWasLeft();
    if (!state->package.finish()) {
        state->note(state->path + ": cannot write the workbook: " + state->package.failure());
        return false;
    }
    if (state->droppedRows > 0) {
        state->note(state->path + ": a sheet holds " + std::to_string(sheetRows) + " rows: the " +
                    std::to_string(state->droppedRows) + " records after them are not written");
        return false;
    }
    return true;
}

}  // namespace cli
