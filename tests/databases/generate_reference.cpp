// What libcnp's generator makes, for comparing the databases' cnp_generate
// with the library itself:
//
//     generate_reference N SEED [BORN|- [SEX|- [COUNTY|- [TODAY|-]]]]
//
// prints N CNPs of cnp::Generator(options, SEED), one a line; BORN (births
// on that one day) and TODAY (the reference day) are YYYY-MM-DD, SEX M or
// F, COUNTY a county code, "-" leaves a field to the library's default.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <cnp/cnp.h>

namespace {

cnp::Date dateOf(const char* text)
{
    cnp::Date date;
    std::sscanf(text, "%d-%d-%d", &date.year, &date.month, &date.day);
    return date;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: generate_reference N SEED [BORN|- [SEX|- [COUNTY|- [TODAY|-]]]]\n";
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    auto given = [&](int index) { return argc > index && std::string(argv[index]) != "-"; };
    cnp::GeneratorOptions options;
    if (given(3))
        options.born = cnp::DateRange{dateOf(argv[3]), dateOf(argv[3])};
    if (given(4))
        options.sex = std::string(argv[4]) == "M" ? cnp::Sex::male : cnp::Sex::female;
    if (given(5))
        options.countyCode = std::atoi(argv[5]);
    if (given(6))
        options.today = dateOf(argv[6]);
    cnp::Generator generator(options, seed);
    for (long i = 0; i < count; ++i)
        std::cout << generator.next() << '\n';
}
