/*
 * Turns an input error's kind into the reason a message gives after the input's name; a system
 * error gives its errno's strerror text.
 */
#include "input_error.h"

#include <cstring>

namespace cli {

std::string InputError::reason() const
{
    switch (what) {
    case Kind::none:
        return "";
    case Kind::system:
        return std::strerror(number);
    case Kind::workbook:
        return "a workbook (xlsx, ods or xls), not lines of text: read its sheet with --column NAME|N";
    case Kind::truncated:
        return "file truncated while being read";
    }
    return "";
}

}  // namespace cli
