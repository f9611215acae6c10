/*
 * Classifies an input by its first bytes before it is read: a byte-order mark gives UTF-16 and its
 * order, and a zip or OLE signature gives a workbook. misreadingOf tries the NUL-pattern guess of
 * unmarked UTF-16 first and checks for CR-only line ends only when that finds nothing.
 */
#include "input_start.h"

#include <algorithm>

namespace cli {

std::optional<Utf16Order> utf16OrderOf(std::string_view start)
{
    if (start.substr(0, 2) == "\xFF\xFE")
        return Utf16Order::littleEndian;
    if (start.substr(0, 2) == "\xFE\xFF")
        return Utf16Order::bigEndian;
    return std::nullopt;
}

bool startsAsWorkbook(std::string_view start)
{
    constexpr std::string_view zip("PK\x03\x04", 4);
    constexpr std::string_view ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", workbookSignatureSize);
    return start.substr(0, zip.size()) == zip || start.substr(0, ole.size()) == ole;
}

std::optional<Utf16Order> unmarkedUtf16OrderOf(std::string_view start)
{
    constexpr std::size_t looked = 1024;
    const std::size_t pairs = std::min(start.size(), looked) / 2;
    std::size_t nulSecond = 0;
    std::size_t nulFirst = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const auto first = static_cast<unsigned char>(start[2 * i]);
        const auto second = static_cast<unsigned char>(start[2 * i + 1]);
        // For "12" in UTF-16LE, 31 00 32 00, both pairs are ASCII then NUL: nulSecond is 2, more
        // than half of 2 pairs, so the order is little-endian.
        nulSecond += first != 0 && first < 0x80 && second == 0;
        nulFirst += first == 0 && second != 0 && second < 0x80;
    }
    // Fewer than two pairs decide nothing.
    if (pairs >= 2 && 2 * nulSecond > pairs)
        return Utf16Order::littleEndian;
    if (pairs >= 2 && 2 * nulFirst > pairs)
        return Utf16Order::bigEndian;
    return std::nullopt;
}

bool endsLinesWithCarriageReturns(std::string_view start)
{
    if (start.find('\n') != std::string_view::npos)
        return false;
    const std::size_t carriageReturn = start.find('\r');
    // A CR that ends the block is not enough: its LF may lie past the block.
    return carriageReturn != std::string_view::npos && carriageReturn + 1 < start.size();
}

Misreading misreadingOf(std::string_view start)
{
    if (const std::optional<Utf16Order> order = unmarkedUtf16OrderOf(start))
        return *order == Utf16Order::littleEndian ? Misreading::utf16LittleEndian : Misreading::utf16BigEndian;
    return endsLinesWithCarriageReturns(start) ? Misreading::carriageReturnLineEnds : Misreading::none;
}

}  // namespace cli
