/*
 * Reads one sheet of a workbook given on a file descriptor and turns its rows into records for a
 * SheetSink. readSheetColumn makes the input seekable, spooling anything but a regular file into a
 * temporary file, and rejects OLE files. readWorkbook then opens the workbook, resolves --sheet to
 * an index and lets a SheetColumns visit the sheets. SheetColumns fills the shared SheetSource,
 * passes gaps between reported rows on as empty rows, and sends each row number to skippedRow,
 * header, fault, blank or field, in that order of precedence. Every WorkbookError is reported once
 * with the input's name, and the call then returns false.
 */
#include "sheet_columns.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "columns.h"
#include "escaping.h"
#include "messages.h"
#include "workbook.h"

namespace cli {
namespace {

// A workbook on standard input is held in a temporary file, since a zip is
// read from its end: up to this many bytes.
constexpr std::uint64_t spooledBound = 2ull * 1024 * 1024 * 1024;

// Deleter for File, so the stream is closed when its owner goes out of scope; a null pointer is
// left alone.
struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file != nullptr)
            std::fclose(file);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Compares the first eight bytes with the fixed signature of an OLE compound file; a start shorter
// than eight bytes never matches, since substr then yields fewer bytes.
bool startsAsOle(std::string_view start)
{
    return start.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

// The input as a file that can be read from anywhere: a regular file
// itself, anything else copied into a temporary file behind the bytes
// read from it already.
File seekableFile(int fd, std::string_view start)
{
    struct stat status {};
    // A regular file is read through a duplicate descriptor, so closing the FILE closes only the
    // copy and fd stays open for its owner.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const int copy = dup(fd);
        if (copy < 0)
            throw WorkbookError(std::string("cannot be read: ") + std::strerror(errno));
        File file(fdopen(copy, "rb"));
        if (!file) {
            // fdopen did not take the descriptor when it failed, so it is closed here.
            close(copy);
            throw WorkbookError(std::string("cannot be read: ") + std::strerror(errno));
        }
        return file;
    }
    File file(std::tmpfile());
    if (!file)
        throw WorkbookError(std::string("cannot hold the workbook in a temporary file: ") + std::strerror(errno));
    // held counts the bytes already read as well, so the bound covers the whole input.
    std::uint64_t held = start.size();
    bool written = std::fwrite(start.data(), 1, start.size(), file.get()) == start.size();
    char block[64 * 1024];
    // The loop ends at the end of the input, when read gives 0, or after a write has failed; a
    // read interrupted by a signal is retried.
    for (ssize_t got; written && (got = read(fd, block, sizeof block)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw WorkbookError(std::string("cannot be read: ") + std::strerror(errno));
        }
        held += static_cast<std::uint64_t>(got);
        // Checked before the block is written, so the temporary file never grows past
        // spooledBound.
        if (held > spooledBound)
            throw WorkbookError("a workbook on standard input larger than " +
                                std::to_string(spooledBound / (1024 * 1024 * 1024)) +
                                " GiB: give it as a file");
        written = std::fwrite(block, 1, static_cast<std::size_t>(got), file.get()) == static_cast<std::size_t>(got);
    }
    // Flushing makes a failed write of buffered data show here rather than while the workbook is
    // read back.
    if (!written || std::fflush(file.get()) != 0)
        throw WorkbookError(std::string("cannot hold the workbook in a temporary file: ") + std::strerror(errno));
    return file;
}

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string sheetNamesOf(const std::vector<SheetInfo>& sheets)
{
    std::string names;
    for (const SheetInfo& sheet : sheets)
        names += (names.empty() ? "" : ", ") + quoted(sheet.name);
    return names;
}

// An empty text is not digits, so an empty --sheet falls through to matching by name.
bool onlyDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The sheet --sheet names: the one of exactly that name, else for digits
// the one of that number (from 1), else the one whose name matches as a
// column's name does (any letter case, without diacritics). Throws
// WorkbookError, listing the sheets, when none is.
std::size_t chosenSheet(const std::string& wanted, const std::vector<SheetInfo>& sheets)
{
    // The exact name is tried first, so a sheet literally named "2" wins over the second sheet.
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name == wanted)
            return i;
    const std::string count = std::to_string(sheets.size()) + (sheets.size() == 1 ? " sheet: " : " sheets: ");
    if (onlyDigits(wanted)) {
        // More than nine digits give 0, which is out of range, so stoul cannot overflow:
        // "12345678901" ends in the no-sheet error.
        const std::size_t number = wanted.size() > 9 ? 0 : std::stoul(wanted);
        if (number >= 1 && number <= sheets.size())
            return number - 1;
        throw WorkbookError("no sheet " + wanted + ": the workbook has " + count + sheetNamesOf(sheets));
    }
    std::vector<std::string> names;
    for (const SheetInfo& sheet : sheets)
        names.push_back(sheet.name);
    // Several sheets matching the same way is an ambiguity, reported with only the matching names.
    const std::vector<std::size_t> found = columnsNamed(names, wanted);
    if (found.size() == 1)
        return found.front();
    if (found.size() > 1) {
        std::vector<SheetInfo> named;
        for (std::size_t i : found)
            named.push_back(sheets[i]);
        throw WorkbookError("--sheet " + quoted(wanted) + " names " + std::to_string(found.size()) +
                            " sheets: " + sheetNamesOf(named) + "; give its exact name or its number");
    }
    throw WorkbookError("no sheet " + quoted(wanted) + ": the workbook has " + count + sheetNamesOf(sheets));
}

