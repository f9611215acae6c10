// One type for what keeps an input from being read: each kind and its words.
#include <gtest/gtest.h>

#include <cerrno>

#include "input_error.h"

namespace {

// A default-constructed value is the no-error state and tests false. Each factory gives a value
// that tests true, so callers can check an error with a plain if.
TEST(InputError, NoneIsFalseAndEveryErrorTrue)
{
    EXPECT_FALSE(cli::InputError());
    EXPECT_EQ(cli::InputError().kind(), cli::InputError::Kind::none);
    EXPECT_TRUE(cli::InputError::fromSystem(ENOENT));
    EXPECT_TRUE(cli::InputError::workbookAsLines());
    EXPECT_TRUE(cli::InputError::truncatedWhileRead());
}

// Only fromSystem carries an errno; the other kinds report 0. The reasons expected for ENOENT and
// EISDIR are the system's own texts for those codes, so they depend on the C library's wording.
TEST(InputError, EachKindSaysWhatIsWrong)
{
    const struct {
        cli::InputError error;
        cli::InputError::Kind kind;
        int systemError;
        const char* reason;
    } cases[] = {
        {cli::InputError::fromSystem(ENOENT), cli::InputError::Kind::system, ENOENT, "No such file or directory"},
        {cli::InputError::fromSystem(EISDIR), cli::InputError::Kind::system, EISDIR, "Is a directory"},
        {cli::InputError::workbookAsLines(), cli::InputError::Kind::workbook, 0,
         "a workbook (xlsx, ods or xls), not lines of text: read its sheet with --column NAME|N"},
        {cli::InputError::truncatedWhileRead(), cli::InputError::Kind::truncated, 0,
         "file truncated while being read"},
    };
    for (const auto& c : cases) {
        // The reason is streamed after the first two checks, so a failure names the case that
        // broke.
        EXPECT_EQ(c.error.kind(), c.kind) << c.reason;
        EXPECT_EQ(c.error.systemError(), c.systemError) << c.reason;
        EXPECT_EQ(c.error.reason(), c.reason);
    }
}

}  // namespace
