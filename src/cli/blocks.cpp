/*
 * Reads from a descriptor until the wanted bytes arrive or input ends, retrying on EINTR, so a
 * pipe's first bytes can be inspected whole.
 */
#include "blocks.h"

namespace cli::detail {

ssize_t readAtLeast(int fd, char* buffer, std::size_t size, std::size_t wanted)
{
    std::size_t have = 0;
    do {
        const ssize_t got = read(fd, buffer + have, size - have);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        have += static_cast<std::size_t>(got);
    } while (have < wanted);
    return static_cast<ssize_t>(have);
}

}  // namespace cli::detail
