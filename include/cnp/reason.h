// Why a text is not a valid CNP, in words, from the facts of its check; the
// verdict and its reason therefore always agree. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <cnp/export.h>
#include <cnp/validity.h>

namespace cnp {

enum class Language {
    english,   // "31 April 1975 does not exist"
    romanian,  // "Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile."
};

// The reason why `text`, judged by `check` (check == cnp::check(text)),
// is not a CNP: the first rule it breaks with its facts; "" when it is
// valid. Characters are counted as a reader counts them, from 1: a UTF-8
// character is one, and so is a byte that starts none.
//
//     reason(check("1800101221145"), "1800101221145")
//         -> "control digit is 5, expected 4"
//     reason(check("1750431221141"), "1750431221141", Language::romanian)
//         -> "Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile."
//     reason(check("18001012211"), "18001012211") -> "expected 13 characters, got 11"
//     reason(check("1800101221144"), "1800101221144") -> ""
//
// A text that a spreadsheet wrote in scientific notation ("1,89100E+12")
// has lost its last digits; its reason says so, and how to keep them:
//     "a number in scientific notation, its last digits lost: in the
//     spreadsheet give the column the number format 0 (or Text before
//     pasting the CNPs) and save again"
CNP_EXPORT std::string reason(const Check& check, std::string_view text,
                              Language language = Language::english);

// The reason why `typed`, compacted (cnp::compact) and then judged, is not a
// CNP, for a message that quotes `typed` as it was given:
// check == cnp::check(cnp::compact(typed)). The character a sentence names
// is counted in `typed`, its separators included; a wrong length is the
// count without separators, and says so. Without separators in `typed` it
// is reason(check, typed, language).
//
//     typed = "  1-80-01-0O-221144"
//     reasonAsTyped(check(compact(typed)), typed) -> "character 12 is not a digit"
//         (reason(check(compact(typed)), compact(typed)) names character 7
//         of "180010O221144")
//     typed = "1 800101 2211445"
//     reasonAsTyped(check(compact(typed)), typed)
//         -> "expected 13 characters without separators, got 14"
CNP_EXPORT std::string reasonAsTyped(const Check& check, std::string_view typed,
                                     Language language = Language::english);

// The reason of a check as one number, for a caller that words a column of
// reasons and keeps the words of each reason it has met: two checks with the
// same nonzero key have the same reason in every language, whatever their
// texts. The key is the fault and the facts its reason is worded from, so a
// control digit fault has one key per pair of digits. It is 0 for a valid
// check and for the faults whose reason is worded from the text (length
// and non-digit: it quotes the text, or tells a number in scientific
// notation), which only the text's own reason words.
//
//     reasonKey(check("1800101221145")) == reasonKey(check("2991231400175"))
//         (both "control digit is 5, expected 4")
//     reasonKey(check("1800101221144")) == 0   (valid)
//     reasonKey(check("18001012211")) == 0     (its length is quoted)
CNP_EXPORT std::uint64_t reasonKey(const Check& check);

}  // namespace cnp
