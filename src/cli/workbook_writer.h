// What validate --annotate and decode --annotate write when -o names an
// .xlsx file: a workbook, written with libxlsxwriter in its constant-memory
// mode (one row held at a time, the sheets gathered in temporary files).
//
// Its first sheet holds the records as the text output holds them: the
// cnp_ columns first (cnp_valid a boolean, cnp_reason; decode's fields,
// cnp_birth_date a real date, county code and registry number numbers;
// cnp_file with several inputs), then every cell of the record's row as
// it was: a workbook's cells with their kind, value and number format (a
// formula as the value it last had, an error as a formula of that error),
// a text file's fields as texts. A whole number in the judged column of
// General format gets the format 0, so that a CNP stored as a number shows
// its 13 digits. The header row is bold and frozen, with an autofilter;
// invalid and faulty records are filled light red. The other sheets of the
// workbooks read follow as they were, cell by cell, and a last sheet,
// cnp_summary, holds the counts of --summary. What cannot be written so is
// said in a note on standard error.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "annotated.h"
#include "delimited.h"
#include "record.h"
#include "sheet_columns.h"
#include "tally.h"

namespace cli {

class WorkbookWriter {
public:
    WorkbookWriter(const std::string& path, Annotation annotation, bool fileColumn, std::ostream& errors);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // The calls of AnnotatedRecords (annotated.h), which hands them on.
    void input(const std::string& argument);
    // Lines of text above a header (--skip-rows), in pieces as they stream by.
    void skipped(std::string_view bytes);
    void skippedRow(const DelimitedRecord& record);
    void header(const DelimitedRecord& record, char delimiter);
    // A record after its new fields: `valid` "true", "false" or empty,
    // `decoded` the record whose fields decode adds, or null.
    void annotated(const DelimitedRecord& record, char delimiter, std::string_view valid,
                   std::string_view reason, const Record* decoded);
    void blank(const DelimitedRecord& record);
    void longRecord(const DelimitedRecord& record, char delimiter, std::string_view reason);
    void sheetEnd(const SheetSource& source);

    // Copies the other sheets, writes the summary of `tally` and the file.
    // False, and reported, when the file could not be written whole.
    bool finish(const Tally& tally);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace cli
