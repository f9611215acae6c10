// A word-wise judge of the CNP rules, the peer that the plain rule-by-rule
// judge of the library is measured against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <cnp/validity.h>

#include "rules.h"

namespace wordwise {

using cnp::Check;
using cnp::Fault;
using cnp::centuryOf;
using cnp::controlDigitOfSum;
using cnp::controlKey;
using cnp::monthLength;
using cnp::length;

namespace detail {

inline std::uint64_t eightBytesAt(const char* bytes)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "byte i of a text is byte i of the word read from it");
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The high bit of every byte of a word that is not an ASCII digit. A byte is
// a digit when its high nibble is 3 and its low nibble plus 6 stays below
// 16; no step carries from one byte into the next.
constexpr std::uint64_t nonDigitBytes(std::uint64_t word)
{
    constexpr std::uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t lowNibbles = 0x0F0F0F0F0F0F0F0F;
    constexpr std::uint64_t highBits = 0x8080808080808080;
    const std::uint64_t off = ((word & highNibbles) ^ 0x3030303030303030) |
                              (((word & lowNibbles) + 0x0606060606060606) & highNibbles);
    return (((off & ~highBits) + ~highBits) | off) & highBits;
}

constexpr std::uint64_t digitValues(std::uint64_t word)
{
    return word - 0x3030303030303030;
}

constexpr int byteOf(std::uint64_t word, int i)
{
    return static_cast<int>((word >> (8 * i)) & 0xFF);
}

constexpr std::uint64_t sixteenBitLanes(int lane0, int lane1, int lane2, int lane3)
{
    return std::uint64_t(lane0) | std::uint64_t(lane1) << 16 | std::uint64_t(lane2) << 32 |
           std::uint64_t(lane3) << 48;
}

constexpr int weight(std::size_t i)
{
    return controlKey[i] - '0';
}

// Sum over k of lane k of x times lane 3-k of w: the top lane of x * w. No
// lane of the product reaches 65536 for byte-sized lanes and weights up to
// 9, so nothing carries into the top lane from below.
constexpr int topLaneOfProduct(std::uint64_t x, std::uint64_t w)
{
    return static_cast<int>((x * w) >> 48);
}

// The control key's weighted sum of the twelve leading digits, with four
// multiplications instead of twelve. `head` holds the values of digits 0 to
// 7 in its bytes, `tail` those of digits 5 to 12.
constexpr int weightedSum(std::uint64_t head, std::uint64_t tail)
{
    constexpr std::uint64_t alternateBytes = 0x00FF00FF00FF00FF;
    const std::uint64_t digits8to11 = (tail >> 24) & 0xFFFFFFFF;
    return topLaneOfProduct(head & alternateBytes,
                            sixteenBitLanes(weight(6), weight(4), weight(2), weight(0))) +
           topLaneOfProduct((head >> 8) & alternateBytes,
                            sixteenBitLanes(weight(7), weight(5), weight(3), weight(1))) +
           topLaneOfProduct(digits8to11 & alternateBytes,
                            sixteenBitLanes(0, 0, weight(10), weight(8))) +
           topLaneOfProduct((digits8to11 >> 8) & alternateBytes,
                            sixteenBitLanes(0, 0, weight(11), weight(9)));
}

// The fault of each bit of the broken rules, lowest bit first.
inline constexpr Fault firstBroken[] = {Fault::nonDigit, Fault::firstDigitZero, Fault::month,
                                        Fault::day, Fault::controlDigit};

}  // namespace detail

// Reads the 13 bytes as two overlapping words (bytes 0 to 7 and 5 to 12)
// and judges every rule without a branch.
inline Check check(std::string_view text)
{
    Check result;
    result.length = text.size();
    if (text.size() != length) {
        result.fault = Fault::length;
        return result;
    }
    const std::uint64_t headBytes = detail::eightBytesAt(text.data());
    const std::uint64_t tailBytes = detail::eightBytesAt(text.data() + 5);
    const std::uint64_t headNonDigits = detail::nonDigitBytes(headBytes);
    const std::uint64_t tailNonDigits = detail::nonDigitBytes(tailBytes);
    // Fields are read before the bytes are known to be digits: a byte that is
    // not one gives a value that no table lookup below can overrun, and its
    // rule is the first to fail anyway.
    const std::uint64_t head = detail::digitValues(headBytes);
    const std::uint64_t tail = detail::digitValues(tailBytes);
    auto twoDigits = [head](int first) {
        return detail::byteOf(head, first) * 10 + detail::byteOf(head, first + 1);
    };
    const int firstDigit = detail::byteOf(head, 0);
    result.yearOfCentury = twoDigits(1);
    const int century = centuryOf(firstDigit);
    if (century != 0)
        result.year = century + result.yearOfCentury;
    const int ruleYear = cnp::ruleCenturyOf(firstDigit) + result.yearOfCentury;
    result.month = twoDigits(3);
    result.day = twoDigits(5);
    result.controlDigit = detail::byteOf(tail, 7);
    result.expectedControlDigit = controlDigitOfSum(detail::weightedSum(head, tail));

    const bool allDigits = (headNonDigits | tailNonDigits) == 0;
    const bool monthExists = (result.month >= 1) & (result.month <= 12);
    const bool dayExists = (result.day >= 1) & (result.day <= monthLength(result.month, ruleYear));
    // One bit per broken rule, in the order the rules are checked; the
    // lowest set bit names the fault.
    const unsigned broken = unsigned{!allDigits} | unsigned{firstDigit == 0} << 1 |
                            unsigned{!monthExists} << 2 | unsigned{!dayExists} << 3 |
                            unsigned{result.controlDigit != result.expectedControlDigit} << 4;
    result.fault = broken == 0 ? Fault::none : detail::firstBroken[__builtin_ctz(broken)];
    if (!allDigits) {
        result.position = headNonDigits != 0
                              ? static_cast<std::size_t>(__builtin_ctzll(headNonDigits)) / 8
                              : 5 + static_cast<std::size_t>(__builtin_ctzll(tailNonDigits)) / 8;
    }
    return result;
}

}  // namespace wordwise
