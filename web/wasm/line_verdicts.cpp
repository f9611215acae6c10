/*
 * Judges each line the splitter hands on, keeping its fault in order and a count per fault.
 * LineReading wraps the feeder so that a refusal, or memory running out, is kept as an InputError
 * instead of escaping as an exception. Once refused or finished, feed() takes no more blocks, and
 * finish() does its work only once.
 */
#include "line_verdicts.h"

#include <cerrno>
#include <new>

#include <cnp/validity.h>

#include "separators.h"

namespace web {

// Every line's fault is kept, so each is judged once, by the rules in
// order, with no verdict asked first.
void LineVerdicts::operator()(std::string_view line)
{
    // judged views the compacted member, so those bytes stay alive while check reads them; the
    // member is overwritten by the next line.
    const std::string_view judged = compact ? (compacted = cli::compacted(line)) : line;
    add(cnp::check(judged).fault);
}

void LineVerdicts::operator()(const cli::LongLine& line)
{
    add(compact && line.compactedWhole ? cnp::check(line.compacted).fault : cnp::Fault::length);
}

cli::Tally LineVerdicts::counts() const
{
    cli::Tally tally;
    tally.checked = verdicts.size();
    // byFault[0] counts valid lines, so every other line is invalid. The remaining slots shift
    // down one into the tally, whose byFault has no slot for a valid line.
    tally.invalid = tally.checked - byFault[0];
    for (std::size_t fault = 0; fault < cli::Tally::faultKinds; ++fault)
        tally.byFault[fault] = byFault[fault + 1];
    return tally;
}

bool LineReading::feed(std::string_view block)
{
    if (refusal || finished)
        return false;
    try {
        if (!feeder.feed(block))
            refusal = feeder.refusal();
    } catch (const std::bad_alloc&) {
        refusal = cli::InputError::fromSystem(ENOMEM);
    }
    return !refusal;
}

void LineReading::finish()
{
    if (finished)
        return;
    finished = true;
    if (refusal)
        return;
    try {
        refusal = feeder.finish();
    } catch (const std::bad_alloc&) {
        refusal = cli::InputError::fromSystem(ENOMEM);
    }
}

}  // namespace web
