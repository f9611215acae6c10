// cnp generate: valid CNPs, or with --invalid CNPs that break one rule, the
// fields not fixed by an option drawn at random. The options are read,
// checked and refused by the library (cnp/generator_options.h); the
// program names each refused option as it was typed.
#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include <cnp/decode.h>
#include <cnp/generator_options.h>
#include <cnp/validity.h>

#include "randomsource.h"

#include "command_options.h"
#include "commands.h"
#include "exit_status.h"
#include "generate.h"
#include "messages.h"
#include "output.h"
#include "verdict.h"

namespace cli {
namespace {

// Options that ask for what --invalid or --foreign rule out: a message
// naming both, or empty.
std::string contradiction(const GenerateOptions& options, const cnp::CNPKind& kind)
{
    // Each check below tests a fault that parseInvalid took from --invalid, so the message opens
    // with that option as typed; only the first conflict found is returned.
    const std::string invalid = options.invalid ? "--invalid " + *options.invalid : "";
    // A day or month fault gives a birth date that does not exist, while --born and --age only
    // give real ones; with both given, --born is named.
    if ((kind.fault == cnp::Fault::day || kind.fault == cnp::Fault::month) && (options.born || options.age))
        return invalid + " and " + (options.born ? "--born" : "--age") +
               ": the birth dates of these are days that exist; give one of them";
    if (kind.fault == cnp::Fault::firstDigitZero && options.sex)
        return invalid + " and --sex: the first digit 0 carries no sex; give one of them";
    if (kind.fault == cnp::Fault::firstDigitZero && options.foreign)
        return invalid + " and --foreign: a foreign resident's CNP starts with 7 or 8; give one of them";
    if (kind.fault != cnp::Fault::none && options.unique)
        return invalid + " and --unique: unique CNPs are valid ones; give one of them";
    return "";
}

using TypedOption = std::pair<std::string_view, const std::optional<std::string>*>;

// The generator options read by the library's readOption, as typed.
std::array<TypedOption, 6> readableOptions(const GenerateOptions& options)
{
    // These names serve both as the library's readOption names and as what refused.option() is
    // matched against in typed(); -n, --seed and --unique are read on their own.
    return {{{"sex", &options.sex},
             {"born", &options.born},
             {"age", &options.age},
             {"today", &options.today},
             {"county", &options.county},
             {"registry", &options.registryNumber}}};
}

// What the user typed for a generator option of the library's name; the
// library's own text of the value for one not typed (the local date).
std::string typed(const GenerateOptions& options, const cnp::OptionError& refused)
{
    // options.count is text, not an optional, so it is returned as it stands, typed or not.
    if (refused.option() == "n")
        return options.count;
    // An untyped --seed falls past the loop, which does not list it, to the refusal's own value.
    if (refused.option() == "seed" && options.seed)
        return *options.seed;
    for (const auto& [name, text] : readableOptions(options)) {
        if (refused.option() == name && text->has_value())
            return **text;
    }
    return refused.value();
}

// The library's refusal after the option as the user typed it:
// "--age -5: expected an age ...", "--unique: these options allow ...".
std::string refusalMessage(const GenerateOptions& options, const cnp::OptionError& refused)
{
    const std::string flag = optionFlag(refused.option());
    // A flag has no value, so --unique gets its refusal straight after its name.
    if (refused.option() == "unique")
        return flag + ": " + refused.refusal();
    return flag + " " + typed(options, refused) + ": " + refused.refusal();
}

// Reads every option and reports each bad one; true when all are good.
bool readOptions(const GenerateOptions& options, cnp::GeneratorOptions& generatorOptions, cnp::CNPKind& kind,
                 std::uint64_t& count, std::uint32_t& seed)
{
    // Messages are gathered, not returned at the first, so one run names every bad option;
    // parseInvalid and contradiction add empty text when content, and that text is skipped below.
    std::vector<std::string> errors;
    // read wraps one library call and turns only a cnp::OptionError into a message; any other
    // exception leaves readOptions and runGenerate.
    auto read = [&](auto&& call) {
        try {
            call();
        } catch (const cnp::OptionError& refused) {
            errors.push_back(refusalMessage(options, refused));
        }
    };
    // kind must hold --foreign and the --invalid fault before contradiction looks at them.
    kind.foreign = options.foreign;
    if (options.invalid)
        errors.push_back(parseInvalid(*options.invalid, kind));
    // If --invalid was refused, kind.fault was not set from it, so no conflict with its fault is
    // reported.
    errors.push_back(contradiction(options, kind));
    read([&] { count = cnp::readCount(options.count); });
    for (const auto& [name, text] : readableOptions(options)) {
        if (text->has_value())
            read([&] { cnp::readOption(generatorOptions, name, **text); });
    }
    generatorOptions.unique = options.unique;
    // The clock seed is drawn even when --seed replaces it; if --seed is refused, the run stops
    // below anyway.
    seed = cnp::seedFromClockAndProcess();
    if (options.seed)
        read([&] { seed = cnp::readSeed(*options.seed); });
    bool good = true;
    // Messages are reported in the order gathered: --invalid, the conflict, -n, the generator
    // options, then --seed.
    for (const std::string& error : errors) {
        if (!error.empty()) {
            reportError(std::cerr, error);
            good = false;
        }
    }
    return good;
}

// CNPs of the wrong length are made as strings: they do not fit in 13.
void writeTexts(Output& out, cnp::Generator& generator, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string text = generator.next();
        out.write(text);
        out.put('\n');
    }
}

void writeDigitsOnly(Output& out, cnp::Generator& generator, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i) {
        // The CNP is written straight into the reserved room, cnp::length characters and then the
        // newline, and commit takes those cnp::length + 1 bytes.
        char* const line = out.reserve(cnp::length + 1);
        generator.next(line);
        line[cnp::length] = '\n';
        out.commit(cnp::length + 1);
    }
}

