// The validity rules of a CNP, in the order they are checked. The first rule
// that fails is reported together with the facts that make it fail, so a
// caller can explain a verdict without judging the text a second time.
#pragma once

#include <cstddef>
#include <string_view>

#include "tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cnp {

enum class Fault {
    none,
    length,          // not exactly 13 bytes
    nonDigit,        // a byte that is not an ASCII digit
    firstDigitZero,  // S is 0: neither sex nor century
    month,           // MM outside 1..12
    day,             // DD outside 1..length of that month in that year
    controlDigit,    // C differs from the control digit of the first twelve
};

struct Check {
    Fault fault = Fault::none;
    std::size_t length = 0;     // bytes in the text
    std::size_t position = 0;   // first non-digit, counted from 0
    int year = 0;               // birth year with its century, once read; 0 when
                                // the first digit carries none (0, 7, 8, 9)
    int yearOfCentury = 0;      // YY, once read
    int month = 0;
    int day = 0;
    int controlDigit = 0;       // as written in the text
    int expectedControlDigit = 0;

    bool valid() const { return fault == Fault::none; }
};

// Judges a text as a CNP: 13 ASCII digits, a first digit 1 to 9, a birth
// date that exists in the Gregorian calendar and a matching control digit.
// County and registry number are not judged: real CNPs carry county codes
// the table lacks. The first digits 7, 8 (foreign residents) and 9 (the tax
// number of non-residents) carry no century: their date is accepted when it
// exists in the 1900s or the 2000s, so 29 February of year 00 is valid
// there (python-stdnum takes them as the 1900s and refuses it).
//
//     check("1800101221144").valid()                   -> true
//     check("1800431221141").fault == Fault::day       (31 April)
//     check("0000000000000").fault == Fault::firstDigitZero
//
// The rules are judged one by one, in order. A word-wise judge without a
// branch per rule was measured beside this one on the validator's benchmark
// input (bench/domain_bench.cpp, bench/cli_bench.sh) and did not win.
inline Check check(std::string_view text)
{
    Check result;
    result.length = text.size();
    if (text.size() != length) {
        result.fault = Fault::length;
        return result;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            result.fault = Fault::nonDigit;
            result.position = i;
            return result;
        }
    }
    auto digit = [text](std::size_t i) { return text[i] - '0'; };
    auto twoDigits = [digit](Field field) { return digit(field.position) * 10 + digit(field.position + 1); };
    const int firstDigit = digit(sexField.position);
    const int century = centuryOf(firstDigit);
    result.yearOfCentury = twoDigits(yearField);
    result.year = century == 0 ? 0 : century + result.yearOfCentury;
    result.month = twoDigits(monthField);
    result.day = twoDigits(dayField);
    result.controlDigit = digit(controlField.position);
    result.expectedControlDigit = controlDigit(text.substr(0, controlField.position));
    if (firstDigit == 0)
        result.fault = Fault::firstDigitZero;
    else if (result.month < 1 || result.month > 12)
        result.fault = Fault::month;
    else if (result.day < 1 ||
             result.day > daysInMonth(result.month, ruleCenturyOf(firstDigit) + result.yearOfCentury))
        result.fault = Fault::day;
    else if (result.controlDigit != result.expectedControlDigit)
        result.fault = Fault::controlDigit;
    return result;
}

#if defined(__SSE2__)
namespace detail {

// The rules of check with the thirteen digits in one SSE2 register: one compare
// tells whether all are digits, two multiply-adds give the weighted sum, and
// one more gives year, month and day. Nothing past the text is read: the
// register holds bytes 0 to 7 and, in its upper half, bytes 5 to 12.
inline bool isValidSse2(std::string_view text)
{
    if (text.size() != length)
        return false;
    const char* const bytes = text.data();
    const __m128i first8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    const __m128i last8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 5));
    const __m128i digits = _mm_sub_epi8(_mm_unpacklo_epi64(first8, last8), _mm_set1_epi8('0'));
    // A byte below '0' wraps round to above 9, so one unsigned bound is enough.
    const __m128i nine = _mm_set1_epi8(9);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine)) != 0xFFFF)
        return false;

    const __m128i zero = _mm_setzero_si128();
    // The weights of controlKey; bytes 5 to 7, which the upper half holds a
    // second time, and byte 12, the control digit itself, weigh nothing there.
    constexpr auto weight = [](std::size_t i) { return static_cast<short>(controlKey[i] - '0'); };
    const __m128i firstWeights = _mm_setr_epi16(weight(0), weight(1), weight(2), weight(3), weight(4),
                                                weight(5), weight(6), weight(7));
    const __m128i lastWeights = _mm_setr_epi16(0, 0, 0, weight(8), weight(9), weight(10), weight(11), 0);
    const __m128i weighted = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), firstWeights),
                                           _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), lastWeights));
    const __m128i halves = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128i whole = _mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1)));
    const int control = controlDigitOfSum(_mm_cvtsi128_si32(whole));

    // Bytes 1 to 8 as 16-bit lanes: the pairs of lanes are YY, MM, DD and JJ.
    const __m128i pairs = _mm_madd_epi16(_mm_unpacklo_epi8(_mm_srli_si128(digits, 1), zero),
                                         _mm_setr_epi16(10, 1, 10, 1, 10, 1, 0, 0));
    const int firstDigit = bytes[sexField.position] - '0';
    const int year = ruleCenturyOf(firstDigit) + _mm_cvtsi128_si32(pairs);
    const int month = _mm_cvtsi128_si32(_mm_shuffle_epi32(pairs, _MM_SHUFFLE(1, 1, 1, 1)));
    const int day = _mm_cvtsi128_si32(_mm_shuffle_epi32(pairs, _MM_SHUFFLE(2, 2, 2, 2)));
    const int lastDay = daysInMonth(month, year);
    const int written = bytes[controlField.position] - '0';
    return (firstDigit != 0) & (month >= 1) & (month <= 12) & (day >= 1) & (day <= lastDay) &
           (written == control);
}

}  // namespace detail
#endif

// The verdict alone, for a caller that needs no facts.
//
//     isValid("1800101221144") == true
//     isValid("1800101221145") == false   (control digit 4 expected)
//
// Where SSE2 is there (every x86-64), the digits are judged together in one
// register. Side by side in one run of bench/domain_bench.cpp
// ("verdict/sse2" and "judge/plain", median of 7 interleaved repetitions on
// the 10 million lines of bench/cli_bench.sh) that took 6.0 ns a line
// against 10.9 ns for check; the whole `cnp validate --quiet` on those
// lines took 106.8 ms against 157.9 ms built with check(text).valid()
// (best of 21 alternating runs, beside 47.5 ms for `wc -l`).
inline bool isValid(std::string_view text)
{
#if defined(__SSE2__)
    return detail::isValidSse2(text);
#else
    return check(text).valid();
#endif
}

}  // namespace cnp
