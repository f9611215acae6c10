// Any bytes as the input file of `cnp validate` and `cnp decode`, run through
// the commands themselves: the input is a memory file read as standard input
// and by its path, the output another memory file that is then checked
// against the lines of the input. The line splitter is also fed the same
// bytes in blocks of a size the input chooses, since the commands read whole
// blocks far larger than any input here. The same holds for the delimited
// reader and `cnp validate --column`, plain, with --compact, --annotate,
// --blank-invalid and --output-delimiter, and `cnp decode --column
// --annotate`.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "byte_order_mark.h"
#include "commands.h"
#include "delimited.h"
#include "escaping.h"
#include "input_start.h"
#include "lines.h"
#include "separators.h"
#include "utf16.h"
#include <cnp/validity.h>

namespace {

using Lines = std::vector<std::string>;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A text as text output writes it (messages escape more).
std::string shownInText(std::string_view text)
{
    std::string shown(cli::textBytesPerByte * text.size(), '\0');
    shown.resize(static_cast<std::size_t>(cli::writeTextEscaped(shown.data(), text) - shown.data()));
    return shown;
}

// A file in memory, reused from run to run.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : fd(memfd_create(name, MFD_CLOEXEC)) { require(fd >= 0); }

    void fill(std::string_view content)
    {
        clear();
        require(pwrite(fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size()));
    }

    void clear()
    {
        require(ftruncate(fd, 0) == 0);
        require(lseek(fd, 0, SEEK_SET) == 0);
    }

    std::string content() const
    {
        struct stat status {};
        require(fstat(fd, &status) == 0);
        std::string text(static_cast<std::size_t>(status.st_size), '\0');
        require(pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()));
        return text;
    }

    std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }
    int descriptor() const { return fd; }

private:
    int fd;
};

MemoryFile& inputFile()
{
    static MemoryFile file("cnp-input");
    return file;
}

MemoryFile& outputFile()
{
    static MemoryFile file("cnp-output");
    return file;
}

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.size() >= at + prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

// The lines put back together give the input again: each is followed by LF,
// CRLF or, for the last one only, the end of the input; no line holds an LF,
// and none that a lone LF ends keeps the CR of what was a CRLF.
void requireReassembles(std::string_view input, const Lines& lines)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        require(line.find('\n') == std::string::npos);
        require(startsWith(input, at, line));
        at += line.size();
        if (at == input.size()) {
            require(i + 1 == lines.size() && !line.empty());
            return;
        }
        if (input[at] == '\n')
            require(line.empty() || line.back() != '\r');
        else
            require(startsWith(input, at++, "\r\n"));
        ++at;
    }
    require(at == input.size());
}

Lines linesInBlocks(std::string_view input, std::size_t blockSize)
{
    Lines lines;
    const cli::LineHandler collect = [&lines](std::string_view line) { lines.emplace_back(line); };
    cli::LineSplitter splitter(collect);
    for (std::size_t start = 0; start < input.size(); start += blockSize)
        splitter.feed(input.substr(start, blockSize));
    splitter.finish();
    return lines;
}

int expectedStatus(const Lines& lines)
{
    for (const std::string& line : lines)
        if (!cnp::isValid(line))
            return cli::someInvalid;
    return cli::allValid;
}

struct Run {
    int status;
    std::string out;
    std::string errors;
};

// A file whose first line looks like a table's header gets one hint on
// standard error, whatever else the run writes there, and so does one
// whose first block looks like UTF-16 without a byte-order mark or has
// lines that end with a CR alone; the checks here are of the rest.
std::string withoutHints(const std::string& errors)
{
    std::string rest;
    std::size_t at = 0;
    while (at < errors.size()) {
        std::size_t end = errors.find('\n', at);
        end = end == std::string::npos ? errors.size() : end + 1;
        const std::string_view line(errors.data() + at, end - at);
        const bool hint = line.find(": this looks like a table; use --column ") != std::string_view::npos ||
                          line.find(": this looks like UTF-16 without a byte-order mark") != std::string_view::npos ||
                          line.find(": its lines end with a CR alone") != std::string_view::npos;
        if (!hint)
            rest += line;
        at = end;
    }
    return rest;
}

