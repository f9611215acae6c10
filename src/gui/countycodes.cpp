/*
 * Builds the county name-to-code map from the library's county table, ordered by name.
 */
#include "countycodes.h"

#include <cnp/tables.h>

namespace gui {

std::map<std::string, int> makeCountyCodes()
{
    std::map<std::string, int> codes;
    for (const cnp::County& county : cnp::countyTable)
        codes[county.name] = county.code;
    return codes;
}

}  // namespace gui
