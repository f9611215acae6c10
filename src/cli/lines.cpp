#include "lines.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <unistd.h>

namespace cli {
namespace {

// Large enough that a read costs little per line, small enough to stay in
// the cache.
constexpr std::size_t blockSize = 128 * 1024;

std::string_view withoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

}  // namespace

LineSplitter::LineSplitter(LineHandler lineHandler) : handler(std::move(lineHandler)) {}

void LineSplitter::emit(std::string_view line)
{
    handler(withoutCarriageReturn(line));
}

void LineSplitter::feed(std::string_view block)
{
    const char* start = block.data();
    const char* const end = start + block.size();
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', block.size()));
    if (newline && !pending.empty()) {
        pending.append(start, newline);
        emit(pending);
        pending.clear();
        start = newline + 1;
        newline = static_cast<const char*>(std::memchr(start, '\n', end - start));
    }
    while (newline) {
        emit(std::string_view(start, newline - start));
        start = newline + 1;
        newline = static_cast<const char*>(std::memchr(start, '\n', end - start));
    }
    pending.append(start, end);
}

// A CR at the very end of the input ends no line, so it stays with the text.
void LineSplitter::finish()
{
    if (!pending.empty())
        handler(pending);
    pending.clear();
}

void splitLines(std::string_view buffer, const LineHandler& handler)
{
    LineSplitter splitter(handler);
    splitter.feed(buffer);
    splitter.finish();
}

int readLines(int fd, const LineHandler& handler)
{
    const auto block = std::make_unique<char[]>(blockSize);
    LineSplitter splitter(handler);
    for (;;) {
        const ssize_t got = read(fd, block.get(), blockSize);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        splitter.feed(std::string_view(block.get(), static_cast<std::size_t>(got)));
    }
    splitter.finish();
    return 0;
}

}  // namespace cli
