#include "commands.h"

#include <charconv>
#include <cstring>
#include <iostream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "compact.h"
#include "csvfield.h"
#include "generate.h"
#include "inputs.h"
#include "output.h"
#include "reasons.h"
#include "tables.h"
#include "validity.h"

namespace cli {
namespace {

// A failed write to standard output is an error of the run, not silence.
int finish(Output& out, int status, std::ostream& errors = std::cerr)
{
    const int error = out.flush();
    if (error == 0)
        return status;
    errors << "cnp: standard output: " << std::strerror(error) << '\n';
    return failed;
}

int statusOf(bool allRead, std::uint64_t invalid)
{
    if (!allRead)
        return failed;
    return invalid > 0 ? someInvalid : allValid;
}

// One line of validate's output, written straight into the output buffer:
// this runs once per input line.
void writeVerdict(Output& out, std::string_view text, const cnp::Check& check)
{
    constexpr std::string_view valid = "\tvalid\n";
    constexpr std::string_view invalid = "\tinvalid\t";
    constexpr std::size_t shortText = 4096;
    if (text.size() > shortText) {
        out.write(text);
        out.write(check.valid() ? valid : invalid);
        if (!check.valid())
            out.write(reasonFor(check, text) + "\n");
        return;
    }
    char* const line = out.reserve(shortText + invalid.size() + reasonCapacity + 1);
    char* next = line;
    std::memcpy(next, text.data(), text.size());
    next += text.size();
    if (check.valid()) {
        std::memcpy(next, valid.data(), valid.size());
        next += valid.size();
    } else {
        std::memcpy(next, invalid.data(), invalid.size());
        next += invalid.size();
        next += writeReason(check, text, next);
        *next++ = '\n';
    }
    out.commit(static_cast<std::size_t>(next - line));
}

// "ROW<TAB>" before a verdict of validate --column.
void writeRow(Output& out, std::uint64_t row)
{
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
    ColumnVerdicts(Output& output, const ValidateOptions& options, std::uint64_t& checkedCount,
                   std::uint64_t& invalidCount)
        : out(output), quiet(options.quiet), annotate(options.annotate), compact(options.compact),
          checked(checkedCount), invalid(invalidCount)
    {
    }

    void header(const DelimitedRecord& record, char delimiter, std::size_t fields)
    {
        width = fields;
        if (annotate)
            writeAnnotated(record, delimiter, fields, "cnp_valid", "cnp_reason");
    }

    void field(const DelimitedRecord& record, std::string_view text, char delimiter)
    {
        const std::string_view judged = compact ? compactText(text, compacted) : text;
        const cnp::Check check = cnp::check(judged);
        ++checked;
        invalid += !check.valid();
        if (annotate) {
            writeAnnotated(record, delimiter, fieldCount(record.bytes, delimiter),
                           check.valid() ? "true" : "false", reasonFor(check, judged));
        } else if (!quiet) {
            writeRow(out, record.row);
            writeVerdict(out, judged, check);
        }
    }

    // A record without a verdict keeps its row in the annotated output, its
    // reason in place of one.
    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        if (annotate)
            writeAnnotated(record, delimiter, fieldCount(record.bytes, delimiter), "", reason);
    }

    void blank(const DelimitedRecord& record)
    {
        if (annotate)
            out.write(lineEnd(record));
    }

private:
    static std::string_view lineEnd(const DelimitedRecord& record)
    {
        return record.crlf ? "\r\n" : "\n";
    }

    // The appended columns line up under the header's even when a record
    // is short of fields: it gets the empty fields it lacks. Without a
    // header the first record sets the width.
    void writeAnnotated(const DelimitedRecord& record, char delimiter, std::size_t fields,
                        std::string_view valid, std::string_view reason)
    {
        if (width == 0)
            width = fields;
        line.assign(record.bytes);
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
    const std::string error = checkColumnOptions(options.columns, choice);
    if (!error.empty())
        return error;
    if (options.annotate && !options.columns.column)
        return "--annotate: only with --column, to write the records of a delimited file back";
    if (options.annotate && options.quiet)
        return "--annotate and --quiet: choose one (--annotate writes every record)";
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
        ColumnVerdicts verdicts(out, options, checked, invalid);
        allRead = forEachField(options.inputs, streams.input, choice, verdicts, *streams.errors,
                               &progress);
    } else {
        const bool printVerdicts = !options.quiet;
        std::string compacted;
        auto judge = [&](std::string_view text) {
            const std::string_view judged = options.compact ? compactText(text, compacted) : text;
            const cnp::Check check = cnp::check(judged);
            ++checked;
            invalid += !check.valid();
            if (printVerdicts)
                writeVerdict(out, judged, check);
        };
        allRead = forEachText(options.inputs, streams.input, judge, *streams.errors, &progress);
    }
    progress.erase();
    if (options.summary)
        out.write(std::to_string(checked) + " checked, " + std::to_string(checked - invalid) +
                  " valid, " + std::to_string(invalid) + " invalid\n");
    return finish(out, statusOf(allRead, invalid), *streams.errors);
}

namespace {

// What decode --column writes: each record as in line mode, with its row.
class ColumnRecords {
public:
    ColumnRecords(Output& output, const DecodeOptions& decodeOptions, std::uint64_t& decodedCount,
                  std::uint64_t& invalidCount)
        : out(output), options(decodeOptions), decoded(decodedCount), invalid(invalidCount)
    {
    }

