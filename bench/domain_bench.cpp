// Cost of the domain's hot operations: judging a text, decoding one and
// building a CNP; the library's plain judge beside the word-wise judge it
// replaced and beside the verdict alone judged with SSE2, on the lines of
// the command-line benchmark.
//
// The judges read the file named by CNP_BENCH_INPUT (bench/cli_bench.sh sets
// it to its input), else the same kind of lines made here: valid CNPs and
// random 13-digit strings in random order.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <cnp/tables.h>
#include <cnp/validity.h>

#include "bench_lines.h"
#include "compose.h"
#include "gencnp.h"
#include "readcnp.h"
#include "verdict.h"
#include "wordwise_check.h"

namespace {

std::string madeLines()
{
    std::mt19937 random(1);
    std::string lines;
    char digits[13];
    for (int i = 0; i < 500000; ++i) {
        const int year = 1800 + static_cast<int>(random() % 213);
        const int month = 1 + static_cast<int>(random() % 12);
        const int day = 1 + static_cast<int>(random() % cnp::daysInMonth(month, year));
        cnp::composeCNP(digits, cnp::firstDigitFor(random() % 2 == 0 ? cnp::Sex::male : cnp::Sex::female, year), year, month, day,
                        1 + static_cast<int>(random() % 46), 1 + static_cast<int>(random() % 999));
        const std::string valid(digits, 13);
        std::string other(13, '0');
        for (char& c : other)
            c = static_cast<char>('0' + random() % 10);
        lines += random() % 2 == 0 ? valid + "\n" + other + "\n" : other + "\n" + valid + "\n";
    }
    return lines;
}

template <cnp::Check (*judge)(std::string_view)>
void judgeLines(benchmark::State& state)
{
    const std::vector<std::string_view>& lines = benchLines(madeLines);
    for (auto _ : state) {
        std::size_t valid = 0;
        for (std::string_view line : lines)
            valid += judge(line).valid();
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
// Run with --benchmark_enable_random_interleaving=true, so that the two
// judges take turns and both see the same state of the machine.
BENCHMARK_TEMPLATE(judgeLines, cnp::check)->Name("judge/plain")->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK_TEMPLATE(judgeLines, wordwise::check)->Name("judge/wordwise")->Repetitions(7)->ReportAggregatesOnly();

#if defined(CNP_SSE2_VERDICT)
// The verdict alone with the digits judged together in one SSE2 register,
// beside judge/plain, the rules one by one; with random interleaving, as
// above.
void judgeVerdictsWithSse2(benchmark::State& state)
{
    const std::vector<std::string_view>& lines = benchLines(madeLines);
    for (auto _ : state) {
        std::size_t valid = 0;
        for (std::string_view line : lines)
            valid += cnp::detail::isValidSse2(line);
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(judgeVerdictsWithSse2)->Name("verdict/sse2")->Repetitions(7)->ReportAggregatesOnly();
#endif

void validCheck(benchmark::State& state)
{
    const std::string text = "1800101221144";
    for (auto _ : state)
        benchmark::DoNotOptimize(cnp::isValid(text));
}
BENCHMARK(validCheck);

void decodeAllFields(benchmark::State& state)
{
    readCNP decoder;
    decoder.setCNP("2920708270013");
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.getSex());
        benchmark::DoNotOptimize(decoder.getBirthMonth());
        benchmark::DoNotOptimize(decoder.getCounty());
        benchmark::DoNotOptimize(decoder.isValid());
    }
}
BENCHMARK(decodeAllFields);

void generateFromValues(benchmark::State& state)
{
    genCNP generator;
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.getCNP());
}
BENCHMARK(generateFromValues);

void generateAtRandom(benchmark::State& state)
{
    genCNP generator;
    srandom(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.getRandomCNP());
}
BENCHMARK(generateAtRandom);

}  // namespace

BENCHMARK_MAIN();
