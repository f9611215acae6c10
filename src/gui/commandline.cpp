/*
 * Scans the arguments for the window's own help and version options before any toolkit starts, and
 * writes the answer to the given stream.
 */
#include "commandline.h"

#include <string_view>

namespace gui {
namespace {

const char* const usage =
    "Usage: cnp-gui [GTK-OPTION...]\n"
    "Generate and validate Romanian personal numeric codes (CNP) in a window.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "The toolkit's own options are taken as well (--display=DISPLAY, and\n"
    "--help-gtk, which lists them); other arguments are ignored.\n"
    "For validating or decoding many CNPs from the command line, see cnp(1).\n";

}  // namespace

std::optional<int> answerOwnOption(int argc, const char* const* argv, std::ostream& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Arguments after "--" are never taken as options, so "cnp-gui -- --help" starts the
        // window.
        if (argument == "--")
            break;
        // The first matching option wins: "--version --help" prints only the version.
        if (argument == "--help" || argument == "-h") {
            out << usage;
            return 0;
        }
        if (argument == "--version") {
            out << "cnp-gui " << CNP_VERSION << '\n';
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace gui