// Each CNP decoded as decode writes it. CNPs of 13 characters are made in
// place, as the text is; only those of the wrong length as strings.
void writeRecords(Output& out, cnp::Generator& generator, std::uint64_t count, Format format,
                  cnp::Language language, bool thirteenCharacters)
{
    // The header comes before the loop, so it is written even if no record follows.
    writeHeader(out, format);
    char made[cnp::length];
    std::string madeAsString;
    for (std::uint64_t i = 0; i < count; ++i) {
        // text views made unless the fault is length; then it views madeAsString, declared outside
        // the loop with made, so both outlive the writeRecord call.
        std::string_view text(made, cnp::length);
        if (thirteenCharacters) {
            generator.next(made);
        } else {
            madeAsString = generator.next();
            text = madeAsString;
        }
        // The record is built from the CNP's text and its decoding, so it reads as decode would
        // write it for that text.
        writeRecord(out, recordOf(text, cnp::decode(text), noLine, language), format, TextForm::report);
    }
}

}  // namespace

int runGenerate(const GenerateOptions& options)
{
    cnp::GeneratorOptions generatorOptions;
    cnp::CNPKind kind;
    std::uint64_t count = 0;
    std::uint32_t seed = 0;
    // A bad option ends the run before a generator is built or anything is printed.
    if (!readOptions(options, generatorOptions, kind, count, seed))
        return failed;
    // The options are checked together, and the memory of --unique, which
    // grows with -n, before anything is printed.
    std::optional<cnp::Generator> made;
    try {
        made.emplace(generatorOptions, kind, seed);
        made->reserve(count);
    } catch (const cnp::OptionError& refused) {
        // A refusal thrown here is worded like those of readOptions, with the option as the user
        // typed it.
        reportError(std::cerr, refusalMessage(options, refused));
        return failed;
    } catch (const std::invalid_argument& refused) {
        // std::invalid_argument carries no option name, so its text gets the command's name in
        // front.
        reportError(std::cerr, std::string("generate: ") + refused.what());
        return failed;
    } catch (const std::bad_alloc&) {
        reportError(std::cerr, "-n " + options.count + ": not enough memory for that many CNPs");
        return failed;
    }
    cnp::Generator& generator = *made;
    // Output is opened on standard output only after every check, so a refusal leaves it empty.
    Output out(STDOUT_FILENO);
    // json and csv decode each CNP; text prints bare CNPs, going through strings only for a length
    // fault, whose CNPs are not cnp::length characters.
    if (options.format != Format::text)
        writeRecords(out, generator, count, options.format, options.language, kind.fault != cnp::Fault::length);
    else if (kind.fault == cnp::Fault::length)
        writeTexts(out, generator, count);
    else
        writeDigitsOnly(out, generator, count);
    // Generating judges no CNP, so the status is allValid even with --invalid.
    return finish(out, allValid);
}

