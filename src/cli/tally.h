// The counts of a run of validate and decode, and --summary, their words:
// texts checked, valid, invalid and blank (a cell of a delimited file that
// holds no CNP), and the invalid ones by the rule they break first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <cnp/validity.h>

#include "record.h"

namespace cli {

// A cell that holds no CNP at all: empty, or separators only (what
// --compact removes, see separators.h). Spreadsheets export blank cells and rows of
// delimiters only (";;;;") for people without a CNP on file.
bool isBlankCell(std::string_view text);

struct Tally {
    // Every fault but none, in the order the rules are checked.
    static constexpr std::size_t faultKinds = 6;

    std::uint64_t checked = 0;  // valid + invalid + blank
    std::uint64_t invalid = 0;
    std::uint64_t blank = 0;
    // Records of a delimited file without a cell to judge (a short row, a
    // quote never closed, a record over 1 MiB, a row of an input without
    // the column): not checked, but counted, so that the counts account
    // for every row.
    std::uint64_t faulty = 0;
    std::array<std::uint64_t, faultKinds> byFault{};

    void addValid() { ++checked; }
    // A verdict whose fault nobody asks for (no --summary): counted without
    // a branch, as valid and invalid texts of a list come in no order a
    // processor could foresee.
    void addVerdict(bool valid)
    {
        ++checked;
        invalid += !valid;
    }
    void addBlank()
    {
        ++checked;
        ++blank;
    }
    void addFaulty() { ++faulty; }
    void add(const cnp::Check& check)
    {
        ++checked;
        if (!check.valid()) {
            ++invalid;
            ++byFault[static_cast<std::size_t>(check.fault) - 1];
        }
    }
    std::uint64_t valid() const { return checked - invalid - blank; }
};

// The summary of --summary: in text "N checked, V valid, I invalid" (and
// ", B blank" where cells are read, `withBlank`, and ", F faulty" when some
// records were), then a line for each
// fault seen, the most frequent first, named as Python's cnp.FAULTS names
// it (length, non_digit, first_digit_zero, month, day, control_digit); with Format::json one JSON object
// with every count and every fault. CSV gets the text: a CSV file is a
// table of CNPs, and the counts are no rows of it.
std::string summaryOf(const Tally& tally, Format format, bool withBlank);

}  // namespace cli
