/*
 * Counts the bytes, characters and separators of a line too long to keep as its blocks stream in,
 * and keeps its first compactedKept bytes of non-separator text. start resets the counter, add
 * takes each block, and end counts what is carried and fills the LongLine.
 */
#include "lines.h"

#include "separators.h"
#include "utf8.h"

namespace cli {

namespace detail {

void LineCounter::start()
{
    line = LongLine{};
    carry.clear();
    compacted.clear();
    nonSeparators = 0;
}

void LineCounter::add(std::string_view bytes)
{
    line.bytes += bytes.size();
    count(bytes, false);
}

const LongLine& LineCounter::end(bool endedByLineFeed)
{
    // A CR still carried just before the LF belongs to the line end, so it is dropped uncounted.
    if (endedByLineFeed && !carry.empty() && carry.back() == '\r') {
        carry.pop_back();
        --line.bytes;
    }
    count({}, true);
    line.compacted = compacted;
    line.compactedWhole = nonSeparators <= compactedKept;
    return line;
}

void LineCounter::count(std::string_view bytes, bool atEnd)
{
    std::string_view text = bytes;
    if (!carry.empty()) {
        carry.append(bytes.data(), bytes.size());
        text = carry;
    }
    constexpr std::size_t longestCharacter = 4;
    std::size_t at = 0;
    // Until the end, fewer than four bytes may hold a character cut by the block, so they wait in
    // carry.
    while (at < text.size() && (atEnd || text.size() - at >= longestCharacter))
        at += step(text, at);
    std::string rest(text.substr(at));
    carry.swap(rest);
}

std::size_t LineCounter::step(std::string_view text, std::size_t at)
{
    ++line.characters;
    if (const std::size_t separator = separatorLength(text, at)) {
        ++line.separators;
        line.separatorBytes += separator;
        line.asciiSeparators = line.asciiSeparators && separator == 1 && isSpaceTabOrDash(text[at]);
        return separator;
    }
    const std::size_t character = cnp::detail::characterLength(text, at);
    nonSeparators += character;
    // nonSeparators keeps growing past the bound, so end can tell that compacted is not whole.
    if (nonSeparators <= compactedKept)
        compacted.append(text.substr(at, character));
    return character;
}

}  // namespace detail

void splitLines(std::string_view buffer, const LineHandler& handler)
{
    LineSplitter splitter(handler);
    splitter.feed(buffer);
    splitter.finish();
}

}  // namespace cli
