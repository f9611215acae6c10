/*
 * Builds the cnp command line with CLI11 and checks the combinations of options a command is
 * given. defineProgram sets program-wide defaults, then builds the commands. The add helpers
 * attach shared options to a command and bind them by reference to fields the caller owns, so
 * those fields must outlive parsing. After parsing, checkSharedOptions checks column options, then
 * output options, then how --annotate, --blank-invalid and --sheet pair, and last compares -o with
 * the inputs; each check returns its first problem as a message, or an empty string. OutputFile
 * opens -o before any input is read.
 */
#include "command_options.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages.h"
#include "names.h"
#include "reasons.h"
#include "input_start.h"
#include "inputs.h"

namespace cli {

namespace {

const char* const inputsHelp =
    "CNPs, files with one CNP per line, or - for standard input (the default). "
    "An argument of digits only is always a CNP; a file named so can be given "
    "as ./NAME. Arguments after -- are all inputs.";

const char* const compactHelp =
    "Remove spaces, tabs and dashes anywhere in a text before judging it.";

const char* const blankInvalidHelp =
    "With --column: judge a blank cell (empty, or spaces and dashes only) as an invalid "
    "CNP instead of giving it the verdict blank, which counts apart and leaves the "
    "exit status alone.";

}  // namespace

std::vector<Command> defineProgram(CLI::App& cnp, const std::string& version)
{
    cnp.name("cnp");
    cnp.description("Validate, decode and generate Romanian personal numeric codes (CNP).");
    cnp.set_version_flag("--version", "cnp " + version);
    // require_subcommand(1) demands exactly one command per run.
    cnp.require_subcommand(1);
    cnp.footer(
        "Exit status: 0 success (validate, decode: every CNP valid), 1 some CNP invalid, "
        "2 usage or input error.");
    // An option given twice takes its last value, as most tools do, so that
    // a script can append an option to override one before it.
    cnp.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The commands are built after option_defaults is set, so the options they create take the
    // TakeLast policy; they come back in the order validate, decode, generate, counties.
    return {addValidateCommand(cnp), addDecodeCommand(cnp), addGenerateCommand(cnp),
            addCountiesCommand(cnp)};
}

void addInputs(CLI::App& command, std::vector<std::string>& inputs)
{
    // A positional option, so every argument not taken by an option collects here in order.
    command.add_option("inputs", inputs, inputsHelp)->option_text("CNP|FILE|-");
}

void addJudgedTextOptions(CLI::App& command, JudgeOptions& options, const std::string& onlyInvalidHelp)
{
    command.add_flag("--compact", options.compact, compactHelp);
    command.add_flag("--blank-invalid", options.blankInvalid, blankInvalidHelp);
    command.add_flag("--only-invalid", options.onlyInvalid, onlyInvalidHelp);
}

void addFormat(CLI::App& command, std::string& format, const std::string& help)
{
    command.add_option("--format", format, help)->type_name("text|json|csv");
}

bool readFormat(const std::string& name, Format& format)
{
    const std::optional<Format> named = formatNamed(name);
    // An unknown name is reported on standard error and format is left unchanged; the caller stops
    // on false.
    if (!named) {
        reportError(std::cerr, "--format " + name + ": expected text, json or csv");
        return false;
    }
    format = *named;
    return true;
}

void addLanguage(CLI::App& command, std::optional<std::string>& language)
{
    optionalText(command, "--lang", language,
                 "Language of the reasons: ro (Romanian, as the window writes them) or en "
                 "(English). Default: ro when the locale (LC_ALL, LC_MESSAGES or LANG) is "
                 "Romanian, else en.",
                 "ro|en");
}

bool readLanguage(const std::optional<std::string>& name, cnp::Language& language)
{
    // Only an absent --lang falls back to the locale; a given but unknown name is an error.
    if (!name) {
        language = languageOfLocale();
        return true;
    }
    const std::optional<cnp::Language> named = languageNamed(*name);
    if (!named) {
        reportError(std::cerr, "--lang " + *name + ": expected ro (Romanian) or en (English)");
        return false;
    }
    language = *named;
    return true;
}

void optionalText(CLI::App& command, const std::string& name, std::optional<std::string>& value,
                  const std::string& help, const std::string& valueName)
{
    // A callback rather than a bound string, so the optional stays empty unless the option
    // appears. That keeps an absent option apart from one given as "", as --sheet "" is checked
    // later. The lambda holds value by reference, so it must outlive parsing.
    command.add_option_function<std::string>(name, [&value](const std::string& text) { value = text; },
                                             help)
        ->type_name(valueName);
}

void addColumnOptions(CLI::App& command, ColumnOptions& columns)
{
    optionalText(command, "--column", columns.column,
                 "Read the inputs (files, or - for standard input) as delimited files "
                 "(CSV) and judge this column: a header name or a number counted from 1. "
                 "A name matches in any letter case, with or without diacritics and "
                 "spaces around it; a name written exactly so wins. Each verdict names its row as a spreadsheet "
                 "numbers it, the header being row 1: before the verdict in text, "
                 "as line in json and csv.",
                 "NAME|N");
    optionalText(command, "--delimiter", columns.delimiter,
                 "With --column: the field delimiter, , or ; or tab or |. Default: the one of "
                 "these that the header line holds most of.",
                 "C");
    command.add_flag("--no-header", columns.noHeader,
                     "With --column: the first record is data, not a header; the column is "
                     "then a number.");
    optionalText(command, "--sheet", columns.sheet,
                 "With --column, for a workbook (.xlsx, .ods): the sheet to read, by its name or its "
                 "number counted from 1 (a sheet named so wins over a number). Default: the first "
                 "sheet shown.",
                 "NAME|N");
    optionalText(command, "--skip-rows", columns.skipRows,
                 "With --column: skip N lines (a title, say) above the header; rows keep "
                 "the numbers a spreadsheet shows. --annotate writes them back unchanged.",
                 "N");
}

void addOutputOptions(CLI::App& command, OutputOptions& output)
{
    optionalText(command, "--output-delimiter", output.delimiter,
                 "With --format csv or --annotate: the delimiter of the output, , or ; or "
                 "tab or | (default: a comma; with --annotate, the input's). Fields are quoted "
                 "as it needs; annotated records read with another delimiter are written "
                 "again field by field.",
                 "C");
    command.add_flag("--bom", output.byteOrderMark,
                     "With --format csv or --annotate: start the output with a UTF-8 "
                     "byte-order mark, so that a spreadsheet reads its diacritics as UTF-8.");
    // "-o,--output" gives the option a short and a long name.
    optionalText(command, "-o,--output", output.file,
                 "Write to FILE instead of standard output. With --annotate, a FILE ending in .xlsx "
                 "gets a workbook: the records with the cnp_ columns, bold frozen header, autofilter, "
                 "invalid rows marked, the other sheets, and a sheet of the counts. --annotate on a "
                 "workbook needs it.",
                 "FILE");
}

namespace {

std::string extensionOf(const std::string& path)
{
    // rfind('/') gives npos when there is no slash, and npos + 1 wraps to 0, so the whole path is
    // the name. "Out/Data.XLSX" gives ".xlsx", "out.d/data" gives "", and a hidden ".xlsx" gives
    // ".xlsx".
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : asciiLower(name.substr(dot));
}

// -o for a workbook: what is wrong with it, or empty.
std::string checkWorkbookOutput(const OutputOptions& output, bool annotate, AnnotatedLayout& annotated)
{
    // The checks run in order: another spreadsheet extension is refused with a .xlsx name to use
    // instead, any other extension passes as a text file, and .xlsx needs --annotate and no
    // text-only options. annotated.workbook is set only when every check passes.
    const std::string& file = *output.file;
    const std::string extension = extensionOf(file);
    if (extension == ".ods" || extension == ".xls" || extension == ".xlsm" || extension == ".xlsb" ||
        extension == ".fods")
        return "-o " + file + ": cnp writes workbooks as .xlsx, which LibreOffice opens as well: name it " +
               file.substr(0, file.size() - extension.size()) + ".xlsx";
    if (extension != ".xlsx")
        return "";
    if (!annotate)
        return "-o " + file + ": a workbook is written by --annotate; verdicts go to a text file";
    if (output.delimiter)
        return "--output-delimiter: not for a workbook (-o " + file + ")";
    if (output.byteOrderMark)
        return "--bom: not for a workbook (-o " + file + ")";
    annotated.workbook = file;
    return "";
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    // Device and inode together identify the file, so one reached through another spelling or a
    // link still matches.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a file starts as a workbook does (a zip or an OLE file).
bool fileStartsAsWorkbook(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened is simply not taken for a workbook here.
    if (fd < 0)
        return false;
    char start[workbookSignatureSize];
    const ssize_t got = read(fd, start, sizeof start);
    close(fd);
    // At most workbookSignatureSize bytes are read; a shorter file is judged on what was read, and
    // an empty one is not a workbook.
    return got > 0 && startsAsWorkbook(std::string_view(start, static_cast<std::size_t>(got)));
}

// -o beside the inputs: none of them, and a workbook for a workbook's
// annotation.
std::string checkOutputBesideInputs(const std::vector<std::string>& inputs, const OutputOptions& output,
                                    bool annotate)
{
    struct stat written {};
    // When -o does not exist yet, exists is false and no input can be the same file.
    const bool exists = output.file && stat(output.file->c_str(), &written) == 0;
    for (const std::string& input : inputs) {
        struct stat read {};
        // Standard input and paths that stat cannot reach are passed over here.
        if (input == "-" || stat(input.c_str(), &read) != 0)
            continue;
        if (exists && sameFile(read, written))
            return "-o " + *output.file + ": it is an input as well, which it would overwrite";
        // The workbook test runs only for --annotate without -o, and only on regular files, so a
        // pipe or device given as input is not read here and its bytes are not used up.
        if (annotate && !output.file && S_ISREG(read.st_mode) && fileStartsAsWorkbook(input))
            return "--annotate on a workbook (" + input + ") writes a workbook: name it with -o FILE.xlsx";
    }
    return "";
}

}  // namespace

OutputFile::OutputFile(const OutputOptions& output, const AnnotatedLayout& annotated, Streams& streams)
{
    if (!output.file)
        return;
    // A workbook is written whole at the end; that it can be is known now,
    // before the inputs are read.
    const bool workbook = !annotated.workbook.empty();
    // No O_TRUNC for a workbook: it is opened only to learn now that it can be written, and
    // opening it this way does not empty an existing file.
    fd = open(output.file->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (workbook ? 0 : O_TRUNC), 0666);
    if (fd < 0) {
        // The error is kept in failure rather than returned, so the caller must check it.
        failure = "-o " + *output.file + ": " + std::strerror(errno);
    } else if (workbook) {
        // fd is set to -1 so the destructor does not close the descriptor a second time.
        close(fd);
        fd = -1;
    } else {
        // The stream writes to fd, which this object still owns and closes in its destructor, so
        // the object must outlive every write to that stream.
        streams.output = fd;
    }
}

OutputFile::~OutputFile()
{
    if (fd >= 0)
        close(fd);
}

std::string checkOutputOptions(const OutputOptions& output, Format format, bool annotate,
                               bool fileKey, RecordLayout& records, AnnotatedLayout& annotated)
{
    const bool delimited = format == Format::csv || annotate;
    // The delimiter's name is checked before whether it fits the format, so a bad name is reported
    // even without --format csv.
    if (output.delimiter) {
        const std::optional<char> named = delimiterNamed(*output.delimiter);
        if (!named)
            return "--output-delimiter " + *output.delimiter + ": expected , or ; or tab or |";
        if (!delimited)
            return "--output-delimiter: only with --format csv or --annotate";
        // Both layouts take the delimiter: csv verdicts and annotated records.
        records.delimiter = *named;
        annotated.delimiter = *named;
    }
    if (output.byteOrderMark && !delimited)
        return "--bom: only with --format csv or --annotate";
    if (output.file) {
        const std::string error = checkWorkbookOutput(output, annotate, annotated);
        if (!error.empty())
            return error;
    }
    // fileKey comes from the caller (several inputs) and makes both layouts carry the file's name.
    records.fileKey = fileKey;
    annotated.fileColumn = fileKey;
    annotated.byteOrderMark = output.byteOrderMark;
    return "";
}

void writeCsvStart(Output& out, const OutputOptions& output, Format format, const RecordLayout& layout)
{
    // The three bytes are U+FEFF in UTF-8, written only for --format csv; --annotate carries its
    // own setting in annotated.byteOrderMark.
    if (format == Format::csv && output.byteOrderMark)
        out.write("\xEF\xBB\xBF");
    writeHeader(out, format, layout);
}

std::string checkSharedOptions(const JudgeOptions& options, ColumnChoice& choice, RecordLayout& records,
                               AnnotatedLayout& annotated)
{
    const ColumnOptions& columns = options.columns;
    const bool annotate = options.annotate;
    const std::string error = checkColumnOptions(columns, choice);
    if (!error.empty())
        return error;
    // With --column each argument is one file or "-", so more than one argument means several
    // inputs; otherwise severalInputs decides.
    const bool several = columns.column ? options.inputs.size() > 1 : severalInputs(options.inputs);
    const std::string outputError =
        checkOutputOptions(options.output, options.format, annotate, several, records, annotated);
    if (!outputError.empty())
        return outputError;
    if (annotate && !columns.column)
        return "--annotate: only with --column, to write the records of a delimited file back";
    if (annotate && options.format != Format::text)
        return "--annotate and --format: choose one (--annotate writes the records in their own format)";
    if (options.blankInvalid && !columns.column)
        return "--blank-invalid: only with --column, whose empty cells are blank; a line is judged as "
               "given";
    if (columns.sheet && !columns.column)
        return "--sheet: only with --column, to read a workbook's sheet";
    if (columns.sheet && columns.sheet->empty())
        return "--sheet: expected a sheet's name or its number, counted from 1";
    // An empty sheet means the first sheet; the empty --sheet "" was refused just above.
    choice.sheet = columns.sheet.value_or("");
    choice.wholeRows = annotate;
    // Rows are wanted as delimited text only when --annotate does not write a workbook.
    choice.rowsAsText = annotate && annotated.workbook.empty();
    // Checked last, as it is the only check that reads the file system.
    return checkOutputBesideInputs(options.inputs, options.output, annotate);
}

}  // namespace cli
