// Buffered writing to a file descriptor. Commands write many short lines;
// gathering them saves a system call per line. A failed write (a full disk,
// a closed pipe with SIGPIPE ignored) throws WriteFailed: the run stops at
// once, as coreutils do, instead of judging input for output that is lost.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "progress.h"

namespace cli {

struct WriteFailed {
    int error;  // the errno of the write
};

class Output {
public:
    explicit Output(int fd);

    // When the output is a terminal, the progress line is erased before
    // each write, so that no verdict lands after it on its line (it is
    // drawn again below), and what is gathered is written out before each
    // message about an input, so that the message comes after it there.
    void shareTerminalWith(Progress& progress);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view text);
    void put(char c);
    // Room for `size` bytes (at most a few KiB) to be written directly;
    // commit them afterwards.
    char* reserve(std::size_t size);
    void commit(std::size_t size) { used += size; }

    // Writes out everything gathered. Nothing is written out on
    // destruction: what a command writes ends with a flush.
    void flush();

private:
    void writeOut(const char* data, std::size_t size);

    int fd;
    Progress* progressLine = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
};

}  // namespace cli
