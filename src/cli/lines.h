// Splits input into lines the way every command reads it: a line ends at LF
// or CRLF and is passed on without that line end; nothing else is removed.
// Input is read in fixed blocks, so memory stays flat however long the input
// is; only a line longer than a block is gathered in a growing buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace cli {

using LineHandler = std::function<void(std::string_view line)>;

// Cuts a stream of blocks into lines. Blocks may end anywhere, even between
// the CR and the LF of one line end.
class LineSplitter {
public:
    explicit LineSplitter(LineHandler handler);

    // Passes on every line that this block completes.
    void feed(std::string_view block);
    // Passes on the last line when the input did not end with a line end.
    void finish();

private:
    void emit(std::string_view line);

    LineHandler handler;
    std::string pending;  // start of a line that the next block continues
};

// Every line of a whole buffer, the last one also without a final line end.
void splitLines(std::string_view buffer, const LineHandler& handler);

// Reads a file descriptor to its end, passing on every line. Returns 0, or
// the errno of the read that failed.
int readLines(int fd, const LineHandler& handler);

}  // namespace cli
