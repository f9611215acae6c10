// Why a text is not a valid CNP: the library's sentence in English or
// Romanian, and the hint of this program's --compact where a separator is
// to blame; and the language the reasons are written in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <cnp/reason.h>
#include <cnp/validity.h>

#include "record.h"

namespace cli {

// Room that writeReason needs at most: the library's sentence and the
// hint, and the note of writeNumberNote after them.
inline constexpr std::size_t reasonCapacity = 320;

// Writes the reason why `text` failed its check, e.g. "31 April 1975 does
// not exist", to out[0..reasonCapacity) and returns its length; 0 for a
// valid text. Characters are UTF-8 characters, counted from 1. A length or
// character fault that a space, tab or dash takes part in says that
// --compact would remove it. Nothing is allocated, since validate writes
// one reason for every invalid line.
// In Romanian: "Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de
// zile.", the hint "Optiunea --compact ar elimina spatiul."
std::size_t writeReason(const cnp::Check& check, std::string_view text, char* out,
                        cnp::Language language = cnp::Language::english);

// The reason of a text too long to keep whole, from its counts: its
// length, with the hint of --compact when the separators are to blame.
std::size_t writeLongTextReason(const LongText& text, char* out,
                                cnp::Language language = cnp::Language::english);

// The note after the reason of a workbook's cell that holds a number, not
// a whole one of 13 digits, which is judged as written: "; the cell holds a
// number, not a whole one of 13 digits". Returns its length, at most
// numberNoteCapacity.
inline constexpr std::size_t numberNoteCapacity = 64;
std::size_t writeNumberNote(char* out, cnp::Language language = cnp::Language::english);

// "ro" or "en", in any letter case.
std::optional<cnp::Language> languageNamed(std::string_view name);

// The language of the locale as gettext finds it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; Romanian when it starts
// with "ro" (ro_RO.UTF-8, ro), English otherwise and when none is set.
cnp::Language languageOfLocale();

}  // namespace cli
