// The generators of one seed for any number of option sets, and their
// state as text:
//
//     cnp generator streams 1
//     seed 5
//     stream made=500 day=2024-06-15 born=2000-01-01 sex=m county=12 unique
//     stream made=3 day=2024-06-15 today=2024-06-15 age=18..65
//
// one line per stream in the order the streams were started; each option
// in the text its reader takes back (generator_options.h), `day` the
// reference day the stream settled.
#include <cnp/generator.h>
#include <cnp/generator_options.h>

#include <limits>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "option_texts.h"

namespace cnp {
namespace {

// Keeps one Generator per distinct option set for a single seed, and writes or reads all of them
// as text. `of` returns the stream whose given options match, or starts a new one numbered by its
// index, so the order in which streams start fixes their numbers. The text constructor replays
// each line: it starts the stream again and draws its counted CNPs anew, which leaves each
// generator at its saved count. Copies rebuild the whole State stream by stream.
constexpr std::string_view firstLine = "cnp generator streams 1";

template <typename Value>
bool sameRange(const std::optional<Value>& a, const std::optional<Value>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if constexpr (std::is_same_v<Value, DateRange>)
        return a->first == b->first && a->last == b->last;
    else
        return a->youngest == b->youngest && a->oldest == b->oldest;
}

bool sameOptions(const GeneratorOptions& a, const GeneratorOptions& b)
{
    // Options are compared as given, `today` included: a stream started without `today` matches
    // only later requests that also lack it, not ones that name the day it settled.
    return a.today == b.today && sameRange(a.born, b.born) && sameRange(a.age, b.age) && a.sex == b.sex &&
           a.countyCode == b.countyCode && a.registryNumber == b.registryNumber && a.unique == b.unique;
}

// The options as the words of a stream's line, each " name=text".
std::string optionWords(const GeneratorOptions& options)
{
    std::string words;
    if (options.today)
        words += " today=" + dateText(*options.today);
    if (options.born)
        words += " born=" + bornText(*options.born);
    if (options.age)
        words += " age=" + ageText(*options.age);
    if (options.sex)
        words += std::string(" sex=") + (*options.sex == Sex::male ? "m" : "f");
    if (options.countyCode)
        words += " county=" + std::to_string(*options.countyCode);
    if (options.registryNumber)
        words += " registry=" + std::to_string(*options.registryNumber);
    if (options.unique)
        words += " unique";
    return words;
}

}  // namespace

struct GeneratorStreams::State {
    // `given` holds the options as asked, and `day` holds the reference day settled at start.
    // `state` writes both, so a request without `today` still matches after a restore.
    struct Stream {
        GeneratorOptions given;
        Date day;
        Generator generator;
    };

    explicit State(std::uint32_t seed) : seed(seed) {}
    // Each Stream gets its own allocation in the copy, so starting streams in one object never
    // moves or shares the other's.
    State(const State& other) : seed(other.seed)
    {
        for (const auto& stream : other.streams)
            streams.push_back(std::make_unique<Stream>(*stream));
    }

    Generator& start(const GeneratorOptions& given, const Date& day);
    void restore(std::string_view line);

