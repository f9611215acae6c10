// The verdict of cnp::isValid called through the shared library, beside the
// same verdict inline (src/cnp/verdict.h, what `cnp validate --quiet` uses),
// on the lines of bench/domain_bench.cpp: valid CNPs and random 13-digit
// strings, or the file named by CNP_BENCH_INPUT. Run with
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <cnp/generator.h>
#include <cnp/validity.h>

#include "bench_lines.h"
#include "verdict.h"

namespace {

std::string madeLines()
{
    cnp::Generator generator(1);
    std::mt19937 random(1);
    std::string lines;
    for (int i = 0; i < 500000; ++i) {
        std::string other(13, '0');
        for (char& c : other)
            c = static_cast<char>('0' + random() % 10);
        lines += generator.next() + "\n" + other + "\n";
    }
    return lines;
}

template <bool (*verdict)(std::string_view)>
void judgeLines(benchmark::State& state)
{
    const std::vector<std::string_view>& lines = benchLines(madeLines);
    for (auto _ : state) {
        std::size_t valid = 0;
        for (std::string_view line : lines)
            valid += verdict(line);
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK_TEMPLATE(judgeLines, cnp::isValid)->Name("verdict/shared-library")->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK_TEMPLATE(judgeLines, cnp::detail::fastIsValid)->Name("verdict/inline")->Repetitions(7)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
