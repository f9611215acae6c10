#include "tables.h"

namespace cnp {

std::map<std::string, int> makeCountyCodes()
{
    std::map<std::string, int> codes;
    for (const County& county : countyTable)
        codes[county.name] = county.code;
    return codes;
}

const char* countyName(int code)
{
    for (const County& county : countyTable)
        if (county.code == code)
            return county.name;
    for (const OtherCode& other : otherCodeTable)
        if (other.code == code)
            return other.name;
    return nullptr;
}

bool inCountyTable(int code)
{
    for (const County& county : countyTable)
        if (county.code == code)
            return true;
    return false;
}

int firstDigitFor(bool male, int year)
{
    const int femaleOffset = male ? 0 : 1;
    if (year < 1900)
        return 3 + femaleOffset;
    if (year < 2000)
        return 1 + femaleOffset;
    return 5 + femaleOffset;
}

}  // namespace cnp
