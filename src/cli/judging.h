// The one run of validate and decode: their options checked, every input
// read, as lines or (--column) as the records of delimited files and
// workbooks, each text judged and counted, and the exit status at the end.
// The two commands differ in what they write of a judged text, which each
// command's file gives: its text form and what comes before each record in
// it, and the fields --annotate appends. JSON and CSV follow the schema
// (record.h), the same for both.
#pragma once

#include <cstdint>
#include <string>

#include "annotated.h"
#include "commands.h"
#include "output.h"
#include "record.h"

namespace cli {

// What a command writes before each record in text output: where the
// record comes from (its input, its row) and what sets it apart from the
// record before.
class TextPrefix {
public:
    virtual ~TextPrefix() = default;
    // `row` is the row of a cell read with --column, noLine for a line or a
    // CNP given as an argument; `layout.fileKey` asks for the input's name.
    virtual void write(Output& out, const Record& record, const RecordLayout& layout, std::uint64_t row) = 0;
};

// What a command writes of the texts it judges.
struct Judging {
    TextForm form;          // validate's verdict lines or decode's reports
    TextPrefix& prefix;     // before each record in text
    Annotation annotation;  // the fields --annotate appends
    bool quiet = false;     // nothing but the counts (validate --quiet)
    bool summary = false;   // the counts at the end (validate --summary)
    // What the command finds wrong with its own options, reported when
    // those it shares are good; empty when nothing is.
    std::string ownOptionsError;
};

int judgeInputs(const JudgeOptions& options, const Judging& judging, const Streams& streams);

}  // namespace cli
