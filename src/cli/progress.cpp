/*
 * Draws the progress line on a terminal descriptor. blockRead calls redrawIfDue, which writes a
 * line built by line() once the first second has passed and then every quarter second, and marks
 * it as drawn. erase, beforeMessage and the destructor clear it with a carriage return and an
 * erase-to-end-of-line sequence. Each drawn line also starts with that sequence, so it overwrites
 * the one before it.
 */
#include "progress.h"

#include <cstdio>

#include <unistd.h>

namespace cli {
namespace {

constexpr std::chrono::milliseconds firstDrawAfter{1000};
constexpr std::chrono::milliseconds redrawEvery{250};
constexpr std::string_view eraseLine = "\r\033[K";

void writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // A failed or empty write drops the rest of the line without reporting it.
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

Progress::Progress(int terminal, const std::uint64_t& linesDone)
    : fd(terminal), done(linesDone), active(terminal >= 0 && isatty(terminal) == 1),
      start(Clock::now()), nextDraw(start + firstDrawAfter)
{
}

Progress::~Progress()
{
    erase();
}

void Progress::erase()
{
    if (!drawn)
        return;
    writeAll(fd, eraseLine);
    drawn = false;
}

void Progress::beforeMessage()
{
    if (flushOutput)
        flushOutput();
    erase();
}

void Progress::redrawIfDue()
{
    const Clock::time_point now = Clock::now();
    if (now < nextDraw)
        return;
    nextDraw = now + redrawEvery;
    writeAll(fd, line(now));
    drawn = true;
}

// "cnp: 12345678 lines, 3.2 million lines/s, 45%"
std::string Progress::line(Clock::time_point now) const
{
    const double seconds = std::chrono::duration<double>(now - start).count();
    // For example, 6400000 lines in 2 seconds give 3.2 million lines/s.
    const double perSecond = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const unsigned long long lines = done;
    char text[128];
    int size = perSecond >= 1e6
                   ? std::snprintf(text, sizeof text, "%scnp: %llu lines, %.1f million lines/s",
                                   eraseLine.data(), lines, perSecond / 1e6)
                   : std::snprintf(text, sizeof text, "%scnp: %llu lines, %.0f lines/s",
                                   eraseLine.data(), lines, perSecond);
    // The percentage is added only when the input's size is known and the first part fit in the
    // buffer, and it is capped at 100.
    if (inputSize > 0 && size > 0 && static_cast<std::size_t>(size) < sizeof text) {
        const double percent = 100.0 * static_cast<double>(inputDone) / static_cast<double>(inputSize);
        size += std::snprintf(text + size, sizeof text - static_cast<std::size_t>(size), ", %.0f%%",
                              percent < 100 ? percent : 100);
    }
    return std::string(text, size > 0 ? static_cast<std::size_t>(size) : 0);
}

}  // namespace cli
