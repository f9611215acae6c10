// A workbook of either office, .xlsx (Office Open XML) or .ods
// (OpenDocument), told apart by what its zip holds rather than by its name,
// and read sheet by sheet, row by row (sheet.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress.h"
#include "sheet.h"

namespace cli {

struct SheetInfo {
    std::string name;
    bool visible = true;     // a hidden sheet is never the default one
    bool worksheet = true;   // a chart sheet holds no cells
};

// What a reader hands the rows of a workbook to.
class SheetVisitor {
public:
    enum class Want { skip, read, stop };
    static constexpr std::uint32_t allColumns = UINT32_MAX;

    virtual ~SheetVisitor() = default;
    // A sheet begins: whether its rows are wanted, or nothing more at all.
    virtual Want sheet(std::size_t index, const SheetInfo& sheet) = 0;
    // A row that holds at least one value. Its cells are valid during the
    // call; `anyValue` is set when the row holds a value in a column whose
    // cells were skipped (see onlyColumn).
    virtual void row(const SheetRow& row, bool anyValue) = 0;
    // A range of merged cells (B2:D2) of the sheet read.
    virtual void merged(std::string_view) {}

    // When not allColumns, the one column whose cells the reader needs to
    // hand on; the others are only looked at for whether they hold a value.
    // The visitor may change it between rows.
    std::uint32_t onlyColumn = allColumns;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    // "xlsx" or "ods".
    virtual const char* kind() const = 0;
    // The sheets in the order their tabs show. An OpenDocument workbook
    // keeps them in its content, which is read through to list them.
    virtual std::vector<SheetInfo> sheets() = 0;
    // Hands every sheet to the visitor in order, and the rows of those it
    // wants. Throws WorkbookError for what cannot be read; the rows before
    // it have been handed on.
    virtual void read(SheetVisitor& visitor, Progress* progress) = 0;
};

// Opens the workbook held in `file` (owned from then on), a zip file.
// Throws WorkbookError when it holds no workbook that cnp reads, saying
// what it is and what to do (an encrypted one, an .xlsb, a text document).
std::unique_ptr<Workbook> openWorkbook(std::FILE* file);

// What an OLE compound file, which both an .xls workbook of the old binary
// format and an encrypted .xlsx are, holds, in words for a message; it is
// told by the name of the stream that an encrypted workbook keeps its
// content in, looked for in the bytes of the file.
std::string oleFileMessage(std::FILE* file);

}  // namespace cli