template <typename Command, typename Options>
Run runWithErrors(Command command, const Options& options)
{
    // Kept from run to run: a stream costs more to build than a short run.
    static std::ostringstream errors;
    errors.str("");
    outputFile().clear();
    const cli::Streams streams{inputFile().descriptor(), outputFile().descriptor(), &errors, -1};
    require(lseek(inputFile().descriptor(), 0, SEEK_SET) == 0);
    const int status = command(options, streams);
    return {status, outputFile().content(), withoutHints(errors.str())};
}

template <typename Command, typename Options>
Run run(Command command, const Options& options)
{
    Run result = runWithErrors(command, options);
    require(result.errors.empty());
    return result;
}

std::string summaryOf(const Lines& lines)
{
    std::size_t valid = 0;
    for (const std::string& line : lines)
        valid += cnp::isValid(line);
    return std::to_string(lines.size()) + " checked, " + std::to_string(valid) + " valid, " +
           std::to_string(lines.size() - valid) + " invalid\n";
}

// The summary's first line, then "  COUNT FAULT" for each fault the lines
// break, counts aligned, the most frequent first, each as cnp::check counts it.
void checkSummary(const std::string& summary, const Lines& lines)
{
    const std::string first = summaryOf(lines);
    require(summary.compare(0, first.size(), first) == 0);
    constexpr std::pair<const char*, cnp::Fault> names[] = {
        {"length", cnp::Fault::length}, {"non_digit", cnp::Fault::nonDigit},
        {"first_digit_zero", cnp::Fault::firstDigitZero}, {"month", cnp::Fault::month},
        {"day", cnp::Fault::day}, {"control_digit", cnp::Fault::controlDigit},
    };
    std::istringstream rest(summary.substr(first.size()));
    std::size_t faultsNamed = 0;
    std::size_t previous = lines.size() + 1;
    for (std::string line; std::getline(rest, line);) {
        std::istringstream words(line);
        std::size_t count = 0;
        std::string name;
        require(static_cast<bool>(words >> count >> name) && count > 0 && count <= previous);
        previous = count;
        std::size_t expected = 0;
        bool known = false;
        for (const auto& [faultName, fault] : names) {
            if (name != faultName)
                continue;
            known = true;
            for (const std::string& text : lines)
                expected += cnp::check(text).fault == fault;
        }
        require(known && count == expected);
        ++faultsNamed;
    }
    std::size_t faultsSeen = 0;
    for (const auto& [faultName, fault] : names) {
        bool seen = false;
        for (const std::string& text : lines)
            seen = seen || cnp::check(text).fault == fault;
        faultsSeen += seen;
    }
    require(faultsNamed == faultsSeen);
}

// Every line once, in order: the line, then its verdict; a reason only with
// "invalid", and it is never empty.
void checkVerdicts(const std::string& out, const Lines& lines)
{
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::string shown = shownInText(line);
        require(shown.find_first_of("\t\r\n\x1b") == std::string::npos);
        require(startsWith(out, at, shown));
        at += shown.size();
        if (cnp::isValid(line)) {
            require(startsWith(out, at, "\tvalid\n"));
            at += 7;
            continue;
        }
        require(startsWith(out, at, "\tinvalid\t"));
        at += 9;
        const std::size_t end = out.find('\n', at);
        require(end != std::string::npos && end > at);
        require(out.find('\t', at) > end);
        at = end + 1;
    }
    require(at == out.size());
}

