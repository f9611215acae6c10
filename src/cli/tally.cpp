/*
 * Turns a Tally into the --summary text or JSON, and tells whether a cell is blank by walking it
 * separator by separator. summaryOf picks the form: the text form orders the faults by count and
 * pads their counts to one width, and the JSON form lists every fault in index order. A fault
 * index here is one below its cnp::Fault value, the same offset Tally::add uses.
 */
#include "tally.h"

#include <algorithm>

#include "separators.h"

namespace cli {
namespace {

// byFault[i] counts the fault after Fault::none by i + 1.
std::string_view faultNameAt(std::size_t index)
{
    return cnp::faultName(static_cast<cnp::Fault>(index + 1));
}

// The faults seen, the most frequent first; ties in the order of the rules.
std::array<std::size_t, Tally::faultKinds> faultsByCount(const Tally& tally)
{
    std::array<std::size_t, Tally::faultKinds> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // stable_sort, not sort, is what keeps faults with equal counts in index order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tally.byFault[a] > tally.byFault[b]; });
    return order;
}

std::string summaryText(const Tally& tally, bool withBlank)
{
    std::string text = std::to_string(tally.checked) + " checked, " + std::to_string(tally.valid()) +
                       " valid, " + std::to_string(tally.invalid) + " invalid";
    if (withBlank)
        text += ", " + std::to_string(tally.blank) + " blank";
    if (tally.faulty > 0)
        text += ", " + std::to_string(tally.faulty) + " faulty";
    text += '\n';
    const auto order = faultsByCount(tally);
    // order[0] holds the largest count, so its digits set the width: with counts 120 and 7, width
    // is 3, and 7 gets 2+3-1=4 spaces while 120 gets 2, aligning the counts on the right.
    const std::size_t width = std::to_string(tally.byFault[order[0]]).size();
    for (const std::size_t fault : order) {
        // The order is descending, so the first zero means every later count is zero too.
        if (tally.byFault[fault] == 0)
            break;
        const std::string count = std::to_string(tally.byFault[fault]);
        text += std::string(2 + width - count.size(), ' ') + count + ' ' + std::string(faultNameAt(fault)) + '\n';
    }
    return text;
}

// Every key is always there, so that a reader finds 0 rather than nothing.
std::string summaryJson(const Tally& tally)
{
    std::string json = "{\"checked\":" + std::to_string(tally.checked) +
                       ",\"valid\":" + std::to_string(tally.valid()) +
                       ",\"invalid\":" + std::to_string(tally.invalid) +
                       ",\"blank\":" + std::to_string(tally.blank) +
                       ",\"faulty\":" + std::to_string(tally.faulty) + ",\"reasons\":{";
    for (std::size_t fault = 0; fault < Tally::faultKinds; ++fault) {
        if (fault > 0)
            json += ',';
        json += '"' + std::string(faultNameAt(fault)) + "\":" + std::to_string(tally.byFault[fault]);
    }
    return json + "}}\n";
}

}  // namespace

bool isBlankCell(std::string_view text)
{
    // Each step must consume a separator; any other byte makes the cell non-blank, and an empty
    // text returns true.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t separator = separatorLength(text, at);
        if (separator == 0)
            return false;
        at += separator;
    }
    return true;
}

std::string summaryOf(const Tally& tally, Format format, bool withBlank)
{
    // Every format but json, CSV included, gets the text form.
    return format == Format::json ? summaryJson(tally) : summaryText(tally, withBlank);
}

}  // namespace cli
