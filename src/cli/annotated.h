// What validate --annotate and decode --annotate write: the records of
// delimited files as they were read, each after new fields that say what
// its CNP is: cnp_valid and cnp_reason, then for decode cnp_sex,
// cnp_birth_date, cnp_county_code, cnp_county and cnp_registry_number,
// then cnp_file when several inputs are read.
//
// The new fields come first so that they stand in the same place in every
// record, whatever its width: a record with more fields than the header
// keeps them all, one with fewer gets none added, and the files of one run
// may differ in width. Appended fields would land under the wrong column of
// a ragged record. cnp_file comes last of them, so that cnp_valid and
// cnp_reason keep their place whatever the number of inputs.
//
// A record is written back byte for byte when its input's delimiter is the
// output's; otherwise (--output-delimiter) it is written again field by
// field, each field quoted as the output's delimiter needs. The header is
// written once: the first input's, after a byte-order mark when --bom asks
// for one or the first input starts with one.
//
// When -o names an .xlsx file the same records are written to a workbook
// instead (workbook_writer.h).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "delimited.h"
#include "output.h"
#include "record.h"
#include "sheet_columns.h"

namespace cli {

// Which new fields a record gets: validate's verdict, or decode's fields
// beside it.
enum class Annotation { verdict, decoded };

struct AnnotatedLayout {
    char delimiter = 0;          // of the output; 0: each input's own
    bool byteOrderMark = false;  // --bom: the output starts with one
    bool fileColumn = false;     // several inputs: cnp_file names each record's
    std::string workbook;        // -o FILE.xlsx: the workbook written instead
    std::ostream* notes = nullptr;  // where the workbook's notes go: set with `workbook`
};

class WorkbookWriter;
struct Tally;

class AnnotatedRecords {
public:
    AnnotatedRecords(Output& output, Annotation annotation, const AnnotatedLayout& layout);
    ~AnnotatedRecords();

    // The next input, as named on the command line ("-" for standard input).
    void input(const std::string& argument);

    // The input started with a byte-order mark: it is written before the
    // first record unless something was written already.
    void byteOrderMark();

    // The lines above the header (--skip-rows) are written back as they
    // were, without new fields, those of the first input alone, as its
    // header is.
    void skipped(std::string_view bytes);

    // A row of a workbook's sheet above its header (--skip-rows), written
    // back as the lines above a header of text are.
    void skippedRow(const DelimitedRecord& record);

    // The sheet of a workbook has been read.
    void sheetEnd(const SheetSource& source);

    // The header of an input: only the first input's is written.
    void header(const DelimitedRecord& record, char delimiter);

    // A record whose field was judged: `judged` holds its facts. A blank
    // cell gets an empty cnp_valid and the reason "blank".
    void judged(const DelimitedRecord& record, char delimiter, const Record& judged);

    // A record without a verdict keeps its row, its reason in place of one.
    void fault(const DelimitedRecord& record, char delimiter, std::string_view reason);

    // An empty line holds no field and gets none.
    void blank(const DelimitedRecord& record);

    // A record too long to keep is written back as it streams by; written
    // again with another delimiter, it is one quoted field.
    void longRecord(const DelimitedRecord& record, char delimiter, std::string_view reason);

    // Ends the output: a byte-order mark asked for by --bom is written even
    // when no record was; a workbook is written whole, with the counts of
    // `tally`. False when the workbook could not be written (reported).
    bool finish(const Tally& tally);

private:
    char outputDelimiter(char inputDelimiter) const;
    void startOutput();
    void writeAnnotated(const DelimitedRecord& record, char delimiter, std::string_view valid,
                        std::string_view reason, const Record* decoded);
    void writeNewFields(char delimiter, std::string_view valid, std::string_view reason,
                        const Record* decoded);
    void writeHeaderNames(char delimiter);
    void writeRecordFields(const DelimitedRecord& record, char inputDelimiter, char delimiter);
    void writeQuotedPart(std::string_view bytes);

    Output& out;
    Annotation annotation;
    AnnotatedLayout layout;
    std::unique_ptr<WorkbookWriter> book;
    std::string file;            // the input being read, for cnp_file
    std::string unquoted;        // a field with doubled quotes, unquoted
    bool written = false;        // anything at all, so a later byte-order mark is not
    bool headerWritten = false;  // the first input's header, the only one written
    bool recordSeen = false;     // of any input, so later skipped lines are not written
};

}  // namespace cli