void checkValidate(const Lines& lines, int variant)
{
    cli::ValidateOptions options;
    if (variant == 1) {
        options.inputs = {inputFile().path()};
        options.summary = true;
    } else if (variant == 2) {
        options.inputs = {"-"};
        options.quiet = true;
    }
    const Run validate = runWithErrors(cli::runValidate, options);
    require(validate.status == expectedStatus(lines));
    if (options.quiet)
        require(validate.out.empty());
    else
        checkVerdicts(validate.out, lines);
    // The summary goes to standard error beside the verdicts.
    if (options.summary)
        checkSummary(validate.errors, lines);
    else
        require(validate.errors.empty());
}

// Bytes that JSON writes as they are, without an escape.
bool isPlainJson(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80 ||
            c == '"' || c == '\\')
            return false;
    return true;
}

// Each line a JSON text that starts with its line number; its verdict is
// the domain's, with a reason exactly when invalid. A quote inside a JSON
// string is escaped, so the first `","valid":` is the one after the "cnp"
// field.
void checkJson(const std::string& out, const Lines& lines)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t end = out.find('\n', at);
        require(end != std::string::npos);
        const std::string record = out.substr(at, end - at);
        require(nlohmann::json::accept(record));
        const std::string start = "{\"line\":" + std::to_string(i + 1) + ",\"cnp\":\"";
        require(startsWith(record, 0, start));
        if (isPlainJson(line))
            require(startsWith(record, start.size(), line + "\",\"valid\":"));
        const std::size_t verdict = record.find("\",\"valid\":");
        require(verdict != std::string::npos);
        const std::string_view expected =
            cnp::isValid(line) ? "true,\"reason\":null," : "false,\"reason\":\"";
        require(startsWith(record, verdict + 10, expected));
        at = end + 1;
    }
    require(at == out.size());
}

// Cuts CSV text into records of fields, quotes (RFC 4180) undone.
std::vector<std::vector<std::string>> csvRecords(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                fields.back() += text[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            records.push_back(fields);
            fields.assign(1, "");
        } else {
            fields.back() += c;
        }
    }
    require(!quoted && fields == std::vector<std::string>(1));
    return records;
}

void checkCsv(const std::string& out, const Lines& lines)
{
    const auto records = csvRecords(out);
    require(records.size() == lines.size() + 1);
    const std::size_t columns = records[0].size();
    require(columns == 16 && records[0][0] == "line" && records[0][1] == "cnp");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& fields = records[i + 1];
        require(fields.size() == columns);
        require(fields[0] == std::to_string(i + 1));
        require(fields[1] == lines[i]);
        require(fields[2] == (cnp::isValid(lines[i]) ? "true" : "false"));
    }
}

bool thirteenDigits(const std::string& text)
{
    return text.size() == 13 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Seven lines a report of 13 digits, three for any other text, a blank line
// between reports; the first names the text as given, the last but an
// invalid CNP's reason line gives the verdict.
void checkReports(const std::string& out, const Lines& lines)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            require(startsWith(out, at, "\n"));
            ++at;
        }
        const std::string shown = shownInText(lines[i]);
        require(startsWith(out, at, "CNP: " + shown + "\n"));
        at += 6 + shown.size();
        const int lastLine = thirteenDigits(lines[i]) ? 7 : 3;
        for (int line = 2; line < lastLine; ++line) {
            at = out.find('\n', at);
            require(at != std::string::npos);
            ++at;
        }
        const std::size_t end = out.find('\n', at);
        require(end != std::string::npos);
        const std::string verdict = cnp::isValid(lines[i]) ? " (CNP VALID)" : " (CNP INVALID)";
        require(end >= verdict.size() && out.compare(end - verdict.size(), verdict.size(), verdict) == 0);
        at = end + 1;
        if (thirteenDigits(lines[i]) && !cnp::isValid(lines[i])) {
            require(startsWith(out, at, "Motiv: "));
            at = out.find('\n', at);
            require(at != std::string::npos);
            ++at;
        }
    }
    require(at == out.size());
}

