// What the first bytes of an input show it to be, looked at once before
// the input is read: UTF-16 with a byte-order mark, read converted
// (utf16.h); a workbook's own file, whose bytes mean nothing as lines; or
// text that would be read as something it is not.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "utf16.h"

namespace cli {

// The bytes that tell a workbook's file: readers wait for this many (or
// the end of the input) before they look.
inline constexpr std::size_t workbookSignatureSize = 8;

// The byte order of an input that starts with a UTF-16 byte-order mark
// (FF FE or FE FF); none for any other start.
std::optional<Utf16Order> utf16OrderOf(std::string_view start);

// A workbook's own file: a zip (xlsx and ods) or an OLE file (xls, or an
// encrypted workbook of either kind).
bool startsAsWorkbook(std::string_view start);

// What the first block of an input shows it to be, when that is not what
// it is read as: UTF-16 without a byte-order mark is read as bytes, and
// lines that end with a CR alone are one line.
enum class Misreading { none, utf16LittleEndian, utf16BigEndian, carriageReturnLineEnds };

Misreading misreadingOf(std::string_view start);

// UTF-16 of mostly ASCII text (digits, delimiters) without a byte-order
// mark: most pairs of the first KiB are an ASCII character and a NUL, the
// NUL on the same side.
std::optional<Utf16Order> unmarkedUtf16OrderOf(std::string_view start);

// Lines that end with a CR alone, as old Mac files have them: no LF at
// all, and a CR with a byte after it.
bool endsLinesWithCarriageReturns(std::string_view start);

}  // namespace cli
