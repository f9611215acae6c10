// What libcnp's generator makes, for comparing the databases' cnp_generate
// with the library itself:
//
//     generate_reference N SEED [NAME=TEXT ...]
//
// prints N CNPs of cnp::Generator(options, SEED), one a line, the options
// read by the library from their texts (born=1990-05-17, sex=F, county=12,
// today=2024-06-15, ...; unique=1 for unique CNPs).
#include <cstdint>
#include <iostream>
#include <string>

#include <cnp/cnp.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: generate_reference N SEED [NAME=TEXT ...]\n";
        return 2;
    }
    try {
        const std::uint64_t count = cnp::readCount(argv[1]);
        const std::uint32_t seed = cnp::readSeed(argv[2]);
        cnp::GeneratorOptions options;
        for (int i = 3; i < argc; ++i) {
            const std::string option = argv[i];
            const std::size_t equals = option.find('=');
            const std::string name = option.substr(0, equals);
            const std::string text = equals == std::string::npos ? "" : option.substr(equals + 1);
            if (name == "unique")
                options.unique = text == "1";
            else
                cnp::readOption(options, name, text);
        }
        cnp::Generator generator(options, seed);
        generator.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i)
            std::cout << generator.next() << '\n';
    } catch (const std::invalid_argument& refused) {
        std::cerr << "generate_reference: " << refused.what() << '\n';
        return 2;
    }
}
