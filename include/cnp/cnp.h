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
// reason.h     cnp::reason: why a text is not a CNP, in English or Romanian
// decode.h     cnp::decode: the typed fields of a CNP with its check
// generator.h  cnp::Generator: valid CNPs from chosen fields or at random
// compose.h    cnp::composeCNP: the digits of given fields, not judged
// tables.h     the county table, cnp::countyName, cnp::controlDigit, the
//              month names and the layout of the fields
#pragma once

#include <cnp/compact.h>
#include <cnp/compose.h>
#include <cnp/decode.h>
#include <cnp/generator.h>
#include <cnp/person.h>
#include <cnp/reason.h>
#include <cnp/randomsource.h>
#include <cnp/tables.h>
#include <cnp/validity.h>