// The texts of a header row, a column's name at its index ("" where no
// cell is).
std::vector<std::string> namesOfRow(const SheetRow* row)
{
    // Cells at columns 0 and 3 give four names, the two between them empty.
    std::vector<std::string> names;
    if (row == nullptr || row->cells.empty())
        return names;
    // Cells are in column order, so the last one has the largest column.
    names.resize(row->cells.back().column + 1);
    for (const Cell& cell : row->cells)
        names[cell.column] = std::string(cell.text);
    return names;
}

// Turns the rows of the chosen sheet into records for the sink.
class SheetColumns : public SheetVisitor {
public:
    SheetColumns(const ColumnChoice& columnChoice, SheetSink& recordSink, SheetSource& sheetSource,
                 std::optional<std::size_t> chosenIndex, const std::string& inputName, std::ostream& errorStream,
                 Progress* progressLine)
        : choice(columnChoice), sink(recordSink), source(sheetSource), chosen(chosenIndex),
          name(inputName), errors(errorStream), progress(progressLine)
    {
        // Under --no-header the column is fixed now, clamped to sheetColumns so that it fits in 32
        // bits.
        expectingHeader = choice.header;
        if (!choice.header)
            column = static_cast<std::uint32_t>(std::min<std::size_t>(choice.index, sheetColumns));
        readOnly(!choice.header);
    }

    // The chosen sheet, or without a choice the first shown that holds cells.
    Want sheet(std::size_t index, const SheetInfo& sheet) override
    {
        // Every sheet offered is listed in source.sheets, including the skipped ones.
        source.sheets.push_back(sheet.name);
        // --annotate names or copies the sheets after it.
        if (found)
            return choice.wholeRows ? Want::skip : Want::stop;
        // With a chosen index only that sheet is read; without one, hidden sheets and those that
        // are not worksheets are skipped, so the first shown worksheet is taken.
        if (chosen ? index != *chosen : !sheet.visible || !sheet.worksheet)
            return Want::skip;
        found = true;
        source.sheet = sheet.name;
        source.sheetIndex = index;
        return Want::read;
    }

    void row(const SheetRow& row, bool) override
    {
        // Rows the reader does not report hold nothing; they are passed on as null rows so that
        // each row number reaches the sink.
        emptyRowsBefore(row.number);
        take(&row, row.number);
        lastRow = row.number;
    }

    void merged(std::string_view range) override { source.merged.emplace_back(range); }

