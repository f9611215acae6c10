// The CNP library, libcnp: the Romanian personal numeric code, S YY MM DD JJ NNN C.
//
//     #include <cnp/cnp.h>
//
//     cnp::isValid(cnp::compact("1 800101 221144"))   -> true
//     cnp::check("1800101221145").expectedControlDigit == 4
//     cnp::reason(cnp::check("1800101221145"), "1800101221145")
//                                                    -> "control digit is 5, expected 4"
//     *cnp::decode("1800101221144").fields->countyName == "Iasi"
//     cnp::Generator(42).next()                      -> a valid CNP
//
// compact.h    cnp::compact, cnp::separatorLength: separators removed
// validity.h   cnp::check, cnp::isValid: the first rule a text breaks
// reason.h     cnp::reason: why a text is not a CNP, in English or Romanian
// decode.h     cnp::decode: the typed fields of a CNP with its check, the
//              model every program writes from; cnp::fieldTexts: the
//              characters of each field of any 13 bytes
// generator.h  cnp::Generator: valid CNPs drawn within chosen limits, unique
//              if asked, or from chosen fields; cnp::GeneratorStreams: the
//              generators of one seed for many option sets; the options'
//              check and the date arithmetic behind it
// generator_options.h  the generator's options read from their texts
// tables.h     the county table and the codes beside it, cnp::countyName,
//              cnp::controlDigit, the month names, the calendar
// person.h     cnp::Sex, cnp::Date
// version.h    CNP_VERSION_MAJOR/MINOR/PATCH, cnp::version()
//
// Every call is thread-safe; a cnp::Generator is used by one thread at a
// time (one generator per thread).
#pragma once

#include <cnp/compact.h>
#include <cnp/decode.h>
#include <cnp/generator.h>
#include <cnp/generator_options.h>
#include <cnp/person.h>
#include <cnp/reason.h>
#include <cnp/tables.h>
#include <cnp/validity.h>
#include <cnp/version.h>
