#include "generate.h"

#include <vector>

#include <cnp/validity.h>

#include "names.h"

namespace cli {
namespace {

struct FaultName {
    const char* name;
    cnp::Fault fault;
};

// The short names of --invalid, in the order the rules are checked; the
// library's names of the faults (cnp::faultName, as --summary writes them)
// are taken too.
constexpr FaultName faultNames[] = {
    {"length", cnp::Fault::length},         {"non-digit", cnp::Fault::nonDigit},
    {"first-digit", cnp::Fault::firstDigitZero}, {"month", cnp::Fault::month},
    {"date", cnp::Fault::day},              {"control", cnp::Fault::controlDigit},
};

}  // namespace

std::string parseInvalid(std::string_view text, cnp::CNPKind& kind)
{
    std::vector<std::string> names;
    const std::string asked = asciiLower(text);
    for (const FaultName& named : faultNames) {
        const std::string_view libraryName = cnp::faultName(named.fault);
        if (asked == named.name || asked == libraryName) {
            kind.fault = named.fault;
            return {};
        }
        names.push_back(named.name);
    }
    std::string message = "--invalid " + std::string(text) + ": no such fault";
    if (const std::optional<std::string> near = closestName(text, names))
        message += "; did you mean " + *near + "?";
    return message + " (control, date, month, length, non-digit or first-digit)";
}

std::string optionFlag(std::string_view name)
{
    return name == "n" ? "-n" : "--" + std::string(name);
}

}  // namespace cli
