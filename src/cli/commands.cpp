/*
 * Runs the four commands once their options are parsed. Validate and decode read texts from
 * arguments, files or standard input: either whole lines through forEachNumberedText, or one
 * column of delimited records through forEachField with ColumnVerdicts or ColumnRecords as the
 * handler. Each text is judged with cnp::check and written through Output. Generate checks its
 * constraints, builds a cnp::Generator and writes CNPs, and counties lists cnp::countyTable. A run
 * that gets past its option checks ends in finish, and the Progress it draws from its counter is
 * erased before any summary.
 */
#include "commands.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>

#include <unistd.h>

#include <cnp/compact.h>
#include <cnp/tables.h>
#include <cnp/validity.h>

#include "escaping.h"
#include "generate.h"
#include "inputs.h"
#include "output.h"
#include "reasons.h"
#include "verdict.h"

namespace cli {
namespace {

// A failed write to standard output is an error of the run, not silence.
int finish(Output& out, int status, std::ostream& errors = std::cerr)
{
    // The flush returns an errno value, 0 when everything buffered was written; any other value
    // replaces the status, even someInvalid, with failed.
    const int error = out.flush();
    if (error == 0)
        return status;
    errors << "cnp: standard output: " << std::strerror(error) << '\n';
    return failed;
}

// A read failure outranks invalid CNPs: with allRead false the status is failed even when 3 were
// invalid; otherwise 1 or more invalid gives someInvalid and 0 gives allValid.
int statusOf(bool allRead, std::uint64_t invalid)
{
    if (!allRead)
        return failed;
    return invalid > 0 ? someInvalid : allValid;
}

// Every text with its line number in its input, counted from 1; a CNP given
// as an argument has none.
template <typename Handler>
bool forEachNumberedText(const std::vector<std::string>& arguments, int standardInput,
                         Handler& onText, std::ostream& errors, Progress& progress)
{
    std::uint64_t line = 0;
    auto numbered = [&](std::string_view text) { onText(text, ++line); };
    if (arguments.empty())
        return forEachText(arguments, standardInput, numbered, errors, &progress);
    bool allRead = true;
    for (const std::string& argument : arguments) {
        // The count restarts at each file argument: a.txt of 3 lines then b.txt numbers 1, 2, 3,
        // then 1 again.
        line = 0;
        // A CNP written on the command line goes straight to the handler with noLine and leaves
        // the counter alone.
        if (kindOf(argument) == InputKind::text)
            onText(std::string_view(argument), noLine);
        else
            allRead = forEachText({argument}, standardInput, numbered, errors, &progress) && allRead;
    }
    return allRead;
}


// "ROW<TAB>" before a verdict of validate --column.
void writeRow(Output& out, std::uint64_t row)
{
    // A uint64 has at most 20 decimal digits, so the 23 bytes given to to_chars always suffice and
    // the 24th holds the tab; row 42 commits 3 bytes.
    char* const start = out.reserve(24);
    char* const end = std::to_chars(start, start + 23, row).ptr;
    *end = '\t';
    out.commit(static_cast<std::size_t>(end + 1 - start));
}

// What validate --column writes: each verdict after its row, or with
// --annotate the records as they were read, each with its verdict in two
// columns appended.
class ColumnVerdicts {
public:
    // checked and invalid are runValidate's own counters, so the Progress built on checked and the
    // summary see each field as soon as it is judged.
    ColumnVerdicts(Output& output, const ValidateOptions& options, std::uint64_t& checkedCount,
                   std::uint64_t& invalidCount)
        : out(output), format(options.format), quiet(options.quiet), annotate(options.annotate),
          compact(options.compact), checked(checkedCount), invalid(invalidCount)
    {
    }

    // The header's field count becomes the width that annotated rows are padded to; with
    // --annotate the header is written back with cnp_valid and cnp_reason appended.
    void header(const DelimitedRecord& record, char delimiter, std::size_t fields)
    {
        width = fields;
        if (annotate)
            writeAnnotated(record, delimiter, fields, "cnp_valid", "cnp_reason");
    }

