#include <cnp/reason.h>

#include <array>
#include <charconv>
#include <cstring>

#include <cnp/compact.h>
#include <cnp/tables.h>

#include "reason_writer.h"
#include "rules.h"
#include "utf8.h"

namespace cnp {
namespace detail {
namespace {

// English sentences use English month names; the Romanian ones are the
// table's.
constexpr std::array<std::string_view, 13> englishMonthNames{{
    "", "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December",
}};

class Writer {
public:
    explicit Writer(char* out) : start(out), next(out) {}

    Writer& operator<<(std::string_view text)
    {
        std::memcpy(next, text.data(), text.size());
        next += text.size();
        return *this;
    }

    template <typename Number>
    Writer& number(Number value)
    {
        next = std::to_chars(next, start + reasonCapacity, value).ptr;
        return *this;
    }

    // Two digits, a leading zero kept: "05".
    Writer& twoDigits(int value)
    {
        if (value >= 0 && value < 10)
            *this << "0";
        return number(value);
    }

    // Romanian puts "de" between a number and its noun from 20 on, unless
    // the number ends in 01 to 19: "19 caractere", "20 de caractere",
    // "101 caractere".
    Writer& counted(std::uint64_t count, std::string_view one, std::string_view many)
    {
        if (count == 1)
            return *this << one;
        number(count) << romanianCountJoiner(count);
        return *this << many;
    }

