#include "commands.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>

#include <unistd.h>

#include <nlohmann/json.hpp>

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
            out.write(reasonFor(check) + "\n");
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
        next += writeReason(check, next);
        *next++ = '\n';
    }
    out.commit(static_cast<std::size_t>(next - line));
}

}  // namespace

int runValidate(const ValidateOptions& options, const Streams& streams)
{
    Output out(streams.output);
    std::uint64_t valid = 0;
    std::uint64_t invalid = 0;
    const bool printVerdicts = !options.quiet;
    auto judge = [&](std::string_view text) {
        const cnp::Check check = cnp::check(text);
        ++(check.valid() ? valid : invalid);
        if (printVerdicts)
            writeVerdict(out, text, check);
    };
    const bool allRead = forEachText(options.inputs, streams.input, judge, *streams.errors);
    if (options.summary)
        out.write(std::to_string(valid + invalid) + " checked, " + std::to_string(valid) +
                  " valid, " + std::to_string(invalid) + " invalid\n");
    return finish(out, statusOf(allRead, invalid), *streams.errors);
}

int runDecode(const DecodeOptions& options, const Streams& streams)
{
    Output out(streams.output);
    readCNP decoder;
    std::uint64_t decoded = 0;
    std::uint64_t invalid = 0;
    if (options.format == Format::csv)
        out.write(csvHeader());
    auto decodeOne = [&](std::string_view text) {
        if (options.format == Format::text && decoded > 0)
            out.put('\n');
        out.write(formatRecord(decoder, text, options.format));
        ++decoded;
        if (!cnp::isValid(text))
            ++invalid;
    };
    const bool allRead = forEachText(options.inputs, streams.input, decodeOne, *streams.errors);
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
    seed = seedFromClockAndProcess();
    if (options.seed)
        errors.push_back(parseSeed(*options.seed, seed));
    if (std::all_of(errors.begin(), errors.end(), [](const std::string& error) { return error.empty(); }))
        errors.push_back(settleConstraints(constraints, count));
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
