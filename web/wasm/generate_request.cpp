/*
 * Reads generate()'s options one at a time with read(), then generate() builds a generator from
 * them and writes the requested number of CNPs into one string, each cnp::length digits, back to
 * back. When a seed was read, it is passed to the generator; otherwise the generator is built
 * without one.
 */
#include "generate_request.h"

#include <new>

#include <cnp/generator_options.h>
#include "rules.h"

namespace web {

void GenerateRequest::read(std::string_view name, std::string_view text)
{
    if (name == "n")
        count = cnp::readCount(text);
    else if (name == "seed")
        seed = cnp::readSeed(text);
    else
        cnp::readOption(options, name, text);
}

std::string GenerateRequest::generate(bool unique)
{
    options.unique = unique;
    cnp::Generator generator = seed ? cnp::Generator(options, *seed) : cnp::Generator(options);
    // The caller keeps the digits of every CNP.
    generator.reserve(count, cnp::length);
    std::string cnps;
    try {
        // This check comes before the multiplication so that count times cnp::length cannot wrap.
        // An overlarge count is turned into bad_alloc, so the resize's own failure and this one
        // become the same OptionError naming n.
        if (count > cnps.max_size() / cnp::length)
            throw std::bad_alloc();
        cnps.resize(static_cast<std::size_t>(count) * cnp::length);
    } catch (const std::bad_alloc&) {
        throw cnp::OptionError("n", std::to_string(count), "not enough memory for that many CNPs");
    }
    for (std::uint64_t i = 0; i < count; ++i)
        generator.next(cnps.data() + i * cnp::length);
    return cnps;
}

}  // namespace web
