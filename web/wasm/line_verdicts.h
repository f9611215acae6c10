// The lines of one text judged as `cnp validate` judges the lines of a
// file, its blocks pushed by the caller: the fault of every line kept in
// order, for validateLines of the package.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input_error.h"
#include "input_feeder.h"
#include "lines.h"
#include "tally.h"

namespace web {

// The verdicts of the lines, in order: the fault of each as a number
// (cnp::Fault, 0 for a valid line).
class LineVerdicts {
public:
    explicit LineVerdicts(bool compactFirst) : compact(compactFirst) {}

    void operator()(std::string_view line);
    // A line longer than cli::lineBound: too long to be a CNP, unless
    // compact leaves few enough bytes of it, as cnp validate --compact
    // judges it.
    void operator()(const cli::LongLine& line);

    const std::vector<std::uint8_t>& faults() const { return verdicts; }
    // The counts of cnp validate --summary.
    cli::Tally counts() const;

private:
    void add(cnp::Fault fault)
    {
        verdicts.push_back(static_cast<std::uint8_t>(fault));
        ++byFault[static_cast<std::size_t>(fault)];
    }

    bool compact;
    std::string compacted;
    std::vector<std::uint8_t> verdicts;
    std::array<std::uint64_t, cli::Tally::faultKinds + 1> byFault{};  // by cnp::Fault, none first
};

class LineReading {
public:
    explicit LineReading(bool compact) : verdicts(compact), splitter(verdicts), feeder(splitter) {}

    // False once the input is refused; error() says why.
    bool feed(std::string_view block);
    void finish();
    // None, or what refused the input (a workbook, memory run out).
    const cli::InputError& error() const { return refusal; }

    const LineVerdicts& lines() const { return verdicts; }

private:
    LineVerdicts verdicts;
    cli::BasicLineSplitter<LineVerdicts> splitter;
    InputFeeder<cli::BasicLineSplitter<LineVerdicts>> feeder;
    cli::InputError refusal;
    bool finished = false;
};

}  // namespace web
