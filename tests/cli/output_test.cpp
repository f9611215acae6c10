// A write that fails (a full disk, a pipe closed with SIGPIPE ignored)
// stops every command at once with one message and status 2.
#include <gtest/gtest.h>

#include <string>

#include "run_cnp.h"

namespace {

TEST(Output, FailedWriteStopsTheRun)
{
    const std::string full = "cnp: write error: No space left on device\n";
    const std::string pipe = "cnp: write error: Broken pipe\n";
    // Each stops with status 2: the endless ones are not left running until
    // killed (timeout's KILL echoes no status), and --help and --version
    // do not return 0 when nothing was written.
    const struct {
        const char* name;
        std::string command;
        std::string err;
    } cases[] = {
        {"endless generate to a full disk",
         "$CNP generate -n 18446744073709551615 >/dev/full; echo $?", full},
        {"endless input to a full disk",
         "yes 1800101221144 2>/dev/null | $CNP validate >/dev/full; echo ${PIPESTATUS[1]}", full},
        {"endless generate to a closed pipe, SIGPIPE ignored",
         "trap \"\" PIPE; $CNP generate -n 18446744073709551615 | head -c 1 >/dev/null; "
         "echo ${PIPESTATUS[0]}",
         pipe},
        {"endless input to a closed pipe, SIGPIPE ignored",
         "trap \"\" PIPE; yes 1800101221144 2>/dev/null | $CNP validate --format json | "
         "head -c 1 >/dev/null; echo ${PIPESTATUS[1]}",
         pipe},
        {"annotated records to a full disk",
         "yes \"1800101221144,x\" 2>/dev/null | $CNP validate --column 1 --annotate >/dev/full; "
         "echo ${PIPESTATUS[1]}",
         full},
        {"decode to a full disk", "$CNP decode 1800101221144 >/dev/full; echo $?", full},
        {"counties to a full disk", "$CNP counties >/dev/full; echo $?", full},
        {"--help to a full disk", "$CNP --help >/dev/full; echo $?", full},
        {"--version to a full disk", "$CNP --version >/dev/full; echo $?", full},
        {"help of a command to a full disk", "$CNP validate --help >/dev/full; echo $?", full},
    };
    for (const auto& c : cases) {
        const ShellRun run = runShell(c.command);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

}  // namespace
