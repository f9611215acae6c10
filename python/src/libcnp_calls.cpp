/*
 * Forwards the Python module's calls to libcnp and turns the library's results into the shapes the
 * module writes: fault indexes, a Verdict holding only the facts its fault reached, and Refused
 * for a generator option the library refuses. Generator keeps the library's streams of one seed
 * behind State. prepare picks and reserves the stream for the given options and remembers it, and
 * next then writes from that remembered stream, so next needs an earlier prepare.
 */
#include "libcnp_calls.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <cnp/cnp.h>
#include <cnp/generator_options.h>


namespace cnp_python {
namespace {

// The fault's enumerator value is its index in faultNames(), so faults are expected to be numbered
// from 0 in the library's order.
std::size_t faultIndex(cnp::Fault fault)
{
    return static_cast<std::size_t>(fault);
}

}  // namespace

const std::vector<std::string>& faultNames()
{
    // Built once, on the first call, and shared by every later call.
    static const std::vector<std::string> names = [] {
        // Sized up to controlDigit inclusive, so every fault from 0 to controlDigit gets one name.
        std::vector<std::string> byFault(faultIndex(cnp::Fault::controlDigit) + 1);
        for (std::size_t index = 0; index < byFault.size(); ++index)
            byFault[index] = cnp::faultName(static_cast<cnp::Fault>(index));
        return byFault;
    }();
    return names;
}

Verdict judge(std::string_view text)
{
    const cnp::Check check = cnp::check(text);
    Verdict verdict;
    verdict.fault = faultIndex(check.fault);
    verdict.length = check.length;
    // A length fault stops here: only fault and length are set, and position, date and control
    // digits stay absent.
    if (check.fault == cnp::Fault::length)
        return verdict;
    // A non-digit fault adds only the position of the first non-digit.
    if (check.fault == cnp::Fault::nonDigit) {
        verdict.position = check.position;
        return verdict;
    }
    // Every other fault, and a valid text, carries the date and both control digits.
    verdict.year = check.year;
    verdict.month = check.month;
    verdict.day = check.day;
    verdict.controlDigit = check.controlDigit;
    verdict.expectedControlDigit = check.expectedControlDigit;
    return verdict;
}

bool isValid(std::string_view text)
{
    return cnp::isValid(text);
}

std::string reason(std::string_view text)
{
    const cnp::Check check = cnp::check(text);
    // The library's wording is asked for only for an invalid check, so a valid text gives an empty
    // string.
    return check.valid() ? std::string() : cnp::reason(check, text);
}

cnp::Decoded decode(std::string_view text)
{
    return cnp::decode(text);
}

std::uint64_t reasonKey(const cnp::Check& check)
{
    return cnp::reasonKey(check);
}

std::int64_t daysSince1970(const cnp::Date& date)
{
    return cnp::daysSince1970(date);
}

std::string compact(std::string_view text)
{
    return cnp::compact(text);
}

std::optional<int> controlDigit(std::string_view twelve)
{
    return cnp::controlDigit(twelve);
}

std::optional<std::string_view> countyName(int code)
{
    return cnp::countyName(code);
}

Refused::Refused(std::string optionName, std::string given, std::string words)
    : std::invalid_argument(optionName + ": " + words),
      option(std::move(optionName)),
      value(std::move(given)),
      refusal(std::move(words))
{
}

namespace {

// Runs a call of the library's generator; its refusal becomes Refused.
template <typename Call>
auto refusedAsOption(Call&& call)
{
    try {
        return call();
    } catch (const cnp::OptionError& refused) {
        throw Refused(refused.option(), refused.value(), refused.refusal());
    }
}

}  // namespace

struct Generator::State {
    explicit State(cnp::GeneratorStreams made) : streams(std::move(made)) {}
    cnp::GeneratorStreams streams;
    // Set by prepare to the stream it chose; it points into streams.
    cnp::Generator* prepared = nullptr;
};

Generator::Generator() = default;

Generator::Generator(std::string_view seed)
    : streams(std::make_unique<State>(cnp::GeneratorStreams(refusedAsOption([&] { return cnp::readSeed(seed); }))))
{
}

Generator Generator::restored(std::string_view state)
{
    Generator generator;
    // The state text is not read through refusedAsOption, so its refusal is not turned into
    // Refused.
    generator.streams = std::make_unique<State>(cnp::GeneratorStreams(state));
    return generator;
}

Generator::Generator(Generator&&) noexcept = default;
Generator& Generator::operator=(Generator&&) noexcept = default;
Generator::~Generator() = default;

std::uint64_t Generator::prepare(std::string_view count, const OptionTexts& options, bool unique,
                                 std::uint64_t bytesPerCNP)
{
    // The count and every option are read inside one refusedAsOption call, so the first refusal
    // becomes Refused naming that option.
    return refusedAsOption([&] {
        const std::uint64_t asked = cnp::readCount(count);
        cnp::GeneratorOptions read;
        for (const auto& [name, text] : options)
            cnp::readOption(read, name, text);
        read.unique = unique;
        // Options equal to an earlier request give back that stream, which continues where it
        // stopped; other options start a new stream.
        cnp::Generator& generator = streams->streams.of(read);
        generator.reserve(asked, bytesPerCNP);
        streams->prepared = &generator;
        return asked;
    });
}

void Generator::next(std::size_t count, char* out)
{
    for (std::size_t i = 0; i < count; ++i)
        streams->prepared->next(out + i * cnpDigits);
}

std::string Generator::state() const
{
    return streams->streams.state();
}

}  // namespace cnp_python
