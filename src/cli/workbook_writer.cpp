/*
 * Writes the annotated records into an .xlsx workbook through libxlsxwriter, with State holding
 * every open handle, count and scratch buffer behind WorkbookWriter's calls. The records sheet is
 * made on first use and filled strictly top to bottom, one row per call, since the workbook is
 * opened in constant-memory mode. Rows of skipped lines come before the header, and the header is
 * written once. finish() then closes the records sheet with widths, a frozen header and an
 * autofilter. It copies the other sheets of each workbook read, adds cnp_summary, reports what
 * could not be kept and closes the file, so it must be the last call.
 */
#include "workbook_writer.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include <cnp/compact.h>

#include "columns.h"
#include "messages.h"
#include "names.h"
#include "workbook.h"

namespace cli {
namespace {

// Excel's light red of cells that need attention.
constexpr lxw_color_t attentionFill = 0xFFC7CE;
// The characters a cell holds.
constexpr std::size_t cellCharacters = 32767;
// Also the one name of the sheet added by writeSummary, so it goes through addSheet's uniqueness
// check like any other.
constexpr std::string_view summarySheet = "cnp_summary";

// The first two columns of every record row; writeNewFields and writeHeaderNames rely on this
// order (valid at 0, reason at 1).
constexpr std::string_view verdictNames[] = {"cnp_valid", "cnp_reason"};
// Written from column 2 in this order; writeDecoded chooses each field's cell kind by its index
// here (1 a date, 2 and 4 numbers).
constexpr std::string_view decodedNames[] = {"cnp_sex", "cnp_birth_date", "cnp_county_code", "cnp_county",
                                             "cnp_registry_number"};

// How a cell is formatted: its number format, and the row's look.
struct Look {
    // Look is the key of State::formats, so every field takes part in the ordering and cells of
    // equal look share one lxw_format.
    std::uint16_t builtin = 0;
    std::string code;
    bool bold = false;
    bool fill = false;