Command addGenerateCommand(CLI::App& cnp)
{
    // CLI11 writes parsed values into these during parsing and the callback reads them later; the
    // shared pointers, captured by the lambda, keep them alive until then.
    auto options = std::make_shared<GenerateOptions>();
    // The format is parsed from text, "text" when not given.
    auto format = std::make_shared<std::string>("text");
    auto language = std::make_shared<std::optional<std::string>>();
    CLI::App* command = cnp.add_subcommand(
        "generate", "Print valid CNPs (or with --invalid, CNPs that break one rule); fields not fixed by an option are drawn at random.");
    // -n stays text, read later by the library's readCount, so a refused count is echoed as typed.
    command->add_option("-n,--count", options->count, "How many CNPs (default 1).")
        ->type_name("N");
    optionalText(*command, "--sex", options->sex,
                 "m (male) or f (female), in any letter case; also male, female, masculin, feminin.",
                 "m|f");
    optionalText(*command, "--born", options->born,
                 "Birth date YYYY-MM-DD, a year YYYY, or a range FROM..TO of those; "
                 "1800 to 2099. Dates after today give CNPs that belong to nobody yet. "
                 "Default: the 100 years up to the reference day (see --today).",
                 "DATE|FROM..TO");
    optionalText(*command, "--age", options->age,
                 "People aged A to B, or exactly A, in whole years on the reference day "
                 "(a birthday counts from its day on). Not with --born.",
                 "A|A..B");
    optionalText(*command, "--today", options->today,
                 "Reference day YYYY-MM-DD of --age and of the default birth dates. "
                 "Default: the local date. With --seed and --today the output is the same "
                 "on every day and machine.",
                 "DATE");
    optionalText(*command, "--county", options->county,
                 "County name (see `cnp counties`) or code. Births from 2024-05-08 get "
                 "code 70, the civil-registry system's, unless a county is given.",
                 "NAME|CODE");
    optionalText(*command, "--registry", options->registryNumber,
                 "Registry number 1 to 999.", "N");
    optionalText(*command, "--seed", options->seed,
                 "Seed 0 to 4294967295: the same seed, options and reference day print "
                 "the same CNPs. Default: from the clock and the process id.",
                 "S");
    command->add_flag("--unique", options->unique,
                              "No CNP twice. When the options allow fewer distinct CNPs than N, "
                              "says how many and prints nothing.");
    optionalText(*command, "--invalid", options->invalid,
                 "Make CNPs that break this rule and keep every other: control (a wrong "
                 "control digit), date (a day that does not exist, as 31 April), month (00 "
                 "or 13 to 99), length (12 or 14 digits), non-digit (a letter in place of a "
                 "digit) or first-digit (0). Not with --unique; date and month not with "
                 "--born or --age; first-digit not with --sex or --foreign.",
                 "FAULT");
    command->add_flag("--foreign", options->foreign,
                      "Foreign residents' CNPs: first digit 7 (man) or 8 (woman), without century. "
                      "With --unique the birth dates must be less than 100 years apart.");
    addFormat(*command, *format,
              "text (default: one CNP a line), json (JSON Lines) or csv, decoded as by decode");
    addLanguage(*command, *language);

    // When the subcommand runs, the format and language texts are read first; if either is
    // refused, generation does not start and the status is failed.
    return {command, false, [options, format, language](const std::vector<std::string>&) {
                return readFormat(*format, options->format) && readLanguage(*language, options->language)
                           ? runGenerate(*options)
                           : failed;
            }};
}

}  // namespace cli
