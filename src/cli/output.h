// Buffered writing to a file descriptor. Commands write many short lines;
// gathering them saves a system call per line. A failed write (a full disk,
// a closed pipe) is remembered and later output is dropped, so the command
// can report it once at the end.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace cli {

class Output {
public:
    explicit Output(int fd);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view text);
    void put(char c);
    // Room for `size` bytes (at most a few KiB) to be written directly;
    // commit them afterwards.
    char* reserve(std::size_t size);
    void commit(std::size_t size) { used += size; }

    // Writes out everything gathered; returns 0 or the errno of the failure.
    int flush();
    int error() const { return failure; }

private:
    void writeOut(const char* data, std::size_t size);

    int fd;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    int failure = 0;
};

}  // namespace cli