    // The sheet has been read: a message still waiting is written.
    void end()
    {
        // A missing-column message waits in case a row below names the column; if none has, it is
        // written here unchanged.
        if (!missingMessage.empty())
            message(missingMessage);
        missingMessage.clear();
    }

    bool faulty = false;

    bool sheetFound() const { return found; }

private:
    // Cells of other columns than the judged one are only needed for the
    // header and for --annotate.
    void readOnly(bool judgedColumnOnly)
    {
        // allColumns is kept while the header still has to be read or whole rows are wanted;
        // takeHeader narrows to one column once it is known.
        onlyColumn = judgedColumnOnly && !choice.wholeRows ? column : allColumns;
    }

    void emptyRowsBefore(std::uint64_t number)
    {
        for (std::uint64_t empty = lastRow + 1; empty < number; ++empty)
            take(nullptr, empty);
    }

    void take(const SheetRow* row, std::uint64_t number)
    {
        const DelimitedRecord record = recordOf(row, number);
        // With skipRows 2, rows 1 and 2 are skipped and row 3 is the header, even when it holds
        // nothing.
        if (number <= choice.skipRows) {
            sink.skippedRow(record);
        } else if (expectingHeader) {
            expectingHeader = false;
            takeHeader(record);
        } else if (!columnMissing.empty()) {
            // Once the column is missing, empty rows are dropped; the others become faults and are
            // searched for a header below.
            if (row != nullptr) {
                lookForHeader(*row);
                sink.fault(record, columnMissing, sheetDelimiter);
            }
        } else if (row == nullptr) {
            sink.blank(record);
        } else {
            const Cell* cell = row->cellAt(column);
            // A number whose text is not 13 digits is flagged: 1.5 gives "1.5" and is flagged,
            // while 1800101221144 is not.
            sheetRecord.judgedNumber = cell != nullptr && cell->kind == CellKind::number && !thirteenDigits(cell->text);
            sink.field(record, cell != nullptr ? cell->text : std::string_view(), sheetDelimiter);
        }
    }

    DelimitedRecord recordOf(const SheetRow* row, std::uint64_t number)
    {
        // sheetRecord is one member reused for every row, so the record's sheet pointer sees the
        // next row's values once take is called again.
        sheetRecord.row = row;
        sheetRecord.source = &source;
        sheetRecord.column = column;
        sheetRecord.judgedNumber = false;
        bytes.clear();
        // The row is rebuilt as one CSV line: a delimiter before every column up to each cell's
        // own, so cells at columns 0 and 2 give "a,,c".
        if (choice.rowsAsText && row != nullptr) {
            std::uint32_t next = 0;
            for (const Cell& cell : row->cells) {
                for (; next <= cell.column; ++next)
                    if (next > 0)
                        bytes += sheetDelimiter;
                appendCsvField(bytes, cell.text, sheetDelimiter);
            }
        }
        DelimitedRecord record;
        record.row = number;
        record.bytes = bytes;
        record.sheet = &sheetRecord;
        return record;
    }

    std::string sheetPlace(std::uint64_t row) const
    {
        return "(row " + std::to_string(row) + " of sheet " + quoted(source.sheet) + ")";
    }

    void takeHeader(const DelimitedRecord& record)
    {
        // sheetRecord.row was set by recordOf just before, and is null for an empty header row.
        const std::vector<std::string> header = namesOfRow(sheetRecord.row);
        std::vector<std::size_t> found;
        // A number names the column from 0 here, and the message shows it plus one; a number past
        // the sheet finds nothing.
        if (!choice.name.empty())
            found = columnsNamed(header, choice.name);
        else if (choice.index < sheetColumns)
            found.push_back(choice.index);
        if (found.size() == 1) {
            column = static_cast<std::uint32_t>(found.front());
            readOnly(true);
        } else {
            // A missing column waits in missingMessage for a lower header, while an ambiguous one
            // is reported at once.
            faulty = true;
            const std::string wanted = choice.name.empty() ? std::to_string(choice.index + 1) : quoted(choice.name);
            columnMissing = found.empty()
                                ? "no column " + wanted + " in the header (row " + std::to_string(record.row) + ")"
                                : ambiguousColumnMessage(header, found, record.row, choice);
            if (found.empty())
                missingMessage = "no column " + wanted + " in the header " + sheetPlace(record.row) +
                                 (header.empty() ? ", which is empty"
                                                 : ", which has " + std::to_string(header.size()) +
                                                       (header.size() == 1 ? " column: " : " columns: ") +
                                                       namesOf(header));
            else
                message(columnMissing);
        }
        // The sink gets the header even when the column is missing, with the header's width as its
        // field count.
        sink.header(record, sheetDelimiter, header.size());
    }

