// cnp on real and hostile input: each table holds what went wrong before
// (in the case's name) and what the program does now.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_cnp.h"

namespace {

TEST(HostileInput, MissingFileOrMistypedCnp)
{
    const CommandCase cases[] = {
        // Was judged as a CNP: "1 checked, 0 valid, 1 invalid", status 1.
        {"a missing file of 13 characters is a missing file",
         {"validate", "--summary", "raport_01.csv"}, "", "",
         "cnp: raport_01.csv: No such file or directory", 2},
        {"a slash makes a path", {"validate", "dir/12345.txt"}, "", "",
         "cnp: dir/12345.txt: No such file or directory", 2},
        {"a name of letters mostly is a file", {"validate", "raport_ianuar"}, "", "",
         "cnp: raport_ianuar: No such file or directory", 2},
        {"a letter O among digits is still judged", {"validate", "18001O1221144"}, "",
         "18001O1221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"a space among digits is still judged", {"validate", "1800101 21144"}, "",
         "1800101 21144\tinvalid\tcharacter 8 is a space, which --compact would remove\n", "", 1},
        {"13 characters of which one takes two bytes", {"validate", "18001\xC3\x9F" "1221144"}, "",
         "18001\xC3\x9F" "1221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"12 digits and a dot: a file", {"validate", "180010122114."}, "", "",
         "cnp: 180010122114.: No such file or directory", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

}  // namespace
