// What libcnp's generator makes, for comparing the databases' cnp_generate
// with the library itself:
//
//     generate_reference N SEED [BORN|- [SEX|- [COUNTY|-]]]
//
// prints N CNPs of cnp::Generator(SEED), one a line; BORN is YYYY-MM-DD,
// SEX M or F, COUNTY a county code, "-" leaves a field to be drawn.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <cnp/cnp.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: generate_reference N SEED [BORN|- [SEX|- [COUNTY|-]]]\n";
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    auto given = [&](int index) { return argc > index && std::string(argv[index]) != "-"; };
    cnp::Choice choice;
    if (given(3)) {
        cnp::Date date;
        std::sscanf(argv[3], "%d-%d-%d", &date.year, &date.month, &date.day);
        choice.birthDate = date;
    }
    if (given(4))
        choice.sex = std::string(argv[4]) == "M" ? cnp::Sex::male : cnp::Sex::female;
    if (given(5))
        choice.countyCode = std::atoi(argv[5]);
    cnp::Generator generator(seed);
    for (long i = 0; i < count; ++i)
        std::cout << generator.next(choice) << '\n';
}
