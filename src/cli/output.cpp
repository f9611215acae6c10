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

Output::~Output()
{
    flush();
}

void Output::writeOut(const char* data, std::size_t size)
{
    while (size > 0 && failure == 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno != EINTR)
                failure = errno;
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

int Output::flush()
{
    writeOut(buffer.get(), used);
    used = 0;
    return failure;
}

char* Output::reserve(std::size_t size)
{
    if (used + size > bufferSize)
        flush();
    return buffer.get() + used;
}

void Output::write(std::string_view text)
{
    if (used + text.size() > bufferSize) {
        flush();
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
