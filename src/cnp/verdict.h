// The verdict of cnp::isValid, inline for the programs of this tree: `cnp
// validate --quiet` asks it for every line. Not part of the installed
// headers. Where SSE2 is there (every x86-64) and CNP_NO_SIMD is not
// defined (CMake option CNP_SIMD=OFF), the thirteen digits are judged
// together in one register; otherwise by the rule-by-rule judge. The
// register judge stays while bench/domain_bench.cpp, which runs it beside
// check, shows it the faster (docs/performance.md).
#pragma once

#include <string_view>

#include <cnp/validity.h>

#include "rules.h"

#if defined(__SSE2__) && !defined(CNP_NO_SIMD)
#define CNP_SSE2_VERDICT 1
#include <emmintrin.h>
#endif

namespace cnp::detail {

#if defined(CNP_SSE2_VERDICT)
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
    const int lastDay = monthLength(month, year);
    const int written = bytes[controlField.position] - '0';
    return (firstDigit != 0) & (month >= 1) & (month <= 12) & (day >= 1) & (day <= lastDay) &
           (written == control);
}
#endif

// cnp::isValid, inline.
inline bool fastIsValid(std::string_view text)
{
#if defined(CNP_SSE2_VERDICT)
    return isValidSse2(text);
#else
    return check(text).valid();
#endif
}

}  // namespace cnp::detail
