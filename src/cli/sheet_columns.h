// validate and decode --column on a workbook (.xlsx or .ods): the rows of
// one of its sheets become the records that the delimited path judges
// (columns.h), with the same options: the column by name (matched as in a
// header of text) or number, --skip-rows, --no-header. A record keeps the
// sheet's row number and its row (SheetRecord), so that --annotate can
// write every cell back as the office stores it.
//
// Sheets differ from delimited text where the office's own model does: a
// row holds every column, so a cell missing from a row is an empty cell
// (blank, never a short record), and a row that holds nothing is an empty
// line would be. Empty rows at the end of a sheet are left out, as the
// office's own CSV export leaves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "delimited.h"
#include "progress.h"

namespace cli {

struct ColumnChoice;
struct SheetRow;

// The workbook and sheet that records come from.
struct SheetSource {
    std::string argument;  // the input as named on the command line ("-" for standard input)
    std::string kind;      // "xlsx" or "ods"
    std::string sheet;     // the sheet's name
    std::size_t sheetIndex = 0;
    std::vector<std::string> sheets;  // the names of all its sheets, in order
    std::vector<std::string> merged;  // ranges of merged cells, complete at the sheet's end
};

// What a record made of a sheet's row holds beside its delimited bytes.
struct SheetRecord {
    const SheetRow* row = nullptr;  // null for a row that holds nothing
    const SheetSource* source = nullptr;
    std::uint32_t column = 0;  // the judged column, from 0
    // The judged cell is a number but not a whole one of 13 digits: it is
    // judged as written, and its reason says so.
    bool judgedNumber = false;
};

// The sink of forEachField (columns.h) as the sheet reader calls it, with
// two calls of its own: a row above the header (--skip-rows), and the end
// of a sheet.
class SheetSink {
public:
    virtual ~SheetSink() = default;
    virtual void header(const DelimitedRecord& record, char delimiter, std::size_t fields) = 0;
    virtual void field(const DelimitedRecord& record, std::string_view text, char delimiter) = 0;
    virtual void fault(const DelimitedRecord& record, std::string_view reason, char delimiter) = 0;
    virtual void blank(const DelimitedRecord& record) = 0;
    virtual void skippedRow(const DelimitedRecord& record) = 0;
    virtual void sheetEnd(const SheetSource& source) = 0;
};

template <typename Sink>
class SheetSinkOf final : public SheetSink {
public:
    explicit SheetSinkOf(Sink& recordSink) : sink(recordSink) {}
    void header(const DelimitedRecord& record, char delimiter, std::size_t fields) override
    {
        sink.header(record, delimiter, fields);
    }
    void field(const DelimitedRecord& record, std::string_view text, char delimiter) override
    {
        sink.field(record, text, delimiter);
    }
    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter) override
    {
        sink.fault(record, reason, delimiter);
    }
    void blank(const DelimitedRecord& record) override { sink.blank(record); }
    void skippedRow(const DelimitedRecord& record) override { sink.skippedRow(record); }
    void sheetEnd(const SheetSource& source) override { sink.sheetEnd(source); }

private:
    Sink& sink;
};

// The delimiter of the records made of sheets' rows, whose bytes
// --annotate writes when it writes text.
inline constexpr char sheetDelimiter = ',';

// Reads the chosen sheet (ColumnChoice::sheet) of the workbook on `fd`,
// whose first bytes, `start`, were read already, and hands its records to
// the sink. A workbook that cannot be read, an .xls of the old binary
// format and an encrypted workbook are reported on `errors`, one message
// naming the input. Returns false when the input could not be read whole
// or held a faulty record (the column missing from its header).
bool readSheetColumn(int fd, std::string_view start, const std::string& argument, const ColumnChoice& choice,
                     SheetSink& sink, std::ostream& errors, Progress* progress);

}  // namespace cli
