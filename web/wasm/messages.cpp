// The WebAssembly stand-in for src/cli/messages.cpp: cnp's one way of
// reporting an error, the message gathered for the binding (message_list.h)
// instead of written to the stream its caller names.
#include "message_list.h"

#include "messages.h"

#include <string>

#include "escaping.h"

namespace web {
namespace {

// libc++'s protected constructors of basic_ios and basic_ostream that do
// no initialisation, meant for derived streams that initialise later.
class UninitialisedStream : public std::ostream {
public:
    UninitialisedStream() = default;
};

}  // namespace

std::string& gatheredMessages()
{
    static std::string messages;
    return messages;
}

std::ostream& messageStream()
{
    static UninitialisedStream* const stream = new UninitialisedStream;
    return *stream;
}

}  // namespace web

namespace cli {

void reportError(std::ostream&, std::string_view message, Progress* progress)
{
    if (progress)
        progress->beforeMessage();
    web::gatheredMessages() += "cnp: " + escapedText(message) + "\n";
}

void reportAbout(std::ostream&, std::string_view name, std::string_view words, Progress* progress)
{
    if (progress)
        progress->beforeMessage();
    web::gatheredMessages() += "cnp: " + escapedText(name) + ": " + std::string(words) + "\n";
}

}  // namespace cli