    std::size_t size() const { return static_cast<std::size_t>(next - start); }

private:
    char* start;
    char* next;
};

std::size_t firstNonDigit(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}

std::string_view monthName(int month, Language language)
{
    const auto index = static_cast<std::size_t>(month);
    return language == Language::english ? englishMonthNames[index] : std::string_view(monthNames[index]);
}

// The year the date rule judged by: the century of the first digit, or the
// 2000s for a first digit without one, where every day of the 1900s exists.
int ruleYear(const Check& check)
{
    return check.year ? *check.year : 2000 + check.yearOfCentury;
}

void writeNonDigit(Writer& reason, std::string_view text, std::size_t position, Language language)
{
    const std::size_t character = characterCount(text.substr(0, position)) + 1;
    if (language == Language::romanian) {
        (reason << "Caracterul ").number(character) << ", \""
            << text.substr(position, characterLength(text, position)) << "\", nu este o cifra.";
        return;
    }
    (reason << "character ").number(character);
    if (separatorLength(text, position) != 0)
        reason << " is a " << separatorName(text, position);
    else
        reason << " is not a digit";
}

// Thirteen characters of which some take more than one byte are thirteen
// characters to the reader: the first that is not a digit is the fault.
void writeCharacterCount(Writer& reason, std::uint64_t characters, Language language)
{
    if (language == Language::english) {
        (reason << "expected 13 characters, got ").number(characters);
        return;
    }
    if (characters == 0) {
        reason << "Nu este scris niciun CNP: un CNP are 13 cifre.";
        return;
    }
    (reason << "Are ").counted(characters, "un singur caracter", "caractere") << ", iar un CNP are 13 cifre.";
}

void writeLength(Writer& reason, std::string_view text, Language language)
{
    const std::size_t characters = characterCount(text);
    if (characters == 13) {
        writeNonDigit(reason, text, firstNonDigit(text), language);
        return;
    }
    writeCharacterCount(reason, characters, language);
}

// The byte of `typed` that is byte `position` of its compacted text.
std::size_t typedPosition(std::string_view typed, std::size_t position)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t separator = separatorLength(typed, i);
        if (separator != 0) {
            i += separator;
            continue;
        }
        if (kept == position)
            return i;
        ++kept;
        ++i;
    }
    return typed.size();
}

// The characters left once the separators are gone: said to be so, since
// the text quoted beside the reason has more.
void writeCompactedCount(Writer& reason, std::size_t characters, Language language)
{
    if (language == Language::english) {
        (reason << "expected 13 characters without separators, got ").number(characters);
        return;
    }
    if (characters == 0) {
        writeCharacterCount(reason, characters, language);
        return;
    }
    (reason << "Fara separatoare are ").counted(characters, "un singur caracter", "caractere")
        << ", iar un CNP are 13 cifre.";
}

void writeMissingDay(Writer& reason, const Check& check, Language language)
{
    const std::string_view month = monthName(check.month, language);
    if (language == Language::english) {
        reason.number(check.day) << " " << month << " ";
        if (check.year)
            reason.number(*check.year);
        else
            (reason << "of year ").twoDigits(check.yearOfCentury);
        reason << " does not exist";
        return;
    }
    if (check.day == 0) {
        reason << "Ziua 00 nu exista: zilele incep de la 01.";
        return;
    }
    const int days = monthLength(check.month, ruleYear(check));
    if (!check.year) {
        (reason << "Data ").number(check.day) << " " << month << ", anul ";
        reason.twoDigits(check.yearOfCentury) << ", nu exista: " << month << " are ";
        reason.counted(static_cast<std::size_t>(days), "o zi", "zile") << " in anul ";
        reason.twoDigits(check.yearOfCentury) << ".";
        return;
    }
    (reason << "Data ").number(check.day) << " " << month << " ";
    reason.number(*check.year) << " nu exista: " << month << " ";
    reason.number(*check.year) << " are ";
    reason.counted(static_cast<std::size_t>(days), "o zi", "zile") << ".";
}

bool skipDigits(std::string_view text, std::size_t& at)
{
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at > from;
}

// A number in scientific notation, as a spreadsheet writes a long number
// that it shows so ("1,89100E+12", "1.8E+12"): one digit, perhaps a
// decimal comma or point and digits, an E, perhaps a sign, and digits.
bool isScientificNotation(std::string_view text)
{
    std::size_t at = 0;
    if (!skipDigits(text, at) || at != 1)
        return false;
    if (at < text.size() && (text[at] == ',' || text[at] == '.') && !skipDigits(text, ++at))
        return false;
    if (at == text.size() || (text[at] != 'E' && text[at] != 'e'))
        return false;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    return skipDigits(text, at) && at == text.size();
}

// What happened to a CNP that a spreadsheet wrote in scientific notation,
// and how to keep its digits there: a cell of the number format 0 shows
// (and saves) every digit, and one of the Text format keeps what is pasted.
void writeScientificNotation(Writer& reason, Language language)
{
    if (language == Language::english)
        reason << "a number in scientific notation, its last digits lost: in the spreadsheet give the column "
                  "the number format 0 (or Text before pasting the CNPs) and save again";
    else
        reason << "Un numar in notatie stiintifica, fara ultimele cifre: in foaia de calcul dati coloanei "
                  "formatul de numar 0 (sau Text inainte de a lipi CNP-urile) si salvati din nou.";
}

void writeFault(Writer& reason, const Check& check, std::string_view text, Language language)
{
    const bool english = language == Language::english;
    // A text that no reader takes for a CNP, but a spreadsheet's number.
    if ((check.fault == Fault::length || check.fault == Fault::nonDigit) && isScientificNotation(text)) {
        writeScientificNotation(reason, language);
        return;
    }
    switch (check.fault) {
    case Fault::none:
        return;
    case Fault::length:
        writeLength(reason, text, language);
        return;
    case Fault::nonDigit:
        writeNonDigit(reason, text, check.position, language);
        return;
    case Fault::firstDigitZero:
        reason << (english ? "first digit is 0"
                           : "Prima cifra este 0, care nu arata nici sexul, nici secolul nasterii.");
        return;
    case Fault::month:
        if (english)
            (reason << "month ").number(check.month) << " does not exist";
        else
            (reason << "Luna ").twoDigits(check.month) << " nu exista: lunile merg de la 01 la 12.";
        return;
    case Fault::day:
        writeMissingDay(reason, check, language);
        return;
    case Fault::controlDigit:
        if (english) {
            (reason << "control digit is ").number(check.controlDigit) << ", expected ";
            reason.number(check.expectedControlDigit);
        } else {
            (reason << "Cifra de control este ").number(check.controlDigit) << ", dar ar trebui sa fie ";
            reason.number(check.expectedControlDigit) << ".";
        }
        return;
    }
}

}  // namespace

