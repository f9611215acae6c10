// The UTF-8 byte-order mark that a spreadsheet or a Windows editor puts at
// the start of a file: no part of the text, so readers never see it.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cli {

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

namespace detail {

template <typename Reader, typename = void>
struct TellsOfByteOrderMark : std::false_type {};

template <typename Reader>
struct TellsOfByteOrderMark<Reader, std::void_t<decltype(std::declval<Reader&>().byteOrderMark())>>
    : std::true_type {};

}  // namespace detail

// Passes blocks on to a reader (with feed and finish) without a byte-order
// mark at the start. The mark may arrive split over several blocks (a pipe
// delivers what it has). A reader that writes its input back
// (validate --annotate) has a byteOrderMark() and is told of a mark
// skipped, to write it again.
template <typename Reader>
class WithoutByteOrderMark {
public:
    explicit WithoutByteOrderMark(Reader& blockReader) : reader(blockReader) {}

    void feed(std::string_view block)
    {
        if (!decided) {
            while (matched < byteOrderMark.size() && !block.empty() &&
                   block.front() == byteOrderMark[matched]) {
                ++matched;
                block.remove_prefix(1);
            }
            if (block.empty() && matched < byteOrderMark.size())
                return;
            decided = true;
            if (matched < byteOrderMark.size())
                reader.feed(byteOrderMark.substr(0, matched));
            else if constexpr (detail::TellsOfByteOrderMark<Reader>::value)
                reader.byteOrderMark();
        }
        if (!block.empty())
            reader.feed(block);
    }

    void finish()
    {
        if (!decided && matched < byteOrderMark.size())
            reader.feed(byteOrderMark.substr(0, matched));
        reader.finish();
    }

private:
    Reader& reader;
    std::size_t matched = 0;
    bool decided = false;
};

}  // namespace cli
