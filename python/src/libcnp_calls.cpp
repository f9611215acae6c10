#include "libcnp_calls.h"

#include <array>
#include <optional>
#include <string>

#include <cnp/cnp.h>


namespace cnp_python {
namespace {

std::size_t faultIndex(cnp::Fault fault)
{
    return static_cast<std::size_t>(fault);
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

std::vector<std::pair<int, std::string>> countyTable()
{
    std::vector<std::pair<int, std::string>> table;
    for (const cnp::County& county : cnp::countyTable)
        table.emplace_back(county.code, county.name);
    return table;
}

bool Options::operator==(const Options& other) const
{
    return today == other.today && born == other.born && age == other.age && male == other.male &&
           countyCode == other.countyCode && unique == other.unique;
}

namespace {

cnp::Date dateOf(const Day& day)
{
    return cnp::Date{day[0], day[1], day[2]};
}

cnp::GeneratorOptions libraryOptions(const Options& options, std::uint64_t count)
{
    cnp::GeneratorOptions made;
    if (options.today)
        made.today = dateOf(*options.today);
    if (options.born)
        made.born = cnp::DateRange{dateOf(options.born->first), dateOf(options.born->second)};
    if (options.age)
        made.age = cnp::AgeRange{options.age->first, options.age->second};
    if (options.male)
        made.sex = *options.male ? cnp::Sex::male : cnp::Sex::female;
    made.countyCode = options.countyCode;
    made.unique = options.unique;
    made.uniqueCount = options.unique ? count : 0;
    return made;
}

}  // namespace

struct Generator::State {
    std::uint32_t seed;
    std::uint32_t started = 0;
    Options options;
    std::optional<cnp::Generator> generator;
};

Generator::Generator(std::uint32_t seed) : state(std::make_unique<State>())
{
    state->seed = seed;
}

Generator::~Generator() = default;

void Generator::generate(const Options& options, std::uint64_t count, char* out)
{
    if (!state->generator || options.unique || !(options == state->options)) {
        state->generator.emplace(libraryOptions(options, count), state->seed + state->started);
        ++state->started;
        state->options = options;
    }
    for (std::uint64_t i = 0; i < count; ++i)
        state->generator->next(out + i * cnpDigits);
}

}  // namespace cnp_python