    // A header without the named column may be a title above the real one:
    // the rows just below are looked at, as in delimited text.
    void lookForHeader(const SheetRow& row)
    {
        constexpr std::uint64_t rowsLookedAt = 10;
        // Only a named column is looked for, and only in the ten rows below the header: with
        // skipRows 0, rows up to 11.
        if (missingMessage.empty() || choice.name.empty() || row.number > choice.skipRows + 1 + rowsLookedAt)
            return;
        if (columnsNamed(namesOfRow(&row), choice.name).size() != 1)
            return;
        // Skipping the rows above the naming row makes it the header: row 3 gives --skip-rows 2.
        // Clearing the message makes this the only suggestion and keeps end silent.
        message(missingMessage + "; row " + std::to_string(row.number) + " names it: try --skip-rows " +
                std::to_string(row.number - 1));
        missingMessage.clear();
    }

    void message(const std::string& text)
    {
        reportError(errors, name + ": " + text, progress);
    }

    const ColumnChoice& choice;
    SheetSink& sink;
    SheetSource& source;
    std::optional<std::size_t> chosen;
    bool found = false;
    const std::string& name;
    std::ostream& errors;
    Progress* progress;
    SheetRecord sheetRecord;
    std::string bytes;
    std::uint64_t lastRow = 0;
    std::uint32_t column = 0;
    bool expectingHeader = true;
    std::string columnMissing;
    std::string missingMessage;
};

bool readWorkbook(std::FILE* file, const std::string& argument, const ColumnChoice& choice, SheetSink& sink,
                  std::ostream& errors, Progress* progress)
{
    const std::string name = inputName(argument);
    std::unique_ptr<Workbook> workbook = openWorkbook(file);
    SheetSource source;
    source.argument = argument;
    source.kind = workbook->kind();
    // An OpenDocument workbook lists its sheets only by reading its
    // content through: the default, its first sheet shown, needs no list.
    std::optional<std::size_t> chosen;
    // The list of sheets is read only when --sheet names one.
    if (!choice.sheet.empty()) {
        const std::vector<SheetInfo> sheets = workbook->sheets();
        chosen = chosenSheet(choice.sheet, sheets);
    }
    SheetColumns columns(choice, sink, source, chosen, name, errors, progress);
    workbook->read(columns, progress);
    // Thrown before end and sheetEnd, so the sink never sees the end of a sheet for such a
    // workbook.
    if (!columns.sheetFound())
        throw WorkbookError("a workbook without a sheet shown");

    columns.end();
    sink.sheetEnd(source);
    // False when the header lacked the column or named it more than once.
    return !columns.faulty;
}

}  // namespace

bool readSheetColumn(int fd, std::string_view start, const std::string& argument, const ColumnChoice& choice,
                     SheetSink& sink, std::ostream& errors, Progress* progress)
{
    try {
        File file = seekableFile(fd, start);
        // Checked once the input is seekable, since the message about it is made by reading the
        // file.
        if (startsAsOle(start))
            throw WorkbookError(oleFileMessage(file.get()));
        return readWorkbook(file.release(), argument, choice, sink, errors, progress);
    } catch (const WorkbookError& error) {
        // Only WorkbookError is caught, including those of seekableFile; any other exception
        // reaches the caller.
        reportError(errors, inputName(argument) + ": " + error.what(), progress);
        return false;
    }
}

}  // namespace cli
