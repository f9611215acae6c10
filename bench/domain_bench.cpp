// Cost of the domain's hot operations: judging a text, decoding one and
// building a CNP.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gencnp.h"
#include "readcnp.h"
#include "validity.h"

namespace {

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
