// The options of `cnp generate` that are the program's own: the kind of
// CNPs it makes. The generator's options (--sex, --born, --age, --today,
// --county, --registry, --unique, -n, --seed) are the library's, read and
// refused by it (cnp/generator_options.h); the program names them in its
// own way before the library's words.
#pragma once

#include <string>
#include <string_view>

#include <cnp/generator.h>

namespace cli {

// The rule the CNPs break: control, date, month, length, non-digit or
// first-digit, or the fault's name as cnp::faultName writes it, in any
// letter case. Returns an empty text when it accepts the value, or the
// message that says what is wrong with it.
std::string parseInvalid(std::string_view text, cnp::CNPKind& kind);

// The program's name of a generator option of the library: -n for "n",
// --NAME for the others.
std::string optionFlag(std::string_view name);

}  // namespace cli