    bool operator<(const Look& other) const
    {
        return std::tie(builtin, code, bold, fill) < std::tie(other.builtin, other.code, other.bold, other.fill);
    }
};

// The text up to the characters a cell holds, cut at a character's start;
// `cut` is set when it was cut.
std::string_view cellText(std::string_view text, bool& cut)
{
    // Counts UTF-8 characters by their lead bytes: a continuation byte (10xxxxxx) adds nothing.
    // With 32767 characters the text is kept whole; at the lead byte of the 32768th, the text
    // before it is returned.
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
// : \ / ? * [ ], not starting or ending with an apostrophe.
std::string sheetNameOf(std::string_view wanted)
{
    // Characters are counted as in cellText, so a 40-character name keeps its first 31 and a
    // multi-byte character is never split; each of the seven forbidden characters becomes '_'.
    std::string name;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < wanted.size(); ++at) {
        const char c = wanted[at];
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!continuation && ++characters > 31)
            break;
        name += std::string_view(":\\/?*[]").find(c) != std::string_view::npos ? '_' : c;
    }
    // Apostrophes are stripped from both ends after the cut, so "'Q1'" becomes "Q1"; a name left
    // empty becomes "Sheet".
    while (!name.empty() && name.front() == '\'')
        name.erase(0, 1);
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    return name.empty() ? "Sheet" : name;
}

// The name of a text input without its folder and extension.
std::string stemOf(const std::string& argument)
{
    // Standard input has no file name to take a sheet name from.
    if (argument == "-")
        return "cnp";
    // When there is no '/', rfind gives npos and npos + 1 wraps to 0, so the whole argument is
    // kept: "data/ids.csv" gives "ids", "ids" gives "ids".
    std::string name = argument.substr(argument.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot (".ids") is kept as the name rather than leaving it empty.
    return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

// True for an optional '-' followed by one or more digits: "-12" is whole, "-", "" and "1.5" are
// not.
bool wholeNumberText(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An explicit code wins: "General" is General whatever the index, and without a code only built-in
// index 0 is General.
bool isGeneral(const NumberFormat& format)
{
    return format.code.empty() ? format.builtin == 0 : format.code == "General";
}

// Every delimiter ends a part, so "a\t\tb" gives {"a", "", "b"} and an empty text gives one empty
// part.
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

// Joins names as "\"A\", \"B\"" for a note.
std::string quotedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

// libxlsxwriter writes its own diagnostics of a failed write to standard
// error; while the file is written they go nowhere, so that the failure is
// told once, in the program's words.
class QuietStandardError {
public:
    // stderr is flushed before it is redirected so that text already buffered still reaches the
    // real standard error.
    QuietStandardError()
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If either descriptor could not be had, standard error is left where it was and only the
        // restore is guarded.
        if (saved >= 0 && nowhere >= 0)
            dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            close(nowhere);
    }
    ~QuietStandardError()
    {
        // Nothing was saved, so there is nothing to restore.
        if (saved < 0)
            return;
        // Whatever was buffered while quiet is flushed into /dev/null before the saved descriptor
        // comes back.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

}  // namespace

// Everything the writer keeps between calls; the public methods only forward to it, in the order
// AnnotatedRecords calls them.
struct WorkbookWriter::State {
    State(const std::string& outputPath, Annotation kind, bool withFile, std::ostream& errorStream)
        : path(outputPath), annotation(kind), fileColumn(withFile), errors(errorStream)
    {
        lxw_workbook_options options{};
        // Constant-memory mode writes each row as the next one starts, so rows must come in
        // increasing order per sheet; zip64 lets the file pass 4 GiB.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        book = workbook_new_opt(path.c_str(), &options);
        // workbook_new_opt returns null without saying why; it is treated as out of memory.
        if (book == nullptr)
            throw std::bad_alloc();
    }

    ~State()
    {
        // finish() sets book to null after workbook_close, so a workbook is freed here only when
        // finish was never reached.
        if (book != nullptr)
            lxw_workbook_free(book);
    }

    // The cnp_ columns that precede a record's own cells: 2, plus 5 for decode, plus 1 for
    // cnp_file, so 8 at most; the record's cells start at that column.
    lxw_col_t newColumns() const
    {
        return static_cast<lxw_col_t>(std::size(verdictNames) +
                                      (annotation == Annotation::decoded ? std::size(decodedNames) : 0) +
                                      (fileColumn ? 1 : 0));
    }

    void note(const std::string& text) { reportError(errors, text); }

    lxw_worksheet* addSheet(std::string_view wanted)
    {
        std::string name = sheetNameOf(wanted);
        // Names are compared in lower case, as both offices do; a taken name gets " (2)", then "
        // (3)", and the base is shortened first so the suffix fits in 31 characters.
        for (int copy = 2; sheetNames.count(asciiLower(name)) > 0; ++copy) {
            const std::string suffix = " (" + std::to_string(copy) + ")";
            name = sheetNameOf(sheetNameOf(wanted).substr(0, 31 - suffix.size()) + suffix);
        }
        // A renamed sheet, whether cut, cleaned or numbered, is reported once, with both names.
        if (name != wanted)
            note(path + ": the sheet \"" + std::string(wanted) + "\" is written as \"" + name +
                 "\" (a sheet's name holds at most 31 characters, none of : \\ / ? * [ ], and names differ)");
        sheetNames.insert(asciiLower(name));
        return workbook_add_worksheet(book, name.c_str());
    }

    // The sheet of the records, named after the first input's sheet or file.
    lxw_worksheet* recordsSheet(const SheetSource* source)
    {
        // Made on first use so that its name can come from the first input's sheet; activating it
        // makes it the sheet the workbook opens on.
        if (records == nullptr) {
            records = addSheet(source != nullptr ? source->sheet : stemOf(firstInput));
            worksheet_activate(records);
        }
        return records;
    }

    static const SheetSource* sourceOf(const DelimitedRecord* record)
    {
        return record != nullptr && record->sheet != nullptr ? record->sheet->source : nullptr;
    }

    lxw_format* formatOf(const Look& look)
    {
        // The default look needs no format object, and libxlsxwriter takes null as the default.
        if (look.builtin == 0 && look.code.empty() && !look.bold && !look.fill)
            return nullptr;
        const auto found = formats.find(look);
        if (found != formats.end())
            return found->second;
        lxw_format* format = workbook_add_format(book);
        if (!look.code.empty())
            format_set_num_format(format, look.code.c_str());
        else if (look.builtin != 0)
            format_set_num_format_index(format, static_cast<std::uint8_t>(look.builtin));
        if (look.bold)
            format_set_bold(format);
        if (look.fill)
            format_set_bg_color(format, attentionFill);
        // Cached so that a million rows of the same look add one format to the workbook, not one
        // each.
        formats[look] = format;
        return format;
    }

    // The next row of the records' sheet, its look set for cells left
    // empty too; none past the last row a sheet has.
    std::optional<lxw_row_t> nextRecordRow(const DelimitedRecord* record, bool bold, bool fill)
    {
        lxw_worksheet* sheet = recordsSheet(sourceOf(record));
        // Past the last row a sheet holds, records are counted and dropped, and finish reports
        // them after the file is closed.
        if (nextRow >= LXW_ROW_MAX) {
            ++droppedRows;
            return std::nullopt;
        }
        const lxw_row_t row = nextRow++;
        // The row's own format shades or bolds the cells no value is written to, so a filled
        // record is red across the whole row.
        if (bold || fill)
            worksheet_set_row(sheet, row, LXW_DEF_ROW_HEIGHT, formatOf(Look{0, "", bold, fill}));
        return row;
    }

    void writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::string_view text, const Look& look)
    {
        // An empty text writes no cell at all, leaving the cell blank rather than holding an empty
        // string.
        if (text.empty())
            return;
        bool cut = false;
        text = cellText(text, cut);
        // Counted for noteWhatWasLeft; a text is counted once however much was cut.
        cutTexts += cut;
        // A NUL would end the text early: the text stops there as well.
        buffer.assign(text.substr(0, text.find('\0')));
        // buffer gives the text the terminating NUL the C call needs; it is reused across calls.
        worksheet_write_string(sheet, row, column, buffer.c_str(), formatOf(look));
    }

    bool placed(lxw_col_t column)
    {
        // A cell past the last column is counted for a note instead of being written.
        if (column < LXW_COL_MAX)
            return true;
        ++droppedCells;
        return false;
    }

    // A cell of a workbook, as it was: its kind, value and number format.
    void writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Cell& cell, bool judged,
                   bool bold, bool fill)
    {
        if (!placed(column))
            return;
        Look look{cell.format.builtin, std::string(cell.format.code), bold, fill};
        // A formula cell is written as its last value, and counted for noteWhatWasLeft.
        formulas += cell.formula;
        switch (cell.kind) {
        case CellKind::text:
            writeText(sheet, row, column, cell.text, look);
            return;
        case CellKind::number:
            // General shows 1800101221144 as 1.8E+12.
            if (judged && isGeneral(cell.format) && wholeNumberText(cell.text))
                look = Look{0, "0", bold, fill};
            worksheet_write_number(sheet, row, column, cell.number, formatOf(look));
            return;
        case CellKind::date:
            worksheet_write_number(sheet, row, column, cell.number, formatOf(look));
            return;
        case CellKind::boolean:
            worksheet_write_boolean(sheet, row, column, cell.number != 0, formatOf(look));
            return;
        case CellKind::error:
            buffer.assign(cell.text);
            // An error cell becomes a formula of the error itself with the error as its cached
            // result: "#N/A" is written as =#N/A showing #N/A.
            worksheet_write_formula_str(sheet, row, column, ("=" + buffer).c_str(), formatOf(look), buffer.c_str());
            return;
        }
    }

    // The cells of a record after `offset` columns: a sheet's row as it
    // was, or a text record's fields as texts.
    void writeOriginal(lxw_row_t row, const DelimitedRecord& record, char delimiter, lxw_col_t offset, bool bold,
                       bool fill)
    {
        lxw_worksheet* sheet = records;
        if (record.sheet != nullptr) {
            // A sheet record without a row has nothing to copy.
            if (record.sheet->row == nullptr)
                return;
            for (const Cell& cell : record.sheet->row->cells)
                writeCell(sheet, row, offset + cell.column, cell, cell.column == record.sheet->column, bold, fill);
            return;
        }
        // A text record's fields are split again by the delimiter it was read with and written one
        // per column from offset, each as text.
        FieldCursor cursor(record.bytes, delimiter, unquoted);
        lxw_col_t column = offset;
        for (std::string_view field; cursor.next(field); ++column)
            if (placed(column))
                writeText(sheet, row, column, field, Look{0, "", bold, fill});
    }

    void writeNewFields(lxw_row_t row, std::string_view valid, std::string_view reason, const Record* decoded,
                        bool fill)
    {
        lxw_worksheet* sheet = records;
        lxw_format* format = formatOf(Look{0, "", false, fill});
        // An empty verdict, as for a faulty or blank record, leaves cnp_valid empty rather than
        // false.
        if (!valid.empty())
            worksheet_write_boolean(sheet, row, 0, valid == "true", format);
        writeText(sheet, row, 1, reason, Look{0, "", false, fill});
        lxw_col_t column = 2;
        if (annotation == Annotation::decoded) {
            if (decoded != nullptr)
                writeDecoded(row, *decoded, fill);
            // The decoded columns are reserved even when there is nothing to decode, so cnp_file
            // stays under its header.
            column += static_cast<lxw_col_t>(std::size(decodedNames));
        }
        if (fileColumn)
            writeText(sheet, row, column, file, Look{0, "", false, fill});
    }

    // decode's fields as the text output writes them, each in its type:
    // sex and county as texts, the birth date a date, the codes numbers.
    void writeDecoded(lxw_row_t row, const Record& decoded, bool fill)
    {
        char fields[decodedFieldsRoom];
        // The fields come out as the text output writes them, with the delimiter before each;
        // fields + 1 skips the first delimiter so that the split gives the fields in decodedNames'
        // order.
        const char* const end = writeDecodedFields(fields, decoded, '\t');
        const std::vector<std::string_view> parts = splitOn(std::string_view(fields + 1, end - fields - 1), '\t');
        for (std::size_t i = 0; i < parts.size() && i < std::size(decodedNames); ++i) {
            const lxw_col_t column = static_cast<lxw_col_t>(2 + i);
            const std::string text(parts[i]);
            if (text.empty())
                continue;
            // A birth date that reads as an ISO date becomes a date serial shown as yyyy-mm-dd;
            // one that does not is written as text below.
            if (i == 1 && serialOfIso(text)) {
                worksheet_write_number(records, row, column, *serialOfIso(text),
                                       formatOf(Look{0, "yyyy-mm-dd", false, fill}));
            } else if ((i == 2 || i == 4) && wholeNumberText(text)) {
                worksheet_write_number(records, row, column, std::stod(text), formatOf(Look{0, "", false, fill}));
            } else {
                writeText(records, row, column, text, Look{0, "", false, fill});
            }
        }
    }

    void writeHeaderNames(lxw_row_t row)
    {
        const Look bold{0, "", true, false};
        lxw_col_t column = 0;
        for (std::string_view name : verdictNames)
            writeText(records, row, column++, name, bold);
        if (annotation == Annotation::decoded)
            for (std::string_view name : decodedNames)
                writeText(records, row, column++, name, bold);
        if (fileColumn)
            writeText(records, row, column, "cnp_file", bold);
    }

    void lineOfText(std::string_view line)
    {
        // A line read from a CRLF file keeps its '\r' until here.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::optional<lxw_row_t> row = nextRecordRow(nullptr, false, false);
        if (!row)
            return;
        // Each skipped line picks its own delimiter, and its fields go after the cnp_ columns so
        // they line up with the records below.
        const std::vector<std::string> fields = fieldsOf(line, detectDelimiter(line));
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (placed(static_cast<lxw_col_t>(newColumns() + i)))
                writeText(records, *row, static_cast<lxw_col_t>(newColumns() + i), fields[i], Look{});
    }

    void finishRecordsSheet()
    {
        lxw_worksheet* sheet = recordsSheet(nullptr);
        // Widths fit the boolean of cnp_valid, the sentence of cnp_reason and, with decode, the
        // date of cnp_birth_date in column D.
        worksheet_set_column(sheet, 0, 0, 10, nullptr);
        worksheet_set_column(sheet, 1, 1, 40, nullptr);
        if (annotation == Annotation::decoded)
            worksheet_set_column(sheet, 3, 3, 12, nullptr);
        // Without a header row, as when every record came before one or the rows ran out, there is
        // neither a frozen pane nor a filter.
        if (headerRow) {
            worksheet_freeze_panes(sheet, *headerRow + 1, 0);
            // The filter reaches the last written row: with the header at row 2 and nextRow 10 it
            // spans rows 2 to 9; with no row below the header it holds the header alone.
            const lxw_row_t last = nextRow > *headerRow ? nextRow - 1 : *headerRow;
            // The filter covers at least all the cnp_ columns, even if the header held fewer
            // cells.
            worksheet_autofilter(sheet, *headerRow, 0, last, std::max<lxw_col_t>(lastColumn, newColumns() - 1));
        }
    }

    void copyOtherSheets()
    {
        for (const SheetSource& source : sources) {
            std::vector<std::string> others;
            // Only the judged sheet is left out; the others are copied in their tab order.
            for (std::size_t i = 0; i < source.sheets.size(); ++i)
                if (i != source.sheetIndex)
                    others.push_back(source.sheets[i]);
            if (others.empty())
                continue;
            const std::string name = source.argument == "-" ? "standard input" : source.argument;
            // Standard input has been read through once and cannot be opened again.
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
        // The workbook is opened afresh from its path and read in full, since the sheets were not
        // kept while the records were judged.
        std::FILE* file = std::fopen(source.argument.c_str(), "rb");
        if (file == nullptr)
            throw WorkbookError(std::strerror(errno));
        // openWorkbook owns the FILE from here, so it is not closed in this method.
        std::unique_ptr<Workbook> workbook = openWorkbook(file);
        SheetCopy copy(*this, source.sheetIndex);
        workbook->read(copy, nullptr);
    }

    // Writes every sheet but the one judged as it was.
    class SheetCopy : public SheetVisitor {
    public:
        SheetCopy(State& writer, std::size_t judgedIndex) : state(writer), judged(judgedIndex) {}

        Want sheet(std::size_t index, const SheetInfo& info) override
        {
            // The judged sheet is already the records sheet, and a chart sheet has no cells to
            // copy.
            if (index == judged || !info.worksheet)
                return Want::skip;
            // Sheet names go through addSheet, so a copied sheet that clashes with the records
            // sheet or another copy is renamed and noted.
            target = state.addSheet(info.name);
            return Want::read;
        }

        void row(const SheetRow& row, bool) override
        {
            for (const Cell& cell : row.cells)
                state.writeCell(target, static_cast<lxw_row_t>(row.number - 1), cell.column, cell, false, false,
                                false);
        }

    private:
        State& state;
        std::size_t judged;
        lxw_worksheet* target = nullptr;
    };

    void writeSummary(const Tally& tally)
    {
        lxw_worksheet* sheet = addSheet(summarySheet);
        const Look bold{0, "", true, false};
        // One line of the summary: a name in column A and its count as a number in column B.
        const auto line = [&](lxw_row_t row, std::string_view name, std::uint64_t count) {
            writeText(sheet, row, 0, name, Look{});
            worksheet_write_number(sheet, row, 1, static_cast<double>(count), nullptr);
        };
        writeText(sheet, 0, 0, "count", bold);
        writeText(sheet, 0, 1, "number", bold);
        line(1, "checked", tally.checked);
        line(2, "valid", tally.valid());
        line(3, "invalid", tally.invalid);
        line(4, "blank", tally.blank);
        line(5, "faulty", tally.faulty);
        // Row 6 is left empty between the counts and the table of faults.
        writeText(sheet, 7, 0, "fault", bold);
        writeText(sheet, 7, 1, "invalid", bold);
        for (std::size_t fault = 0; fault < Tally::faultKinds; ++fault)
            line(static_cast<lxw_row_t>(8 + fault), cnp::faultName(static_cast<cnp::Fault>(fault + 1)),
                 tally.byFault[fault]);
        worksheet_set_column(sheet, 0, 0, 18, nullptr);
    }

    void noteWhatWasLeft()
    {
        // Each note is given only when its count is not zero.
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
    lxw_workbook* book = nullptr;
    lxw_worksheet* records = nullptr;
    lxw_row_t nextRow = 0;
    // The row the header was written to; unset until header() succeeds, and read by
    // finishRecordsSheet.
    std::optional<lxw_row_t> headerRow;
    // The rightmost column the header holds, set by header() and bounded by the last column a
    // sheet has.
    lxw_col_t lastColumn = 0;
    // A header is written for the first input only; those of later inputs are passed over.
    bool headerWritten = false;
    // Set by the first record or header; from then on lines and rows skipped above a header are no
    // longer written.
    bool recordSeen = false;
    std::map<Look, lxw_format*> formats;
    std::set<std::string> sheetNames;  // in lower case: names differ in more than case
    // Names the records sheet when the first input is text.
    std::string firstInput;
    // The current input, written into cnp_file.
    std::string file;
    std::string line;  // a line above a header of text, gathered
    std::string buffer;
    // Scratch space that FieldCursor is given for the fields it splits.
    std::string unquoted;
    std::vector<SheetSource> sources;
    // The note about .ods input is given once, however many .ods inputs there are.
    bool odsNoted = false;
    std::uint64_t formulas = 0;
    std::uint64_t cutTexts = 0;
    std::uint64_t droppedCells = 0;
    // Reported by finish only after the file is written, and it makes finish return false.
    std::uint64_t droppedRows = 0;
};

WorkbookWriter::WorkbookWriter(const std::string& path, Annotation annotation, bool fileColumn, std::ostream& errors)
    : state(std::make_unique<State>(path, annotation, fileColumn, errors))
{
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::input(const std::string& argument)
{
    // Only the first argument is kept for naming; every later one replaces file for cnp_file.
    if (state->firstInput.empty())
        state->firstInput = argument;
    state->file = argument;
}

void WorkbookWriter::skipped(std::string_view bytes)
{
    // Skipped lines are written only above the first header, not above those of later inputs.
    if (state->recordSeen)
        return;
    // Each complete line, joined to what earlier calls left in line, becomes a row of its own.
    for (std::size_t lineEnd; (lineEnd = bytes.find('\n')) != std::string_view::npos;
         bytes.remove_prefix(lineEnd + 1)) {
        state->line.append(bytes.substr(0, lineEnd));
        state->lineOfText(state->line);
        state->line.clear();
    }
    // The unfinished tail waits in line for the next piece, gathered to at most 4 × 32767 = 131068
    // bytes, the most a cell's characters can take in UTF-8; a longer line is cut.
    state->line.append(bytes.substr(0, cellCharacters * 4 - std::min(state->line.size(), cellCharacters * 4)));
}

void WorkbookWriter::skippedRow(const DelimitedRecord& record)
{
    if (state->recordSeen)
        return;
    // A skipped sheet row is copied as it was, after the cnp_ columns, with no verdict.
    if (const std::optional<lxw_row_t> row = state->nextRecordRow(&record, false, false))
        state->writeOriginal(*row, record, sheetDelimiter, state->newColumns(), false, false);
}

void WorkbookWriter::header(const DelimitedRecord& record, char delimiter)
{
    state->recordSeen = true;
    // A last skipped line without a newline is written now, above the header.
    if (!state->line.empty()) {
        state->lineOfText(state->line);
        state->line.clear();
    }
    if (state->headerWritten)
        return;
    state->headerWritten = true;
    const std::optional<lxw_row_t> row = state->nextRecordRow(&record, true, false);
    if (!row)
        return;
    state->headerRow = *row;
    state->writeHeaderNames(*row);
    state->writeOriginal(*row, record, delimiter, state->newColumns(), true, false);
    // A sheet row's width is its last cell's column + 1, since cells may skip columns; a text
    // record's width is its field count.
    const std::size_t fields = record.sheet != nullptr ? (record.sheet->row && !record.sheet->row->cells.empty()
                                                              ? record.sheet->row->cells.back().column + 1
                                                              : 0)
                                                       : fieldCount(record.bytes, delimiter);
    // With 2 new columns and 3 fields the filter ends at column 2 + 3 - 1 = 4 (E); a header of no
    // fields still counts as one.
    state->lastColumn = static_cast<lxw_col_t>(
        std::min<std::size_t>(state->newColumns() + std::max<std::size_t>(fields, 1) - 1, LXW_COL_MAX - 1));
}

void WorkbookWriter::annotated(const DelimitedRecord& record, char delimiter, std::string_view valid,
                               std::string_view reason, const Record* decoded)
{
    state->recordSeen = true;
    // Invalid records and faulty ones, which have a reason but no verdict,
    // need attention; a blank cell does not.
    const bool fill = valid == "false" || (valid.empty() && reason != blankWord);
    const std::optional<lxw_row_t> row = state->nextRecordRow(&record, false, fill);
    if (!row)
        return;
    state->writeNewFields(*row, valid, reason, decoded, fill);
    state->writeOriginal(*row, record, delimiter, state->newColumns(), false, fill);
}

void WorkbookWriter::blank(const DelimitedRecord& record)
{
    state->recordSeen = true;
    // A blank record takes its row so that records keep their places, but no cell is written.
    state->nextRecordRow(&record, false, false);
}

void WorkbookWriter::longRecord(const DelimitedRecord& record, char, std::string_view reason)
{
    state->recordSeen = true;
    // A long record arrives in parts: only the start gets a row, and the end counts as one cut
    // text.
    if (record.part != RecordPart::start) {
        state->cutTexts += record.part == RecordPart::end;
        return;
    }
    const std::optional<lxw_row_t> row = state->nextRecordRow(&record, false, true);
    if (!row)
        return;
    state->writeNewFields(*row, "", reason, nullptr, true);
    // The record's bytes are written as one text after the cnp_ columns, cut to the characters a
    // cell holds.
    state->writeText(state->records, *row, state->newColumns(), record.bytes, Look{0, "", false, true});
}

void WorkbookWriter::sheetEnd(const SheetSource& source)
{
    // Called even for a sheet with no rows, so that the records sheet is named after the first
    // sheet read.
    state->recordsSheet(&source);
    // Kept so that copyOtherSheets can reopen this workbook in finish.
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
    // Each sheet is finished before the next is added: the records sheet, then the copied sheets,
    // then cnp_summary last.
    state->finishRecordsSheet();
    state->copyOtherSheets();
    state->writeSummary(tally);
    state->noteWhatWasLeft();
    lxw_error error = LXW_NO_ERROR;
    int cause = 0;
    {
        const QuietStandardError quiet;
        // errno is cleared and read right after the close, so that the cause given is the close's
        // own and not an earlier call's.
        errno = 0;
        error = workbook_close(state->book);
        cause = errno;
    }
    // workbook_close frees the workbook whether or not it succeeds, so the destructor must not
    // free it again.
    state->book = nullptr;
    if (error != LXW_NO_ERROR) {
        const std::string why = cause != 0 ? std::string(std::strerror(cause)) : lxw_strerror(error);
        state->note(state->path + ": cannot write the workbook: " + why);
        return false;
    }
    // The file was written but lacks records, so finish still reports failure.
    if (state->droppedRows > 0) {
        state->note(state->path + ": a sheet holds " + std::to_string(LXW_ROW_MAX) + " rows: the " +
                    std::to_string(state->droppedRows) + " records after them are not written");
        return false;
    }
    return true;
}

}  // namespace cli