std::string_view separatorName(std::string_view text, std::size_t position, Language language)
{
    const bool english = language == Language::english;
    const std::size_t bytes = separatorLength(text, position);
    if (bytes == 2 || (bytes == 3 && static_cast<unsigned char>(text[position + 2]) == 0xAF))
        return english ? "no-break space" : "spatiul neseparabil";
    if (bytes == 3)
        return english ? "Unicode dash" : "linia Unicode";
    switch (text[position]) {
    case ' ':
        return english ? "space" : "spatiul";
    case '\t':
        return english ? "tab" : "tabul";
    case '\r':
    case '\n':
        return english ? "line end" : "sfarsitul de rand";
    default:
        return english ? "dash" : "cratima";
    }
}

std::string_view romanianCountJoiner(std::uint64_t count)
{
    const std::uint64_t lastTwo = count % 100;
    return lastTwo == 0 || lastTwo >= 20 ? " de " : " ";
}

std::size_t writeLengthReason(std::uint64_t characters, char* out, Language language)
{
    Writer reason(out);
    writeCharacterCount(reason, characters, language);
    return reason.size();
}

std::size_t writeReason(const Check& check, std::string_view text, char* out, Language language)
{
    Writer reason(out);
    writeFault(reason, check, text, language);
    return reason.size();
}

std::size_t writeReasonAsTyped(const Check& check, std::string_view compacted, std::string_view typed, char* out,
                               Language language)
{
    if (compacted.size() == typed.size())
        return writeReason(check, typed, out, language);
    Writer reason(out);
    const bool lengthOfThirteen = check.fault == Fault::length && characterCount(compacted) == 13;
    if (check.fault == Fault::nonDigit || lengthOfThirteen) {
        const std::size_t position = lengthOfThirteen ? firstNonDigit(compacted) : check.position;
        writeNonDigit(reason, typed, typedPosition(typed, position), language);
    } else if (check.fault == Fault::length) {
        writeCompactedCount(reason, characterCount(compacted), language);
    } else {
        writeFault(reason, check, compacted, language);
    }
    return reason.size();
}

}  // namespace detail

std::string reason(const Check& check, std::string_view text, Language language)
{
    char sentence[detail::reasonCapacity];
    return std::string(sentence, detail::writeReason(check, text, sentence, language));
}

std::string reasonAsTyped(const Check& check, std::string_view typed, Language language)
{
    char sentence[detail::reasonCapacity];
    const std::string compacted = compact(typed);
    return std::string(sentence, detail::writeReasonAsTyped(check, compacted, typed, sentence, language));
}

// The facts writeFault reads for each fault, in places of their own.
std::uint64_t reasonKey(const Check& check)
{
    const auto fact = [](int value) { return static_cast<std::uint64_t>(value); };
    const std::uint64_t fault = static_cast<std::uint64_t>(check.fault);
    switch (check.fault) {
    case Fault::none:
    case Fault::length:
    case Fault::nonDigit:
        return 0;
    case Fault::firstDigitZero:
        return fault;
    case Fault::month:
        return fault | fact(check.month) << 3;
    case Fault::day:
        // Two-digit numbers take 7 bits. A year with its century (1800 to
        // 2099) is never the two digits of a year without one.
        return fault | fact(check.month) << 3 | fact(check.day) << 10 |
               fact(check.year.value_or(check.yearOfCentury)) << 17;
    case Fault::controlDigit:
        return fault | fact(check.controlDigit) << 3 | fact(check.expectedControlDigit) << 7;
    }
    return 0;
}

}  // namespace cnp
