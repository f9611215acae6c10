// The WebAssembly stand-in for src/cli/workbook_writer.cpp: the module has
// no libxlsxwriter, and its callers write text alone (their
// AnnotatedLayout never names a workbook), so a writer is never made; one
// asked for is refused as an option cnp cannot honour.
#include "workbook_writer.h"

#include <stdexcept>

namespace cli {

struct WorkbookWriter::State {};

WorkbookWriter::WorkbookWriter(const std::string& path, Annotation, bool, std::ostream&)
{
    throw std::invalid_argument(path + ": this build writes no workbook; write CSV");
}

WorkbookWriter::~WorkbookWriter() = default;

// A writer is never made: these are never reached.
void WorkbookWriter::input(const std::string&) {}
void WorkbookWriter::skipped(std::string_view) {}
void WorkbookWriter::skippedRow(const DelimitedRecord&) {}
void WorkbookWriter::header(const DelimitedRecord&, char) {}
void WorkbookWriter::annotated(const DelimitedRecord&, char, std::string_view, std::string_view, const Record*) {}
void WorkbookWriter::blank(const DelimitedRecord&) {}
void WorkbookWriter::longRecord(const DelimitedRecord&, char, std::string_view) {}
void WorkbookWriter::sheetEnd(const SheetSource&) {}
bool WorkbookWriter::finish(const Tally&) { return false; }

}  // namespace cli
