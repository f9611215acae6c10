// generate() of the package: its options as the texts `cnp generate` takes,
// read, checked and refused by the library (cnp/generator_options.h), so
// that a refusal has the same words on every surface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <cnp/generator.h>

namespace web {

class GenerateRequest {
public:
    // Reads one option by its plain name: "n", "seed", or one that
    // cnp::readOption reads. Throws cnp::OptionError.
    void read(std::string_view name, std::string_view text);

    // The CNPs asked for, 13 digits each one after the other. Throws
    // cnp::OptionError for options that allow no CNP, too few distinct
    // ones, or more than the module's memory holds.
    std::string generate(bool unique);

private:
    std::uint64_t count = 1;
    std::optional<std::uint32_t> seed;  // none: from the clock
    cnp::GeneratorOptions options;
};

}  // namespace web