void checkDecode(const Lines& lines, cli::Format format, bool byPath)
{
    cli::DecodeOptions options;
    options.format = format;
    if (byPath)
        options.inputs = {inputFile().path()};
    const Run decode = run(cli::runDecode, options);
    require(decode.status == expectedStatus(lines));
    switch (format) {
    case cli::Format::json:
        checkJson(decode.out, lines);
        break;
    case cli::Format::csv:
        checkCsv(decode.out, lines);
        break;
    case cli::Format::text:
        checkReports(decode.out, lines);
        break;
    }
}

// One run of a command a call, so that each input is cheap: validate plain,
// by path with a summary, or quiet; decode in each format, from standard
// input or by path.
void checkCommand(const Lines& lines, unsigned choice)
{
    if (choice % 2 == 0) {
        checkValidate(lines, static_cast<int>(choice / 2 % 3));
        return;
    }
    constexpr cli::Format formats[] = {cli::Format::text, cli::Format::json, cli::Format::csv};
    checkDecode(lines, formats[choice / 2 % 3], choice / 6 % 2 == 1);
}

// Delimited records, as the reader hands them on.
struct Record {
    std::string bytes;
    bool crlf;
    bool unclosedQuote;

    bool operator==(const Record& other) const
    {
        return bytes == other.bytes && crlf == other.crlf && unclosedQuote == other.unclosedQuote;
    }
};
using Records = std::vector<Record>;

struct CollectRecords {
    Records records;
    std::uint64_t lastRow = 0;
    void operator()(const cli::DelimitedRecord& record)
    {
        require(record.row == ++lastRow);
        records.push_back({std::string(record.bytes), record.crlf, record.unclosedQuote});
    }
};

// The records of an input as the commands read it, a byte-order mark at its
// start skipped.
Records recordsInBlocks(std::string_view input, char delimiter, std::size_t blockSize)
{
    CollectRecords collect;
    cli::BasicRecordSplitter<CollectRecords> splitter(delimiter, collect);
    cli::WithoutByteOrderMark<cli::BasicRecordSplitter<CollectRecords>> reader(splitter);
    for (std::size_t start = 0; start < input.size(); start += blockSize)
        reader.feed(input.substr(start, blockSize));
    reader.finish();
    return collect.records;
}

// The records of the program's output, every byte of it.
Records recordsOf(std::string_view output, char delimiter)
{
    CollectRecords collect;
    cli::BasicRecordSplitter<CollectRecords> splitter(delimiter, collect);
    splitter.feed(output);
    splitter.finish();
    return collect.records;
}

std::string_view withoutByteOrderMark(std::string_view input)
{
    if (input.substr(0, 3) == cli::byteOrderMark)
        input.remove_prefix(3);
    return input;
}

// The records with their line ends give the input again; a record whose
// quote never closed stands for its first line only, and the records after
// it are read from the next line on.
void requireRecordsReassemble(std::string_view input, const Records& records)
{
    input = withoutByteOrderMark(input);
    std::size_t at = 0;
    for (const Record& record : records) {
        require(startsWith(input, at, record.bytes));
        at += record.bytes.size();
        if (record.unclosedQuote)
            require(record.bytes.find('\n') == std::string::npos);
        if (at == input.size()) {
            require(!record.crlf);
            continue;
        }
        if (record.crlf) {
            require(startsWith(input, at, "\r"));
            ++at;
            if (at == input.size())
                continue;
        }
        require(input[at++] == '\n');
    }
    require(at == input.size());
}

// Quoting the fields again with the program's own CSV quoting and reading
// them back gives the same fields. A record of one empty field is written
// "" (as Python's csv writes it), since nothing at all is an empty record.
void requireQuotingRoundTrips(const Records& records, char delimiter)
{
    for (const Record& record : records) {
        const std::vector<std::string> fields = cli::fieldsOf(record.bytes, delimiter);
        if (fields.empty())
            continue;
        std::string quoted;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                quoted += delimiter;
            cli::appendCsvField(quoted, fields[i], delimiter);
        }
        if (quoted.empty())
            quoted = "\"\"";
        require(cli::fieldsOf(quoted, delimiter) == fields);
    }
}

