/*
 * Every error line is written the same way: any progress line is erased first, then "cnp: " and
 * the escaped text, flushed at once.
 */
#include "messages.h"

#include <string>

#include "escaping.h"

namespace cli {

void reportError(std::ostream& errors, std::string_view message, Progress* progress)
{
    if (progress)
        progress->beforeMessage();
    // The line is built whole before one insertion.
    errors << "cnp: " + escapedText(message) + "\n" << std::flush;
}

void reportAbout(std::ostream& errors, std::string_view name, std::string_view words, Progress* progress)
{
    if (progress)
        progress->beforeMessage();
    errors << "cnp: " + escapedText(name) + ": " + std::string(words) + "\n" << std::flush;
}

}  // namespace cli
