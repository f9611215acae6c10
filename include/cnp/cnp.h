// The CNP library: the Romanian personal numeric code, S YY MM DD JJ NNN C.
//
//     #include <cnp/cnp.h>
//
//     cnp::isValid(cnp::compact("1 800101 221144"))   -> true
//     cnp::check("1800101221145").expectedControlDigit == 4
//     cnp::decode("1800101221144").fields->countyName == "Iasi"
//     cnp::Generator(42).next()                      -> a valid CNP
//
// compact.h    cnp::compact: separators removed
// validity.h   cnp::check, cnp::isValid: the first rule a text breaks
// decode.h     cnp::decode: the typed fields of a CNP with its check
// generator.h  cnp::Generator: valid CNPs drawn within chosen limits, unique
//              if asked, or from chosen fields; the date arithmetic behind it
// randomsource.h  glibc's random() algorithm with a state of its own
// compose.h    cnp::composeCNP: the digits of given fields, not judged
// tables.h     the county table, cnp::countyName, cnp::controlDigit, the
//              month names and the layout of the fields
#pragma once

#include "compact.h"
#include "compose.h"
#include "decode.h"
#include "generator.h"
#include "person.h"
#include "randomsource.h"
#include "tables.h"
#include "validity.h"
