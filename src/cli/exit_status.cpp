/*
 * Maps the outcome of a run to its exit status, flushing pending output or reporting a usage error
 * before returning it.
 */
#include "exit_status.h"

#include "messages.h"

namespace cli {

int statusOf(bool allRead, std::uint64_t invalid)
{
    if (!allRead)
        return failed;
    return invalid > 0 ? someInvalid : allValid;
}

int finish(Output& out, int status)
{
    out.flush();
    return status;
}

int usageError(const std::string& message, std::ostream& errors)
{
    reportError(errors, message);
    return failed;
}

}  // namespace cli
