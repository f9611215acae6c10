// generate() of the package: its options as the texts `cnp generate` takes,
// read and checked by the parsers the program uses, so that a refusal has
// the same words on every surface.
#pragma once

#include <optional>
#include <string>

namespace web {

struct GenerateRequest {
    std::string count = "1";           // -n
    std::optional<std::string> sex;    // --sex
    std::optional<std::string> born;   // --born
    std::optional<std::string> age;    // --age
    std::optional<std::string> today;  // --today
    std::optional<std::string> county; // --county
    std::optional<std::string> seed;   // --seed
    bool unique = false;               // --unique
};

// The CNPs asked for, 13 digits each one after the other; or false, with
// `error` holding every option refused, one a line.
bool generateCnps(const GenerateRequest& request, std::string& cnps, std::string& error);

}  // namespace web
