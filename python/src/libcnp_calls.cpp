#include "libcnp_calls.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <cnp/cnp.h>
#include <cnp/generator_options.h>


namespace cnp_python {
namespace {

std::size_t faultIndex(cnp::Fault fault)
{
    return static_cast<std::size_t>(fault);
}

// A decoded date is a birth date once a century is known and the day lies
// in that month of that year.
bool dateExists(int month, int day, int year)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= cnp::daysInMonth(month, year);
}

// The fields of a record that the decoded date gives.
void putDate(Record& record, const std::optional<cnp::Date>& birthDate, int yearOfCentury, int month, int day)
{
    // The library leaves the date out for a first digit without century.
    if (birthDate) {
        record.year = birthDate->year;
        record.birthDateExists = dateExists(month, day, birthDate->year);
    }
    record.yearOfCentury = yearOfCentury;
    if (month >= 1 && month <= 12)
        record.month = month;
    if (day >= 1 && day <= 31)
        record.day = day;
}

}  // namespace

const std::vector<std::string>& faultNames()
{
    static const std::vector<std::string> names = [] {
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
    if (check.fault == cnp::Fault::length)
        return verdict;
    if (check.fault == cnp::Fault::nonDigit) {
        verdict.position = check.position;
        return verdict;
    }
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
    return check.valid() ? std::string() : cnp::reason(check, text);
}

Record decode(std::string_view text)
{
    // The county's name is the module's own look-up (countyName below):
    // the library's decode would copy it into a string for every text.
    const cnp::DecodedNumbers decoded = cnp::decodeNumbers(text);
    Record record;
    record.valid = decoded.valid();
    record.reasonKey = cnp::reasonKey(decoded.check);
    if (!decoded.fields)
        return record;
    const cnp::FieldNumbers& fields = *decoded.fields;
    if (fields.sex)
        record.male = *fields.sex == cnp::Sex::male;
    putDate(record, fields.birthDate, fields.yearOfCentury, fields.month, fields.day);
    record.countyCode = fields.countyCode;
    record.countyName = countyName(fields.countyCode);
    record.registryNumber = fields.registryNumber;
    record.controlDigit = fields.controlDigit;
    return record;
}

std::string compact(std::string_view text)
{
    return cnp::compact(text);
}

std::optional<int> controlDigit(std::string_view twelve)
{
    return cnp::controlDigit(twelve);
}

// The library's names by code, asked once, so that a column of a million
// finds each name without the library's search.
const char* countyName(int code)
{
    static const std::array<const char*, 100> byCode = [] {
        std::array<const char*, 100> names{};
        // The library's names are views of its own tables, which last.
        for (std::size_t known = 0; known < names.size(); ++known)
            if (const auto name = cnp::countyName(static_cast<int>(known)))
                names[known] = name->data();
        return names;
    }();
    return code >= 0 && code < 100 ? byCode[static_cast<std::size_t>(code)] : nullptr;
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
    generator.streams = std::make_unique<State>(cnp::GeneratorStreams(state));
    return generator;
}

Generator::Generator(Generator&&) noexcept = default;
Generator& Generator::operator=(Generator&&) noexcept = default;
Generator::~Generator() = default;

std::uint64_t Generator::prepare(std::string_view count, const OptionTexts& options, bool unique,
                                 std::uint64_t bytesPerCNP)
{
    return refusedAsOption([&] {
        const std::uint64_t asked = cnp::readCount(count);
        cnp::GeneratorOptions read;
        for (const auto& [name, text] : options)
            cnp::readOption(read, name, text);
        read.unique = unique;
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
