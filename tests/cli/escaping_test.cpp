// What cnp writes of a text cannot be forged by the text: control bytes,
// bytes that are not UTF-8 and characters that hide or reorder what is shown
// are escaped in every text output and message; letters stay as they are.
#include <gtest/gtest.h>

#include <string>

#include "run_cnp.h"

namespace {

TEST(Escaping, TextOutputCannotBeForged)
{
    // Written raw, a text would let `cut -f2` read a "valid" that the input
    // wrote, an LF make a row of its own, and ESC reach the terminal.
    const CommandCase cases[] = {
        {"a tab cannot make a column", {"validate"}, "1800101221145\tvalid\n",
         "1800101221145\\tvalid\tinvalid\texpected 13 characters, got 19\n", "", 1},
        {"a CR cannot hide the verdict", {"validate"}, "1800101221145\rX\n",
         "1800101221145\\rX\tinvalid\texpected 13 characters, got 15\n", "", 1},
        {"an LF in an argument stays in its one line",
         {"validate", "--column", "1", "-"}, "cnp\n\"1800101221144\n1800101221144\"\n",
         "2\t1800101221144\\n1800101221144\tinvalid\texpected 13 characters, got 27\n", "", 1},
        {"escape sequences do not reach the terminal", {"validate"}, "\x1b[2J1800101221144\n",
         "\\x1b[2J1800101221144\tinvalid\texpected 13 characters, got 17\n", "", 1},
        {"the backslash itself is escaped, so that the escapes are not ambiguous", {"validate"},
         "a\\tb\n", "a\\\\tb\tinvalid\texpected 13 characters, got 4\n", "", 1},
        {"DEL, a byte that is not UTF-8 and a C1 control (CSI)", {"validate"},
         "\x7f\xff\xc2\x9b\n", "\\x7f\\xff\\xc2\\x9b\tinvalid\texpected 13 characters, got 3\n", "", 1},
        {"a right-to-left override cannot show the columns in another order", {"validate"},
         "\xE2\x80\xAE" "4411221010081\n",
         "\\xe2\\x80\\xae4411221010081\tinvalid\texpected 13 characters, got 14\n", "", 1},
        {"the other bidirectional controls, each alone", {"validate"},
         "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\n",
         "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x81\\xa6\\xe2\\x81\\xa9"
         "\tinvalid\texpected 13 characters, got 6\n", "", 1},
        // Written raw, each looks like nothing on screen, so that an invalid
        // text would show as a valid CNP.
        {"a zero-width space inside 13 characters", {"validate"}, "180010\xE2\x80\x8B" "221144\n",
         "180010\\xe2\\x80\\x8b221144\tinvalid\tcharacter 7 is not a digit\n", "", 1},
        {"the line and paragraph separators", {"validate"}, "1800101221144\xE2\x80\xA8\n\xE2\x80\xA9" "1\n",
         "1800101221144\\xe2\\x80\\xa8\tinvalid\texpected 13 characters, got 14\n"
         "\\xe2\\x80\\xa91\tinvalid\texpected 13 characters, got 2\n", "", 1},
        {"a byte-order mark past the start of the input", {"validate"},
         "\xEF\xBB\xBF" "1800101221144\n\xEF\xBB\xBF" "1800101221144\n",
         "1800101221144\tvalid\n\\xef\\xbb\\xbf1800101221144\tinvalid\texpected 13 characters, got 14\n", "", 1},
        {"the zero-width non-joiner and joiner, the word joiner, an invisible operator", {"validate"},
         "\xE2\x80\x8C\xE2\x80\x8D\xE2\x81\xA0\xE2\x81\xA4\n",
         "\\xe2\\x80\\x8c\\xe2\\x80\\x8d\\xe2\\x81\\xa0\\xe2\\x81\\xa4\tinvalid\texpected 13 characters, got 4\n",
         "", 1},
        {"in decode's report", {"decode"}, "1800101221144\xE2\x80\x8B\n",
         "CNP: 1800101221144\\xe2\\x80\\x8b\n------------------\n"
         "Not decoded: expected 13 characters, got 14 (CNP INVALID)\n", "", 1},
        {"marks beside them stay as they are: U+2010, U+202F, U+2065", {"validate"},
         "\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\n",
         "\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\tinvalid\texpected 13 characters, got 3\n", "", 1},
        {"UTF-8 letters stay as they are", {"validate"}, "\xC8\x98tefan\n",
         "\xC8\x98tefan\tinvalid\texpected 13 characters, got 6\n", "", 1},
        {"the report of decode", {"decode"}, "1\t2\n",
         "CNP: 1\\t2\n------------------\nNot decoded: expected 13 characters, got 3 (CNP INVALID)\n",
         "", 1},
        {"a file name in a message", {"validate", "no\x1b[2Jfile\n.txt"}, "", "",
         "cnp: no\\x1b[2Jfile\\n.txt: No such file or directory\n", 2},
        {"a header name in a message", {"validate", "--column", "cnp"}, "id,\"x\x1b]0;\x07\"\n",
         "", "which has 2 columns: \"id\", \"x\\x1b]0;\\x07\"\n", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
