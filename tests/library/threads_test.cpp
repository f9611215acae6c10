// The library's calls from 8 threads at once, built with ThreadSanitizer:
// every thread judges, decodes, explains and compacts the same texts and
// makes CNPs with a Generator of its own. A data race fails the run.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <cnp/cnp.h>

namespace {

constexpr int threadCount = 8;
constexpr int rounds = 2000;

const char* const texts[] = {
    "1800101221144", "1800101221145", "8000229400014", "6010720709549",
    "1800101491144", "18001\xc2\xa0" "221144", "", "0000000000000",
};

// Returns the number of disagreements seen by this thread.
int work(unsigned seed)
{
    int wrong = 0;
    cnp::Generator generator(seed);
    for (int round = 0; round < rounds; ++round) {
        for (const char* text : texts) {
            const cnp::Check check = cnp::check(text);
            wrong += check.valid() != cnp::isValid(text);
            wrong += cnp::decode(text).valid() != check.valid();
            wrong += cnp::reason(check, text, cnp::Language::romanian).empty() != check.valid();
            wrong += !cnp::isValid(cnp::compact("1 800101 221144"));
        }
        wrong += !cnp::isValid(generator.next());
        wrong += !cnp::countyName(70).has_value();
    }
    return wrong;
}

}  // namespace

int main()
{
    std::vector<int> wrong(threadCount, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([i, &wrong] { wrong[static_cast<std::size_t>(i)] = work(static_cast<unsigned>(i + 1)); });
    for (std::thread& thread : threads)
        thread.join();
    int total = 0;
    for (int count : wrong)
        total += count;
    if (total != 0) {
        std::fprintf(stderr, "%d answers differed between the calls\n", total);
        return 1;
    }
    std::printf("8 threads agreed\n");
    return 0;
}