// What happens to each record under --column: judged (its field), a fault,
// or nothing (an empty line).
enum class Fate { judged, fault, blank };

Fate fateOf(const Record& record, char delimiter, std::size_t column, std::string& field)
{
    if (record.unclosedQuote)
        return Fate::fault;
    if (record.bytes.empty())
        return Fate::blank;
    const std::vector<std::string> fields = cli::fieldsOf(record.bytes, delimiter);
    if (fields.size() <= column)
        return Fate::fault;
    field = fields[column];
    return Fate::judged;
}

// A field of separators only is blank, unless --blank-invalid.
bool isBlankField(const std::string& field, bool blankInvalid)
{
    return !blankInvalid && cli::compacted(field).empty();
}

// validate --column N --no-header: each verdict after its row, in order;
// a blank field is neither valid nor invalid; a fault is reported and makes
// the status 2.
void checkColumnVerdicts(const Run& validate, const Records& records, char delimiter,
                         std::size_t column, bool compact, bool blankInvalid)
{
    std::size_t at = 0;
    bool faulty = false;
    bool invalid = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string field;
        const Fate fate = fateOf(records[i], delimiter, column, field);
        faulty |= fate == Fate::fault;
        if (fate != Fate::judged)
            continue;
        const bool blank = isBlankField(field, blankInvalid);
        if (compact)
            field = cli::compacted(field);
        const std::string start = std::to_string(i + 1) + "\t" + shownInText(field);
        require(startsWith(validate.out, at, start));
        at += start.size();
        if (blank) {
            require(startsWith(validate.out, at, "\tblank\n"));
            at += 7;
            continue;
        }
        if (cnp::isValid(field)) {
            require(startsWith(validate.out, at, "\tvalid\n"));
            at += 7;
            continue;
        }
        invalid = true;
        require(startsWith(validate.out, at, "\tinvalid\t"));
        at = validate.out.find('\n', at);
        require(at != std::string::npos);
        ++at;
    }
    require(at == validate.out.size());
    require(faulty == !validate.errors.empty());
    require(validate.status == (faulty ? cli::failed : invalid ? cli::someInvalid : cli::allValid));
}

// validate or decode --column N --no-header --annotate: the input's
// byte-order mark when it had one, then the records again, each after its
// new fields (a verdict and a reason first) and ending in its own bytes, an
// unclosed quote closed.
void checkAnnotated(const Run& annotated, std::string_view input, const Records& records, char delimiter,
                    std::size_t column, std::size_t newFields)
{
    const std::string_view out = withoutByteOrderMark(annotated.out);
    require((out.size() < annotated.out.size()) == (withoutByteOrderMark(input).size() < input.size()));
    const Records written = recordsOf(out, delimiter);
    require(written.size() == records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string field;
        const Fate fate = fateOf(records[i], delimiter, column, field);
        require(!written[i].unclosedQuote);
        if (fate == Fate::blank) {
            require(written[i].bytes.empty());
            continue;
        }
        const std::string original = records[i].bytes + (records[i].unclosedQuote ? "\"" : "");
        require(written[i].bytes.size() > original.size());
        require(written[i].bytes.compare(written[i].bytes.size() - original.size(), original.size(),
                                         original) == 0);
        const std::vector<std::string> fields = cli::fieldsOf(written[i].bytes, delimiter);
        require(fields.size() >= newFields);
        const std::string& verdict = fields[0];
        const std::string& reason = fields[1];
        if (fate == Fate::fault) {
            require(verdict.empty() && !reason.empty());
        } else if (isBlankField(field, false)) {
            require(verdict.empty() && reason == "blank");
        } else if (cnp::isValid(field)) {
            require(verdict == "true" && reason.empty());
        } else {
            require(verdict == "false" && !reason.empty());
        }
    }
}

