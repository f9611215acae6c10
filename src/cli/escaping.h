// Text inside the machine formats: JSON strings and CSV fields, written
// straight into a caller's buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// Bytes that one byte of text takes at most inside a JSON string: a control
// byte becomes \u00XX.
inline constexpr std::size_t jsonBytesPerByte = 6;

// Writes the text as a JSON string, quotes included, and returns the end.
// Room for 2 + jsonBytesPerByte * text.size() bytes is the caller's. Input
// is not always UTF-8: each maximal ill-formed part of a sequence becomes
// one U+FFFD, as Python's errors="replace" decodes it.
char* writeJsonString(char* out, std::string_view text);

// Bytes that one byte of text takes at most in text output: \xHH.
inline constexpr std::size_t textBytesPerByte = 4;

// Writes the text for a line of text output and returns the end, so that a
// text cannot forge a column, a line or a terminal command: a backslash
// becomes \\, a tab \t, a CR \r, an LF \n, every other control byte
// (C0, DEL, and the C1 controls U+0080 to U+009F), the bytes of every
// bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069), of every character that takes no room on screen (U+200B to
// U+200D, U+2028, U+2029, U+2060 to U+2064, U+FEFF) and every byte that is
// not part of well-formed UTF-8 \xHH.
// Room for textBytesPerByte * text.size() bytes is the caller's.
char* writeTextEscaped(char* out, std::string_view text);

// The same as a string, for messages that name an input; there a character
// that passes for another on screen, a space other than U+0020 or a
// combining mark, is written \uXXXX as well ("Cod\u00a0numeric",
// "Adresa\u0307"), so that a name shows what makes it differ from one that
// looks the same.
std::string escapedText(std::string_view text);

// Bytes that one byte of text takes at most inside a CSV field: a quote is
// doubled.
inline constexpr std::size_t csvBytesPerByte = 2;

// Writes the text as a CSV field (RFC 4180: quoted, quotes doubled, when it
// holds the delimiter, a quote or a line break) and returns the end. Room for
// 2 + csvBytesPerByte * text.size() bytes is the caller's. Bytes are written
// as they are.
char* writeCsvField(char* out, std::string_view text, char delimiter = ',');

// The same, appended to a line being built.
void appendCsvField(std::string& line, std::string_view text, char delimiter);

}  // namespace cli