    void field(const DelimitedRecord& record, std::string_view text, char delimiter)
    {
        // The compacted copy lives in a member so that `judged` stays valid through the check and
        // the write; the next field overwrites it.
        const std::string_view judged = compact ? (compacted = cnp::compact(text)) : text;
        const cnp::Check check = cnp::check(judged);
        ++checked;
        invalid += !check.valid();
        if (annotate) {
            // The record's own field count is passed, not the header's, so that writeAnnotated can
            // pad a short record up to the width.
            writeAnnotated(record, delimiter, fieldCount(record.bytes, delimiter),
                           check.valid() ? "true" : "false", reasonFor(check, judged));
        } else if (!quiet) {
            // Only text verdicts get the row and a tab in front; for every format the row also
            // goes into the record given to writeRecord.
            if (format == Format::text)
                writeRow(out, record.row);
            writeRecord(out, recordOf(judged, check, record.row), format, TextForm::verdict);
        }
    }

    // A record without a verdict keeps its row in the annotated output, its
    // reason in place of one.
    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        // Without --annotate a record that could not be judged writes nothing; in the annotated
        // row its valid column is left empty.
        if (annotate)
            writeAnnotated(record, delimiter, fieldCount(record.bytes, delimiter), "", reason);
    }

    void blank(const DelimitedRecord& record)
    {
        // A blank record comes back as an empty line with its own ending, with no appended
        // columns.
        if (annotate)
            out.write(lineEnd(record));
    }

private:
    static std::string_view lineEnd(const DelimitedRecord& record)
    {
        // Each line keeps the ending of the record it came from, so a CRLF file stays CRLF.
        return record.crlf ? "\r\n" : "\n";
    }

    // The appended columns line up under the header's even when a record
    // is short of fields: it gets the empty fields it lacks. Without a
    // header the first record sets the width.
    void writeAnnotated(const DelimitedRecord& record, char delimiter, std::size_t fields,
                        std::string_view valid, std::string_view reason)
    {
        // width stays 0 only until a header, or else the first annotated record, sets it.
        if (width == 0)
            width = fields;
        // One buffer serves every record; assign drops the previous line.
        line.assign(record.bytes);
        // With width 4, a record "a,b" becomes "a,b,," before its two columns are added; a record
        // longer than the width is left as it is.
        if (fields < width)
            line.append(width - fields, delimiter);
        line += delimiter;
        line += valid;
        line += delimiter;
        appendCsvField(line, reason, delimiter);
        line += lineEnd(record);
        out.write(line);
    }

    Output& out;
    Format format;
    bool quiet;
    bool annotate;
    bool compact;
    std::uint64_t& checked;
    std::uint64_t& invalid;
    std::size_t width = 0;
    std::string line;
    std::string compacted;
};

// The options that only make sense together: a message, or empty.
std::string checkValidateOptions(const ValidateOptions& options, ColumnChoice& choice)
{
    // Errors in the column options are reported before the --annotate conflicts, and among those
    // only the first that applies is reported.
    const std::string error = checkColumnOptions(options.columns, choice);
    if (!error.empty())
        return error;
    if (options.annotate && !options.columns.column)
        return "--annotate: only with --column, to write the records of a delimited file back";
    if (options.annotate && options.quiet)
        return "--annotate and --quiet: choose one (--annotate writes every record)";
    if (options.annotate && options.format != Format::text)
        return "--annotate and --format: choose one (--annotate writes the records in their own format)";
    return "";
}

int usageError(const std::string& message, const Streams& streams)
{
    *streams.errors << "cnp: " << message << '\n';
    return failed;
}

}  // namespace

