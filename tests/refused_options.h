// The table of generator options every surface refuses in the same words
// (refused_generator_options.tsv beside this file), as the C++ tests read
// it. The path comes from the build: CNP_REFUSED_OPTIONS.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct RefusedOption {
    std::string option;
    std::string value;
    std::vector<std::pair<std::string, std::string>> with;  // the request's other options
    std::string refusal;
};

inline std::vector<RefusedOption> refusedOptions()
{
    std::vector<RefusedOption> rows;
    std::ifstream table(CNP_REFUSED_OPTIONS);
    std::string line;
    bool header = true;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream fields(line);
        RefusedOption row;
        std::string with;
        std::getline(fields, row.option, '\t');
        std::getline(fields, row.value, '\t');
        std::getline(fields, with, '\t');
        std::getline(fields, row.refusal, '\t');
        std::istringstream pairs(with);
        for (std::string pair; pairs >> pair;) {
            const std::size_t equals = pair.find('=');
            row.with.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        }
        rows.push_back(row);
    }
    return rows;
}
