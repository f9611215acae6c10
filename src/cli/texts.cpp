/*
 * Helpers shared by validate and decode: flushing output with the exit status, counting inputs,
 * and building the record of a line longer than lineBound. A long line is judged normally only
 * when --compact leaves its whole compacted text; otherwise it becomes a length fault whose
 * numbers describe the whole line, not the start that is kept.
 */
#include "texts.h"

#include <cnp/decode.h>
#include <cnp/validity.h>

#include "messages.h"
#include "separators.h"

namespace cli {
namespace {

// The mark after the start of a line too long to write whole.
std::string cutMark(std::uint64_t bytes)
{
    return "[...cut: " + std::to_string(bytes) + " bytes in all]";
}

}  // namespace

int finish(Output& out, int status)
{
    out.flush();
    return status;
}

bool severalInputs(const std::vector<std::string>& arguments)
{
    std::size_t inputs = 0;
    // CNPs given as arguments do not count; "-" and file names do.
    for (const std::string& argument : arguments)
        inputs += kindOf(argument) != InputKind::text;
    return inputs > 1;
}

int statusOf(bool allRead, std::uint64_t invalid)
{
    // A failed read outranks any invalid verdict.
    if (!allRead)
        return failed;
    return invalid > 0 ? someInvalid : allValid;
}

Record recordOfLong(const LongLine& text, bool compact, std::string& shown, std::uint64_t line,
                    cnp::Language language)
{
    // The compacted text fits whole, so it is decoded as any short line is.
    if (compact && text.compactedWhole) {
        shown.assign(text.compacted);
        return recordOf(shown, cnp::decode(shown), line, language);
    }
    LongText whole{text.bytes, text.characters, text.separators, text.separatorBytes,
                   text.asciiSeparators};
    if (compact) {
        shown = compacted(text.start);
        // With --compact the counts drop the separators: bytes less separatorBytes, characters
        // less separators, none left.
        whole = LongText{text.bytes - text.separatorBytes, text.characters - text.separators, 0, 0, true};
    } else {
        shown.assign(text.start);
    }
    shown += cutMark(whole.bytes);
    // The reported length is the whole line's byte count, not the length of the start that is
    // shown.
    cnp::Decoded tooLong;
    tooLong.check.fault = cnp::Fault::length;
    tooLong.check.length = static_cast<std::size_t>(whole.bytes);
    Record record = recordOf(shown, tooLong, line, language);
    record.whole = whole;
    return record;
}

bool isValidLong(const LongLine& text, bool compact)
{
    // Without a whole compacted text a long line is never valid.
    return compact && text.compactedWhole && cnp::isValid(text.compacted);
}

int usageError(const std::string& message, const Streams& streams)
{
    reportError(*streams.errors, message);
    return failed;
}

}  // namespace cli