    std::uint32_t seed;
    // Each stream where it was made, so that a reference to its generator
    // lasts while more streams are started.
    std::vector<std::unique_ptr<Stream>> streams;
};

Generator& GeneratorStreams::State::start(const GeneratorOptions& given, const Date& day)
{
    // A new stream's number is the current count, and that number must fit in 32 bits.
    if (streams.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a seed has no more streams than 2^32");
    // Only the generator sees the settled day; `given` keeps `today` as it was asked.
    GeneratorOptions settled = given;
    settled.today = day;
    // The stream number is its position: the first stream started is 0, the second 1.
    Generator generator(settled, CNPKind{}, seed, static_cast<std::uint32_t>(streams.size()));
    streams.push_back(std::make_unique<Stream>(Stream{given, day, std::move(generator)}));
    return streams.back()->generator;
}

// A stream's line of a state: its options read back, and its CNPs made
// again.
void GeneratorStreams::State::restore(std::string_view line)
{
    std::istringstream words{std::string(line)};
    std::string word;
    words >> word;
    if (word != "stream")
        throw std::invalid_argument("expected a stream, not " + std::string(line));
    GeneratorOptions given;
    // The day is read into options of its own so that it stays out of `given`, which restore
    // passes to `start` as it was written.
    GeneratorOptions day;
    std::uint64_t made = 0;
    while (words >> word) {
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        // A word without '=' has empty text; "unique" counts as the flag only in that bare form.
        const std::string text = equals == std::string::npos ? "" : word.substr(equals + 1);
        if (name == "made")
            made = readCount(text);
        else if (name == "day")
            readToday(day, text);
        else if (name == "unique" && equals == std::string::npos)
            given.unique = true;
        else
            readOption(given, name, text);
    }
    if (!day.today)
        throw std::invalid_argument("a stream without its day: " + std::string(line));
    Generator& generator = start(given, *day.today);
    // Drawing `made` CNPs again brings the generator to where it stood. For example, made=500
    // draws 500 numbers into a 13-byte buffer that is thrown away.
    generator.reserve(made);
    char digits[13];
    for (std::uint64_t i = 0; i < made; ++i)
        generator.next(digits);
}

GeneratorStreams::GeneratorStreams(std::uint32_t seed) : streams(std::make_unique<State>(seed)) {}

GeneratorStreams::GeneratorStreams(std::string_view state)
{
    std::istringstream lines{std::string(state)};
    std::string line;
    std::size_t number = 0;
    try {
        if (++number, !std::getline(lines, line) || line != firstLine)
            throw std::invalid_argument("expected \"" + std::string(firstLine) + "\"");
        if (++number, !std::getline(lines, line) || line.compare(0, 5, "seed ") != 0)
            throw std::invalid_argument("expected the seed");
        streams = std::make_unique<State>(readSeed(line.substr(5)));
        // Lines are restored in order, so the n-th stream line becomes stream number n, as it was
        // when written.
        while (++number, std::getline(lines, line))
            streams->restore(line);
    } catch (const std::invalid_argument& error) {
        // Only invalid_argument is wrapped with the line number; the length_error from `start`
        // passes through unchanged.
        throw std::invalid_argument("not a generator state: line " + std::to_string(number) + ": " +
                                    error.what());
    }
}

GeneratorStreams::GeneratorStreams(const GeneratorStreams& other)
    : streams(std::make_unique<State>(*other.streams))
{
}

GeneratorStreams::GeneratorStreams(GeneratorStreams&& other) noexcept = default;

GeneratorStreams& GeneratorStreams::operator=(const GeneratorStreams& other)
{
    // Without this check, self-assignment would copy from the State it is about to replace.
    if (this != &other)
        streams = std::make_unique<State>(*other.streams);
    return *this;
}

GeneratorStreams& GeneratorStreams::operator=(GeneratorStreams&& other) noexcept = default;

GeneratorStreams::~GeneratorStreams() = default;

Generator& GeneratorStreams::of(const GeneratorOptions& options)
{
    for (const auto& stream : streams->streams) {
        if (sameOptions(stream->given, options))
            return stream->generator;
    }
    // A new stream without `today` settles on the local date at its first call. Later calls with
    // the same options reuse that day even after the date changes.
    return streams->start(options, options.today.value_or(localToday()));
}

std::uint32_t GeneratorStreams::seed() const
{
    return streams->seed;
}

std::string GeneratorStreams::state() const
{
    // Each line records the generator's count and its settled day, followed by the options as
    // given, which is what `restore` needs to replay it.
    std::string text = std::string(firstLine) + "\nseed " + std::to_string(streams->seed) + "\n";
    for (const auto& stream : streams->streams)
        text += "stream made=" + std::to_string(stream->generator.made()) + " day=" + dateText(stream->day) +
                optionWords(stream->given) + "\n";
    return text;
}

}  // namespace cnp
