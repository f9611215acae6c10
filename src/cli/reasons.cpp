#include "reasons.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "names.h"
#include "reason_writer.h"
#include "separators.h"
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
        const std::size_t bytes = separatorLength(text, i);
        if (bytes == 0) {
            ++i;
            continue;
        }
        if (found.count == 0)
            found.first = i;
        ++found.count;
        found.bytes += bytes;
        found.allAscii = found.allAscii && bytes == 1 && isSpaceTabOrDash(text[i]);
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

// "; --compact would remove the 3 spaces, tabs and dashes", or in Romanian
// " Optiunea --compact ar elimina cele 3 spatii, taburi si cratime.": the
// sentences before end without a full stop in English, with one in
// Romanian.
char* putSeveralSeparators(char* out, std::uint64_t count, bool allAscii, cnp::Language language)
{
    if (language == cnp::Language::english) {
        out = put(out, "; --compact would remove the ");
        out = std::to_chars(out, out + 24, count).ptr;
        return put(out, allAscii ? " spaces, tabs and dashes" : " separators");
    }
    out = put(out, " Optiunea --compact ar elimina cele ");
    out = std::to_chars(out, out + 24, count).ptr;
    out = put(out, cnp::detail::romanianCountJoiner(count));
    return put(out, allAscii ? "spatii, taburi si cratime." : "separatoare.");
}

// The hint of `cnp --compact`: given only when a separator is the fault, or
// when the separators are what makes the length wrong (without them the
// text would have 13 bytes).
char* putCompactHint(char* out, const cnp::Check& check, std::string_view text, cnp::Language language)
{
    const bool english = language == cnp::Language::english;
    const std::size_t named = namedCharacter(check, text);
    if (named < text.size()) {
        if (separatorLength(text, named) != 0)
            out = put(out, english ? ", which --compact would remove" : " Optiunea --compact l-ar elimina.");
        return out;
    }
    if (check.fault != cnp::Fault::length)
        return out;
    const Separators separators = separatorsIn(text);
    if (separators.count == 0 || text.size() - separators.bytes != 13)
        return out;
    if (separators.count > 1)
        return putSeveralSeparators(out, separators.count, separators.allAscii, language);
    out = put(out, english ? "; --compact would remove the " : " Optiunea --compact ar elimina ");
    out = put(out, separatorName(text, separators.first, language));
    return english ? out : put(out, ".");
}

// "ro", or "ro" followed by a territory, codeset or modifier: ro_RO.UTF-8,
// ro_MD, ro.UTF-8, ro@latin.
bool isRomanianLocale(std::string_view locale)
{
    return locale.substr(0, 2) == "ro" &&
           (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}

}  // namespace

std::size_t writeReason(const cnp::Check& check, std::string_view text, char* out, cnp::Language language)
{
    char* end = out + cnp::detail::writeReason(check, text, out, language);
    end = putCompactHint(end, check, text, language);
    return static_cast<std::size_t>(end - out);
}

// The library's sentence counts the characters of a text it is given
// whole; a text too long to keep has them counted already.
std::size_t writeLongTextReason(const LongText& text, char* out, cnp::Language language)
{
    char* end = out + cnp::detail::writeLengthReason(text.characters, out, language);
    if (text.separators > 1 && text.bytes - text.separatorBytes == 13)
        end = putSeveralSeparators(end, text.separators, text.asciiSeparators, language);
    return static_cast<std::size_t>(end - out);
}

std::size_t writeNumberNote(char* out, cnp::Language language)
{
    const std::string_view note = language == cnp::Language::english
                                      ? "; the cell holds a number, not a whole one of 13 digits"
                                      : " Celula contine un numar, nu unul intreg de 13 cifre.";
    return static_cast<std::size_t>(put(out, note) - out);
}

std::optional<cnp::Language> languageNamed(std::string_view name)
{
    const std::string lower = asciiLower(name);
    if (lower == "ro")
        return cnp::Language::romanian;
    if (lower == "en")
        return cnp::Language::english;
    return std::nullopt;
}

cnp::Language languageOfLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* const value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return isRomanianLocale(value) ? cnp::Language::romanian : cnp::Language::english;
    }
    return cnp::Language::english;
}

}  // namespace cli
