// The lines a benchmark judges: the file named by CNP_BENCH_INPUT (as
// bench/cli_bench.sh writes it), or else the lines `make` writes; read and
// split at their line ends once.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline const std::vector<std::string_view>& benchLines(std::string (*make)())
{
    static const std::string content = [make] {
        const char* const path = std::getenv("CNP_BENCH_INPUT");
        if (!path)
            return make();
        std::ifstream file(path, std::ios::binary);
        std::ostringstream whole;
        whole << file.rdbuf();
        return whole.str();
    }();
    static const std::vector<std::string_view> lines = [] {
        std::vector<std::string_view> split;
        std::size_t start = 0;
        for (std::size_t end; (end = content.find('\n', start)) != std::string::npos; start = end + 1)
            split.emplace_back(content.data() + start, end - start);
        return split;
    }();
    return lines;
}
