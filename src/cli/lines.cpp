#include "lines.h"

namespace cli {

void splitLines(std::string_view buffer, const LineHandler& handler)
{
    LineSplitter splitter(handler);
    splitter.feed(buffer);
    splitter.finish();
}

}  // namespace cli