// validate --annotate --output-delimiter, another delimiter than the
// input's: each record written again field by field reads back as the
// verdict, the reason and the record's own fields.
void checkRewritten(const Run& annotated, const Records& records, char delimiter, char output)
{
    const Records written = recordsOf(withoutByteOrderMark(annotated.out), output);
    require(written.size() == records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        require(!written[i].unclosedQuote);
        if (records[i].bytes.empty()) {
            require(written[i].bytes.empty());
            continue;
        }
        const std::vector<std::string> own = cli::fieldsOf(records[i].bytes, delimiter);
        const std::vector<std::string> fields = cli::fieldsOf(written[i].bytes, output);
        require(fields.size() == own.size() + 2);
        require(std::equal(own.begin(), own.end(), fields.begin() + 2));
    }
}

// The reader on its own (blocks of any size, the input given back, quoting
// round trips), then validate --column on the same bytes, every third byte
// of the choice picking the delimiter, the column and the variant.
void checkDelimited(std::string_view input, std::size_t blockSize, unsigned choice)
{
    constexpr char delimiters[] = {',', ';', '\t'};
    const char delimiter = delimiters[choice % 3];
    const std::size_t column = choice / 3 % 3;
    const Records records = recordsInBlocks(input, delimiter, blockSize);
    require(records == recordsInBlocks(input, delimiter, input.size() + 1));
    requireRecordsReassemble(input, records);
    requireQuotingRoundTrips(records, delimiter);

    cli::ValidateOptions options;
    options.columns.column = std::to_string(column + 1);
    options.columns.delimiter = std::string(1, delimiter);
    options.columns.noHeader = true;
    const unsigned variant = choice / 9 % 6;
    if (variant == 4) {
        cli::DecodeOptions decode;
        decode.columns = options.columns;
        decode.annotate = true;
        checkAnnotated(runWithErrors(cli::runDecode, decode), input, records, delimiter, column, 7);
        return;
    }
    options.compact = variant == 1;
    options.annotate = variant == 2 || variant == 5;
    options.blankInvalid = variant == 3;
    const char output = delimiters[(choice + 1) % 3];
    if (variant == 5)
        options.output.delimiter = std::string(1, output);
    const Run validate = runWithErrors(cli::runValidate, options);
    if (!options.annotate)
        checkColumnVerdicts(validate, records, delimiter, column, options.compact, options.blankInvalid);
    else if (variant == 5)
        checkRewritten(validate, records, delimiter, output);
    else
        checkAnnotated(validate, input, records, delimiter, column, 2);
}

}  // namespace

// The first byte chooses the block size for the splitter, the second the
// command (from 128 on: the delimited reader and validate --column); the
// rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t blockSize = 1 + data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    inputFile().fill(input);
    // A spreadsheet's own file (zip, OLE) is refused before it is read.
    if (cli::startsAsWorkbook(input)) {
        cli::ValidateOptions options;
        options.inputs = {inputFile().path()};
        const Run validate = runWithErrors(cli::runValidate, options);
        require(validate.status == cli::failed && validate.out.empty() && !validate.errors.empty());
        return 0;
    }
    // UTF-16 (a byte-order mark FF FE or FE FF) is read converted to UTF-8,
    // each broken unit as U+FFFD: always read, never a failure.
    if (cli::utf16OrderOf(input)) {
        cli::ValidateOptions options;
        options.inputs = {inputFile().path()};
        require(runWithErrors(cli::runValidate, options).status != cli::failed);
        return 0;
    }
    if (data[1] >= 128) {
        checkDelimited(input, blockSize, data[1] - 128u);
        return 0;
    }
    const Lines lines = linesInBlocks(withoutByteOrderMark(input), blockSize);
    requireReassembles(withoutByteOrderMark(input), lines);
    checkCommand(lines, data[1]);
    return 0;
}
