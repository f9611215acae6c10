// The options and the runs of the four commands of `cnp`, apart from
// parsing the command line; each command is set up and run by a file of its
// own (validate_command.cpp, decode_command.cpp, generate_command.cpp,
// counties_command.cpp). Each run returns the exit status: 0 success (every
// CNP valid), 1 some CNP invalid, 2 a usage or input error. A failed write
// throws WriteFailed (output.h).
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <cnp/reason.h>

#include "columns.h"
#include "exit_status.h"
#include "record.h"

namespace cli {

// --output-delimiter, --bom and -o as given, for CSV and annotated output.
struct OutputOptions {
    std::optional<std::string> delimiter;
    bool byteOrderMark = false;
    std::optional<std::string> file;  // -o: written instead of standard output
};

// What validate and decode both take.
struct JudgeOptions {
    std::vector<std::string> inputs;
    Format format = Format::text;
    ColumnOptions columns;
    bool annotate = false;  // write the records back with what was judged appended
    bool compact = false;   // remove spaces, tabs and dashes before judging
    OutputOptions output;
    bool blankInvalid = false;  // a blank cell is an invalid CNP, not blank
    bool onlyInvalid = false;   // write only what is not valid
    cnp::Language language = cnp::Language::english;  // of the reasons
};

struct ValidateOptions : JudgeOptions {
    bool quiet = false;
    bool summary = false;
};

struct DecodeOptions : JudgeOptions {};

// The option texts as given; generate checks them all before it prints.
struct GenerateOptions {
    std::string count = "1";
    std::optional<std::string> sex;
    std::optional<std::string> born;
    std::optional<std::string> age;
    std::optional<std::string> today;
    bool unique = false;
    std::optional<std::string> county;
    std::optional<std::string> registryNumber;
    std::optional<std::string> seed;
    Format format = Format::text;
    std::optional<std::string> invalid;  // the rule the CNPs break
    bool foreign = false;                // foreign residents' CNPs
    cnp::Language language = cnp::Language::english;  // of the reasons
};

// Where validate and decode read "-" from and write to: the program's own
// streams, unless the caller hands them others.
struct Streams {
    int input = STDIN_FILENO;
    int output = STDOUT_FILENO;
    std::ostream* errors = &std::cerr;
    int terminal = STDERR_FILENO;  // where progress is drawn, when it is a terminal
};

int runValidate(const ValidateOptions& options, const Streams& streams = {});
int runDecode(const DecodeOptions& options, const Streams& streams = {});
int runGenerate(const GenerateOptions& options);
int runCounties(Format format, const Streams& streams = {});

}  // namespace cli
