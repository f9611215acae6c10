#include "commands.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>

#include <unistd.h>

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

// Every text with its line number in its input, counted from 1; a CNP given
// as an argument has none.
template <typename Handler>
bool forEachNumberedText(const std::vector<std::string>& arguments, int standardInput,
                         Handler& onText, std::ostream& errors)
{
    std::uint64_t line = 0;
    auto numbered = [&](std::string_view text) { onText(text, ++line); };
    if (arguments.empty())
        return forEachText(arguments, standardInput, numbered, errors);
    bool allRead = true;
    for (const std::string& argument : arguments) {
        line = 0;
        if (kindOf(argument) == InputKind::text)
            onText(std::string_view(argument), noLine);
        else
            allRead = forEachText({argument}, standardInput, numbered, errors) && allRead;
    }
    return allRead;
}

}  // namespace

int runValidate(const ValidateOptions& options, const Streams& streams)
{
    Output out(streams.output);
    std::uint64_t valid = 0;
    std::uint64_t invalid = 0;
    const bool printVerdicts = !options.quiet;
    if (printVerdicts)
        writeHeader(out, options.format, Fields::verdict);
    auto judge = [&](std::string_view text, std::uint64_t line) {
        const cnp::Check check = cnp::check(text);
        ++(check.valid() ? valid : invalid);
        if (printVerdicts)
            writeRecord(out, recordOf(text, check, line), options.format, Fields::verdict);
    };
    const bool allRead = forEachNumberedText(options.inputs, streams.input, judge, *streams.errors);
    // The summary joins the verdicts only when they are not written: a
    // stream of verdicts stays one row per text. On a terminal it comes
    // after the verdicts, which are written out first.
    if (options.summary) {
        const std::string counts = std::to_string(valid + invalid) + " checked, " +
                                   std::to_string(valid) + " valid, " + std::to_string(invalid) +
                                   " invalid\n";
        if (options.quiet) {
            out.write(counts);
        } else {
            out.flush();
            *streams.errors << counts;
        }
    }
    return finish(out, statusOf(allRead, invalid), *streams.errors);
}

int runDecode(const DecodeOptions& options, const Streams& streams)
{
    Output out(streams.output);
    std::uint64_t decoded = 0;
    std::uint64_t invalid = 0;
    writeHeader(out, options.format, Fields::decoded);
    auto decodeOne = [&](std::string_view text, std::uint64_t line) {
        if (options.format == Format::text && decoded > 0)
            out.put('\n');
        const Record record = recordOf(text, cnp::check(text), line);
        writeRecord(out, record, options.format, Fields::decoded);
        ++decoded;
        if (!record.check.valid())
            ++invalid;
    };
    const bool allRead =
        forEachNumberedText(options.inputs, streams.input, decodeOne, *streams.errors);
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
    if (options.age)
        errors.push_back(parseAge(*options.age, constraints));
    if (options.today)
        errors.push_back(parseToday(*options.today, constraints));
    constraints.unique = options.unique;
    if (options.county)
        errors.push_back(parseCounty(*options.county, constraints));
    if (options.registryNumber)
        errors.push_back(parseRegistryNumber(*options.registryNumber, constraints));
    seed = cnp::seedFromClockAndProcess();
    if (options.seed)
        errors.push_back(parseSeed(*options.seed, seed));
    if (std::all_of(errors.begin(), errors.end(), [](const std::string& error) { return error.empty(); }))
        errors.push_back(settleConstraints(constraints, count));
    bool good = true;
    for (const std::string& error : errors) {
        if (!error.empty()) {
            std::cerr << "cnp: " << error << '\n';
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
    char digits[cnp::length] = {};
    const std::string_view text(digits, cnp::length);
    writeHeader(out, format, Fields::decoded);
    for (std::uint64_t i = 0; i < count; ++i) {
        generator.next(digits);
        writeRecord(out, recordOf(text, cnp::check(text)), format, Fields::decoded);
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
    // memory is an error of the options, not a crash.
    std::optional<Generator> made;
    try {
        made.emplace(constraints, seed, count);
    } catch (const std::bad_alloc&) {
        std::cerr << "cnp: generate --unique -n " << count
                  << ": not enough memory to keep that many CNPs apart\n";
        return failed;
    }
    Generator& generator = *made;
    Output out(STDOUT_FILENO);
    if (options.format == Format::text)
        writeDigitsOnly(out, generator, count);
    else
        writeRecords(out, generator, count, options.format);
    return finish(out, allValid);
}

int runCounties(Format format, const Streams& streams)
{
    Output out(streams.output);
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
