// Progress of a long run on a terminal: lines done, their rate and how much
// of the current file is read, on one line of standard error that is drawn
// over in place and erased at the end. Nothing is drawn when standard error
// is not a terminal, nor during the first second, so short runs and
// pipelines see no difference.
//
// The reading loop reports each block it reads rather than each line, so
// the clock is read once per block (128 KiB, thousands of lines) and the
// cost per line is nil.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace cli {

class Progress {
public:
    // Draws on `fd` when it is a terminal; `linesDone` is the command's own
    // count of the lines (or records) it has handled.
    Progress(int fd, const std::uint64_t& linesDone);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new input begins; `size` is its length in bytes, 0 when unknown.
    void startInput(std::uint64_t size)
    {
        inputSize = size;
        inputDone = 0;
    }

    void blockRead(std::uint64_t bytes)
    {
        inputDone += bytes;
        if (active)
            redrawIfDue();
    }

    // Clears the line, so that a message can be written to the terminal.
    void erase();

    // Before a message: what the command has gathered for a terminal goes
    // out first (flushBeforeMessages), so that on the screen the message
    // stands after the verdicts of the inputs before it, as it does with a
    // program that writes line by line; then the line is cleared.
    void beforeMessage();
    void flushBeforeMessages(std::function<void()> flush) { flushOutput = std::move(flush); }

private:
    using Clock = std::chrono::steady_clock;

    void redrawIfDue();
    std::string line(Clock::time_point now) const;

    int fd;
    const std::uint64_t& done;
    bool active;
    bool drawn = false;
    Clock::time_point start;
    Clock::time_point nextDraw;
    std::uint64_t inputSize = 0;
    std::uint64_t inputDone = 0;
    std::function<void()> flushOutput;
};

}  // namespace cli
