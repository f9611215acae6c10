#include "reasons.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include <cnp/compact.h>

#include "reason_writer.h"
#include "utf8.h"

namespace cli {
namespace {

struct Separators {
    std::size_t count = 0;  // separators in the text
    std::size_t bytes = 0;  // the bytes they take
    std::size_t first = 0;  // byte position of the first one
    bool allAscii = true;   // spaces, tabs and dashes only
};

Separators separatorsIn(std::string_view text)
{
    Separators found;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t bytes = cnp::separatorLength(text, i);
        if (bytes == 0) {
            ++i;
            continue;
        }
        if (found.count == 0)
            found.first = i;
        ++found.count;
        found.bytes += bytes;
        found.allAscii = found.allAscii && bytes == 1 && text[i] != '\r' && text[i] != '\n';
        i += bytes;
    }
    return found;
}

char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The byte position of the character the library's sentence names, for a
// length or character fault; text.size() when it names none.
std::size_t namedCharacter(const cnp::Check& check, std::string_view text)
{
    if (check.fault == cnp::Fault::nonDigit)
        return check.position;
    if (check.fault == cnp::Fault::length && cnp::detail::characterCount(text) == 13) {
        std::size_t i = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i;
    }
    return text.size();
}

// The hint of `cnp --compact`: given only when a separator is the fault, or
// when the separators are what makes the length wrong (without them the
// text would have 13 bytes).
char* putCompactHint(char* out, const cnp::Check& check, std::string_view text)
{
    const std::size_t named = namedCharacter(check, text);
    if (named < text.size()) {
        if (cnp::separatorLength(text, named) != 0)
            out = put(out, ", which --compact would remove");
        return out;
    }
    if (check.fault != cnp::Fault::length)
        return out;
    const Separators separators = separatorsIn(text);
    if (separators.count == 0 || text.size() - separators.bytes != 13)
        return out;
    out = put(out, "; --compact would remove the ");
    if (separators.count == 1)
        return put(out, cnp::detail::separatorName(text, separators.first));
    out = std::to_chars(out, out + 24, separators.count).ptr;
    return put(out, separators.allAscii ? " spaces, tabs and dashes" : " separators");
}

}  // namespace

std::size_t writeReason(const cnp::Check& check, std::string_view text, char* out)
{
    char* end = out + cnp::detail::writeReason(check, text, out, cnp::Language::english);
    end = putCompactHint(end, check, text);
    return static_cast<std::size_t>(end - out);
}

// The library's sentence counts the characters of a text it is given
// whole; a text too long to keep has them counted already.
std::size_t writeLongTextReason(const LongText& text, char* out)
{
    char* end = put(out, "expected 13 characters, got ");
    end = std::to_chars(end, end + 24, text.characters).ptr;
    if (text.separators > 1 && text.bytes - text.separatorBytes == 13) {
        end = put(end, "; --compact would remove the ");
        end = std::to_chars(end, end + 24, text.separators).ptr;
        end = put(end, text.asciiSeparators ? " spaces, tabs and dashes" : " separators");
    }
    return static_cast<std::size_t>(end - out);
}

}  // namespace cli