int runValidate(const ValidateOptions& options, const Streams& streams)
{
    // The check fills `choice` with the column selection that forEachField uses later.
    ColumnChoice choice;
    const std::string usage = checkValidateOptions(options, choice);
    if (!usage.empty())
        return usageError(usage, streams);
    Output out(streams.output);
    std::uint64_t checked = 0;
    std::uint64_t invalid = 0;
    Progress progress(streams.terminal, checked);
    bool allRead = true;
    if (options.columns.column) {
        // With --annotate the file's own header is written back instead, and with --quiet no
        // header is written.
        if (!options.quiet && !options.annotate)
            writeHeader(out, options.format);
        ColumnVerdicts verdicts(out, options, checked, invalid);
        allRead = forEachField(options.inputs, streams.input, choice, verdicts, *streams.errors,
                               &progress);
    } else {
        const bool printVerdicts = !options.quiet;
        if (printVerdicts)
            writeHeader(out, options.format);
        // Both lambdas share this buffer, so a compacted text stays valid only until the next one.
        std::string compacted;
        auto judge = [&](std::string_view text, std::uint64_t line) {
            const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
            const cnp::Check check = cnp::check(judged);
            ++checked;
            invalid += !check.valid();
            if (printVerdicts)
                writeRecord(out, recordOf(judged, check, line), options.format, TextForm::verdict);
        };
        // Without verdicts to write, the verdict alone is judged.
        auto count = [&](std::string_view text, std::uint64_t) {
            ++checked;
            invalid += !cnp::detail::fastIsValid(options.compact ? (compacted = cnp::compact(text)) : text);
        };
        // forEachNumberedText is a template, so each lambda gets its own instantiation and the
        // choice is made once, not per text.
        allRead = printVerdicts
                      ? forEachNumberedText(options.inputs, streams.input, judge, *streams.errors, progress)
                      : forEachNumberedText(options.inputs, streams.input, count, *streams.errors, progress);
    }
    // The progress line is erased before the summary and the final flush, so neither is mixed with
    // it.
    progress.erase();
    // The summary joins the verdicts only when they are not written: a
    // stream of verdicts stays one row per text. On a terminal it comes
    // after the verdicts, which are written out first.
    if (options.summary) {
        // Every invalid text was counted as checked first, so the subtraction never goes below
        // zero: 10 checked with 3 invalid gives "10 checked, 7 valid, 3 invalid".
        const std::string counts = std::to_string(checked) + " checked, " +
                                   std::to_string(checked - invalid) + " valid, " +
                                   std::to_string(invalid) + " invalid\n";
        if (options.quiet) {
            out.write(counts);
        } else {
            out.flush();
            *streams.errors << counts;
        }
    }
    return finish(out, statusOf(allRead, invalid), *streams.errors);
}

namespace {

// What decode --column writes: each record as in line mode, with its row.
class ColumnRecords {
public:
    // `options` is held by reference, so the DecodeOptions must outlive the handler, as it does
    // within runDecode.
    ColumnRecords(Output& output, const DecodeOptions& decodeOptions, std::uint64_t& decodedCount,
                  std::uint64_t& invalidCount)
        : out(output), options(decodeOptions), decoded(decodedCount), invalid(invalidCount)
    {
    }

    // Decode writes nothing for the file's header, for records it cannot judge, or for blank
    // records.
    void header(const DelimitedRecord&, char, std::size_t) {}
    void fault(const DelimitedRecord&, std::string_view, char) {}
    void blank(const DelimitedRecord&) {}

    void field(const DelimitedRecord& record, std::string_view text, char)
    {
        const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
        if (options.format == Format::text) {
            // `decoded` counts across all inputs, so in text output a blank line separates each
            // report from the one before it, even across files.
            if (decoded > 0)
                out.put('\n');
            out.write("Rand: " + std::to_string(record.row) + "\n");
        }
        // The check stays in the record, and the invalid count is read from it rather than from a
        // second check.
        const Record decodedRecord = recordOf(judged, cnp::check(judged), record.row);
        writeRecord(out, decodedRecord, options.format, TextForm::report);
        ++decoded;
        invalid += !decodedRecord.check.valid();
    }

private:
    Output& out;
    const DecodeOptions& options;
    std::uint64_t& decoded;
    std::uint64_t& invalid;
    std::string compacted;
};

}  // namespace

int runDecode(const DecodeOptions& options, const Streams& streams)
{
    ColumnChoice choice;
    // Decode checks only the column options here; the --annotate conflicts belong to validate.
    const std::string usage = checkColumnOptions(options.columns, choice);
    if (!usage.empty())
        return usageError(usage, streams);
    Output out(streams.output);
    std::uint64_t decoded = 0;
    std::uint64_t invalid = 0;
    Progress progress(streams.terminal, decoded);
    // Unlike validate, decode writes the header in every case.
    writeHeader(out, options.format);
    bool allRead = true;
    if (options.columns.column) {
        ColumnRecords records(out, options, decoded, invalid);
        allRead = forEachField(options.inputs, streams.input, choice, records, *streams.errors,
                               &progress);
    } else {
        std::string compacted;
        auto decodeOne = [&](std::string_view text, std::uint64_t line) {
            const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
            if (options.format == Format::text && decoded > 0)
                out.put('\n');
            const Record record = recordOf(judged, cnp::check(judged), line);
            writeRecord(out, record, options.format, TextForm::report);
            ++decoded;
            invalid += !record.check.valid();
        };
        allRead = forEachNumberedText(options.inputs, streams.input, decodeOne, *streams.errors,
                                      progress);
    }
    progress.erase();
    return finish(out, statusOf(allRead, invalid), *streams.errors);
}

