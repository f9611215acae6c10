#include "line_verdicts.h"

#include <cerrno>
#include <new>

#include <cnp/compact.h>
#include <cnp/validity.h>

#include "verdict.h"

namespace web {

// Most lines are valid: the verdict alone is asked first, the fault only
// of an invalid line.
void LineVerdicts::operator()(std::string_view line)
{
    const std::string_view judged = compact ? (compacted = cnp::compact(line)) : line;
    add(cnp::detail::fastIsValid(judged) ? cnp::Fault::none : cnp::check(judged).fault);
}

void LineVerdicts::operator()(const cli::LongLine& line)
{
    add(compact && line.compactedWhole ? cnp::check(line.compacted).fault : cnp::Fault::length);
}

void LineVerdicts::add(cnp::Fault fault)
{
    verdicts.push_back(static_cast<std::uint8_t>(fault));
    if (fault == cnp::Fault::none) {
        tally.addValid();
    } else {
        cnp::Check check;
        check.fault = fault;
        tally.add(check);
    }
}

bool LineSession::feed(std::string_view block)
{
    if (refusal != 0 || finished)
        return false;
    try {
        if (!feeder.feed(block))
            refusal = feeder.finish();
    } catch (const std::bad_alloc&) {
        refusal = ENOMEM;
    }
    return refusal == 0;
}

void LineSession::finish()
{
    if (finished)
        return;
    finished = true;
    if (refusal != 0)
        return;
    try {
        refusal = feeder.finish();
    } catch (const std::bad_alloc&) {
        refusal = ENOMEM;
    }
}

}  // namespace web