    void header(const DelimitedRecord&, char, std::size_t) {}
    void fault(const DelimitedRecord&, std::string_view, char) {}
    void blank(const DelimitedRecord&) {}

    void field(const DelimitedRecord& record, std::string_view text, char)
    {
        const std::string_view judged = options.compact ? compactText(text, compacted) : text;
        const std::string row = std::to_string(record.row);
        const std::string decodedText = formatRecord(decoder, judged, options.format);
        switch (options.format) {
        case Format::text:
            if (decoded > 0)
                out.put('\n');
            out.write("Rand: " + row + "\n" + decodedText);
            break;
        case Format::json:
            out.write("{\"row\":" + row + "," + decodedText.substr(1));
            break;
        case Format::csv:
            out.write(row + "," + decodedText);
            break;
        }
        ++decoded;
        invalid += !cnp::isValid(judged);
    }

private:
    Output& out;
    const DecodeOptions& options;
    std::uint64_t& decoded;
    std::uint64_t& invalid;
    readCNP decoder;
    std::string compacted;
};

}  // namespace

int runDecode(const DecodeOptions& options, const Streams& streams)
{
    ColumnChoice choice;
    const std::string usage = checkColumnOptions(options.columns, choice);
    if (!usage.empty())
        return usageError(usage, streams);
    Output out(streams.output);
    std::uint64_t decoded = 0;
    std::uint64_t invalid = 0;
    Progress progress(streams.terminal, decoded);
    bool allRead = true;
    if (options.columns.column) {
        if (options.format == Format::csv)
            out.write("row," + csvHeader());
        ColumnRecords records(out, options, decoded, invalid);
        allRead = forEachField(options.inputs, streams.input, choice, records, *streams.errors,
                               &progress);
    } else {
        readCNP decoder;
        std::string compacted;
        if (options.format == Format::csv)
            out.write(csvHeader());
        auto decodeOne = [&](std::string_view text) {
            const std::string_view judged = options.compact ? compactText(text, compacted) : text;
            if (options.format == Format::text && decoded > 0)
                out.put('\n');
            out.write(formatRecord(decoder, judged, options.format));
            ++decoded;
            invalid += !cnp::isValid(judged);
        };
        allRead = forEachText(options.inputs, streams.input, decodeOne, *streams.errors, &progress);
    }
    progress.erase();
    return finish(out, statusOf(allRead, invalid), *streams.errors);
}

namespace {

// Checks every constraint and reports each bad one; true when all are good.
bool parseConstraints(const GenerateOptions& options, Constraints& constraints,
                      std::uint64_t& count, std::uint32_t& seed)
{
    std::vector<std::string> errors;
    errors.push_back(parseCount(options.count, count));
    if (options.sex)
        errors.push_back(parseSex(*options.sex, constraints));
    if (options.born)
        errors.push_back(parseBorn(*options.born, constraints));
    if (options.county)
        errors.push_back(parseCounty(*options.county, constraints));
    if (options.registryNumber)
        errors.push_back(parseRegistryNumber(*options.registryNumber, constraints));
    seed = seedFromClockAndProcess();
    if (options.seed)
        errors.push_back(parseSeed(*options.seed, seed));
    bool good = true;
    for (const std::string& error : errors) {
        if (!error.empty()) {
            std::cerr << "cnp generate: " << error << '\n';
            good = false;
        }
    }
    return good;
}

void writeDigitsOnly(Output& out, Generator& generator, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i) {
        char* const line = out.reserve(cnp::length + 1);
        generator.next(line);
        line[cnp::length] = '\n';
        out.commit(cnp::length + 1);
    }
}

void writeRecords(Output& out, Generator& generator, std::uint64_t count, Format format)
{
    readCNP decoder;
    char digits[cnp::length];
    if (format == Format::csv)
        out.write(csvHeader());
    for (std::uint64_t i = 0; i < count; ++i) {
        generator.next(digits);
        const Record record = decodeRecord(decoder, std::string_view(digits, cnp::length));
        out.write(format == Format::csv ? csvRow(record) : jsonLine(record));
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
    Generator generator(constraints, seed);
    Output out(STDOUT_FILENO);
    if (options.format == Format::text)
        writeDigitsOnly(out, generator, count);
    else
        writeRecords(out, generator, count, options.format);
    return finish(out, allValid);
}

int runCounties(Format format)
{
    Output out(STDOUT_FILENO);
    for (const cnp::County& county : cnp::countyTable) {
        if (format == Format::json) {
            const nlohmann::ordered_json line{{"code", county.code}, {"name", county.name}};
            out.write(line.dump() + "\n");
            continue;
        }
        const char tens = static_cast<char>('0' + county.code / 10);
        const char units = static_cast<char>('0' + county.code % 10);
        out.write(std::string{tens, units, '\t'} + county.name + "\n");
    }
    return finish(out, allValid);
}

}  // namespace cli
