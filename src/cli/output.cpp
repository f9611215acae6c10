/*
 * Gathers what a command writes in one 64 KiB buffer and hands it to write(2) in large pieces:
 * write, put and reserve fill it, and flush and writeOut empty it. A write interrupted by a signal
 * is retried, any other failure throws WriteFailed, and a progress line shared on a terminal is
 * erased before bytes go out.
 */
#include "output.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace cli {
namespace {

constexpr std::size_t bufferSize = 64 * 1024;

}  // namespace

Output::Output(int descriptor)
    : fd(descriptor), buffer(new char[bufferSize])
{
}

void Output::shareTerminalWith(Progress& progress)
{
    if (isatty(fd) != 1)
        return;
    progressLine = &progress;
    progress.flushBeforeMessages([this] { flush(); });
}

void Output::writeOut(const char* data, std::size_t size)
{
    if (progressLine && size > 0)
        progressLine->erase();
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno != EINTR)
                throw WriteFailed{errno};
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void Output::flush()
{
    const std::size_t size = used;
    // Zeroed before writing, so that after a throw the gathered bytes are not sent again by a
    // later flush.
    used = 0;
    writeOut(buffer.get(), size);
}

char* Output::reserve(std::size_t size)
{
    if (used + size > bufferSize)
        flush();
    return buffer.get() + used;
}

// An empty view may have no data at all, which memcpy must not be given.
void Output::write(std::string_view text)
{
    if (text.empty())
        return;
    if (used + text.size() > bufferSize) {
        flush();
        // Text too big to gather is written straight out after the flush, which keeps the bytes in
        // order.
        if (text.size() > bufferSize) {
            writeOut(text.data(), text.size());
            return;
        }
    }
    std::memcpy(buffer.get() + used, text.data(), text.size());
    used += text.size();
}

void Output::put(char c)
{
    if (used == bufferSize)
        flush();
    buffer[used++] = c;
}

}  // namespace cli
