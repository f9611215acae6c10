#include "output_sinks.h"

#include <cerrno>
#include <map>

#include <unistd.h>

namespace web {
namespace {

// Descriptors 0 to 2 stay the C library's; sinks are numbered above them.
std::map<int, std::string>& sinks()
{
    static std::map<int, std::string> open;
    return open;
}

int nextDescriptor = 3;

}  // namespace

OutputSink::OutputSink() : fd(nextDescriptor++)
{
    sinks()[fd];
}

OutputSink::~OutputSink()
{
    sinks().erase(fd);
}

std::string& OutputSink::bytes()
{
    return sinks()[fd];
}

}  // namespace web

// The module's write(): a sink's descriptor appends to it; no other
// descriptor can be written.
extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    const auto sink = web::sinks().find(fd);
    if (sink == web::sinks().end()) {
        errno = EBADF;
        return -1;
    }
    sink->second.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
}
