// What validate --annotate and decode --annotate write: the records of
// delimited files as they were read, each after new fields that say what
// its CNP is (cnp_valid and cnp_reason; decode adds the decoded fields).
//
// The new fields come first so that they stand in the same place in every
// record, whatever its width: a record with more fields than the header
// keeps them all, one with fewer gets none added, and the files of one run
// may differ in width. Appended fields would land under the wrong column of
// a ragged record. The header is written once, after the byte-order mark of
// the first input when it has one.
#pragma once

#include <string_view>

#include "delimited.h"
#include "output.h"
#include "record.h"

namespace cli {

class AnnotatedRecords {
public:
    explicit AnnotatedRecords(Output& output);

    // The input started with a byte-order mark: it is written before the
    // first record unless something was written already.
    void byteOrderMark();

    // The header of an input: only the first input's is written.
    void header(const DelimitedRecord& record, char delimiter);

    // A record whose field was judged: `judged` holds its facts.
    void judged(const DelimitedRecord& record, char delimiter, const Record& judged);

    // A record without a verdict keeps its row, its reason in place of one.
    void fault(const DelimitedRecord& record, char delimiter, std::string_view reason);

    // An empty line holds no field and gets none.
    void blank(const DelimitedRecord& record);

    // A record too long to keep is written back as it streams by.
    void longRecord(const DelimitedRecord& record, char delimiter, std::string_view reason);

private:
    void writeAnnotated(const DelimitedRecord& record, char delimiter, std::string_view valid,
                        std::string_view reason);
    void writeNewFields(char delimiter, std::string_view valid, std::string_view reason);

    Output& out;
    bool written = false;        // anything at all, so a later byte-order mark is not
    bool headerWritten = false;  // the first input's header, the only one written
};

}  // namespace cli