namespace {

// Checks every constraint and reports each bad one; true when all are good.
bool parseConstraints(const GenerateOptions& options, Constraints& constraints,
                      std::uint64_t& count, std::uint32_t& seed)
{
    // Errors are gathered rather than returned at the first one, so a single run reports every bad
    // option.
    std::vector<std::string> errors;
    errors.push_back(parseCount(options.count, count));
    if (options.sex)
        errors.push_back(parseSex(*options.sex, constraints));
    if (options.born)
        errors.push_back(parseBorn(*options.born, constraints));
    if (options.age)
        errors.push_back(parseAge(*options.age, constraints));
    if (options.today)
        errors.push_back(parseToday(*options.today, constraints));
    constraints.unique = options.unique;
    if (options.county)
        errors.push_back(parseCounty(*options.county, constraints));
    if (options.registryNumber)
        errors.push_back(parseRegistryNumber(*options.registryNumber, constraints));
    // The seed drawn from the clock and process is kept only when --seed is absent; otherwise
    // parseSeed replaces it.
    seed = cnp::seedFromClockAndProcess();
    if (options.seed)
        errors.push_back(parseSeed(*options.seed, seed));
    // The options are settled against each other only once each one has parsed on its own.
    if (std::all_of(errors.begin(), errors.end(), [](const std::string& error) { return error.empty(); }))
        errors.push_back(settleConstraints(constraints, count));
    bool good = true;
    for (const std::string& error : errors) {
        // An empty string means that option parsed; each non-empty one is printed as its own line.
        if (!error.empty()) {
            std::cerr << "cnp: " << error << '\n';
            good = false;
        }
    }
    return good;
}

void writeDigitsOnly(Output& out, cnp::Generator& generator, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i) {
        // Each CNP is written directly into the output buffer: cnp::length digits from the
        // generator, then a newline, with no copy in between.
        char* const line = out.reserve(cnp::length + 1);
        generator.next(line);
        line[cnp::length] = '\n';
        out.commit(cnp::length + 1);
    }
}

void writeRecords(Output& out, cnp::Generator& generator, std::uint64_t count, Format format)
{
    // `text` views this buffer, so each generator.next changes what the next record reads.
    char digits[cnp::length] = {};
    const std::string_view text(digits, cnp::length);
    writeHeader(out, format);
    for (std::uint64_t i = 0; i < count; ++i) {
        generator.next(digits);
        writeRecord(out, recordOf(text, cnp::check(text)), format, TextForm::report);
    }
}

}  // namespace

int runGenerate(const GenerateOptions& options)
{
    Constraints constraints;
    std::uint64_t count = 0;
    std::uint32_t seed = 0;
    if (!parseConstraints(options, constraints, count, seed))
        return failed;
    // --unique keeps a table that grows with -n; a count too large for the
    // memory the process may use is an error of the options, not a crash.
    std::optional<cnp::Generator> made;
    try {
        made.emplace(constraints, seed);
    } catch (const std::invalid_argument& refused) {
        std::cerr << "cnp: generate: " << refused.what() << '\n';
        return failed;
    } catch (const std::length_error& tooLarge) {
        std::cerr << "cnp: generate --unique -n " << count
                  << ": not enough memory to keep that many CNPs apart: " << tooLarge.what() << '\n';
        return failed;
    } catch (const std::bad_alloc&) {
        std::cerr << "cnp: generate --unique -n " << count
                  << ": not enough memory to keep that many CNPs apart\n";
        return failed;
    }
    cnp::Generator& generator = *made;
    // Generate always writes to standard output, with no Streams to redirect it.
    Output out(STDOUT_FILENO);
    if (options.format == Format::text)
        writeDigitsOnly(out, generator, count);
    else
        writeRecords(out, generator, count, options.format);
    // Every generated CNP is valid, so the status depends only on whether the writes succeeded.
    return finish(out, allValid);
}

int runCounties(Format format, const Streams& streams)
{
    Output out(streams.output);
    // Only CSV gets a header line.
    if (format == Format::csv)
        out.write("code,name\n");
    for (const cnp::County& county : cnp::countyTable) {
        const std::string code = std::to_string(county.code);
        const std::string_view name = county.name;
        if (format == Format::json)
            out.write("{\"code\":" + code + ",\"name\":\"" + std::string(name) + "\"}\n");
        else if (format == Format::csv)
            out.write(code + "," + std::string(name) + "\n");
        else
            out.write((county.code < 10 ? "0" : "") + code + "\t" + std::string(name) + "\n");
    }
    return finish(out, allValid, *streams.errors);
}

}  // namespace cli
