/*
 * RegisterReading owns the chain each block passes through. The InputFeeder checks the input's
 * start and encoding, the ColumnReader splits records and picks the column, and RegisterSink
 * judges each cell, counts it, and lists rows to correct as JSON lines. With annotate,
 * RegisterSink also writes the annotated copy through an Output into an OutputSink. Readings are
 * made only through open(), which checks the column options first; then blocks are fed and
 * finish() is called. After each feed or finish, the messages cnp reported meanwhile are moved out
 * of the shared gathered list into this reading.
 */
#include "register_reading.h"

#include <cerrno>
#include <new>

#include <cnp/decode.h>
#include <cnp/validity.h>

#include "escaping.h"
#include "inputs.h"
#include "message_list.h"
#include "messages.h"
#include "reasons.h"
#include "record.h"
#include "separators.h"

namespace web {
namespace {

void appendJsonString(std::string& json, std::string_view text)
{
    const std::size_t at = json.size();
    // The string grows to the worst case, two quotes plus jsonBytesPerByte for every byte;
    // writeJsonString writes in place, and the string is cut back to the end pointer it returns.
    json.resize(at + 2 + cli::jsonBytesPerByte * text.size());
    char* const start = json.data() + at;
    json.resize(at + static_cast<std::size_t>(cli::writeJsonString(start, text) - start));
}

}  // namespace

RegisterSink::RegisterSink(const RegisterOptions& chosen, const cli::ColumnChoice& columnChoice,
                           cli::Output& out, const cli::AnnotatedLayout& layout)
    : options(chosen), choice(columnChoice), annotated(out, cli::Annotation::verdict, layout)
{
}

void RegisterSink::input(const std::string& argument)
{
    annotated.input(argument);
}

void RegisterSink::byteOrderMark()
{
    if (options.annotate)
        annotated.byteOrderMark();
}

void RegisterSink::skipped(std::string_view bytes)
{
    if (options.annotate)
        annotated.skipped(bytes);
}

// The header's names for the caller to choose a column from, and whether
// the chosen one is among them, as the column reader decides it.
void RegisterSink::header(const cli::DelimitedRecord& record, char delimiter, std::size_t)
{
    if (options.annotate)
        annotated.header(record, delimiter);
    // Only the first header is described; the annotated copy still gets every header above.
    if (!headerText.empty())
        return;
    const std::vector<std::string> names = cli::fieldsOf(record.bytes, delimiter);
    std::vector<std::size_t> found;
    // A name may match several columns or none, and an index may lie past the last name; only
    // exactly one match counts, so a duplicated name leaves column null and missing true.
    if (!choice.name.empty())
        found = cli::columnsNamed(names, choice.name);
    else if (choice.index < names.size())
        found.push_back(choice.index);
    missing = found.size() != 1;
    headerText = "{\"delimiter\":";
    appendJsonString(headerText, std::string_view(&delimiter, 1));
    headerText += ",\"names\":[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            headerText += ',';
        appendJsonString(headerText, names[i]);
    }
    headerText += "],\"column\":" + (missing ? std::string("null") : std::to_string(found.front() + 1));
    headerText += ",\"cnpColumns\":[";
    bool first = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // cnpColumns lists, counted from 1, every name that looks like a column of CNPs, whichever
        // column was chosen.
        if (!cli::namedLikeCnpColumn(names[i]))
            continue;
        headerText += (first ? "" : ",") + std::to_string(i + 1);
        first = false;
    }
    headerText += "]}";
}

void RegisterSink::field(const cli::DelimitedRecord& record, std::string_view text, char delimiter)
{
    // The compacted member keeps the bytes that judged views alive while the cell is checked and
    // recorded.
    const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
    const cnp::Check check = cnp::check(judged);
    cli::Record verdict = cli::recordOf(judged, cnp::Decoded{check, std::nullopt}, record.row, options.language);
    // With compact, the annotated copy shows the cell as typed, not as judged.
    if (options.compact)
        verdict.typed = text;
    // An invalid blank cell is counted as blank rather than invalid unless blankInvalid is set; a
    // valid cell is never blank.
    verdict.blank = !check.valid() && !options.blankInvalid && cli::isBlankCell(text);
    if (verdict.blank)
        tally.addBlank();
    else
        tally.add(check);
    // The reason is written only when the row will be listed, so past rowLimit no reason is built.
    if (!check.valid() && !verdict.blank && listsMore()) {
        char reason[cli::reasonCapacity];
        const std::size_t size = cli::writeReason(check, judged, reason, options.language);
        addProblem(record.row, judged, check.fault, std::string_view(reason, size));
    }
    if (options.annotate)
        annotated.judged(record, delimiter, verdict);
}

void RegisterSink::fault(const cli::DelimitedRecord& record, std::string_view reason, char delimiter)
{
    tally.addFaulty();
    addProblem(record.row, std::nullopt, std::nullopt, reason);
    if (options.annotate)
        annotated.fault(record, delimiter, reason);
}

void RegisterSink::blank(const cli::DelimitedRecord& record)
{
    if (options.annotate)
        annotated.blank(record);
}

void RegisterSink::longRecord(const cli::DelimitedRecord& record, std::string_view reason, char delimiter)
{
    // A long record arrives in parts; only its start is counted and listed, so it counts once
    // however many parts follow.
    if (record.part == cli::RecordPart::start) {
        tally.addFaulty();
        addProblem(record.row, std::nullopt, std::nullopt, reason);
    }
    if (options.annotate)
        annotated.longRecord(record, delimiter, reason);
}

void RegisterSink::finish()
{
    if (options.annotate)
        annotated.finish(tally);
}

bool RegisterSink::listsMore() const
{
    // With rowLimit 0 every row is listed; with 2, listing stops once rowsListed reaches 2.
    return options.rowLimit == 0 || rowsListed < options.rowLimit;
}

void RegisterSink::addProblem(std::uint64_t row, std::optional<std::string_view> text,
                              std::optional<cnp::Fault> fault, std::string_view reason)
{
    // fault() and longRecord() call here without asking listsMore first, so the limit is kept here
    // too.
    if (!listsMore())
        return;
    ++rowsListed;
    problemLines += "{\"row\":" + std::to_string(row) + ",\"cnp\":";
    if (text)
        appendJsonString(problemLines, *text);
    else
        problemLines += "null";
    problemLines += ",\"fault\":";
    if (fault)
        appendJsonString(problemLines, cnp::faultName(*fault));
    else
        problemLines += "null";
    problemLines += ",\"reason\":";
    appendJsonString(problemLines, reason);
    problemLines += "}\n";
}

std::unique_ptr<RegisterReading> RegisterReading::open(const RegisterOptions& options, std::string& error)
{
    cli::ColumnChoice choice;
    error = options.columns.column ? cli::checkColumnOptions(options.columns, choice)
                                   : "--column: expected a header name or a number counted from 1";
    if (!error.empty())
        return nullptr;
    // As cnp validate --annotate sets them for one input.
    cli::AnnotatedLayout layout;
    layout.byteOrderMark = options.byteOrderMark;
    choice.oneDelimiter = options.annotate;
    // new is used instead of make_unique because the constructor is private.
    return std::unique_ptr<RegisterReading>(new RegisterReading(options, choice, layout));
}

// Members are initialised in declaration order, and each link needs the one before it: out writes
// to sink's descriptor, records writes to out, reader hands on to records, and feeder feeds
// reader.
RegisterReading::RegisterReading(const RegisterOptions& chosen, const cli::ColumnChoice& columnChoice,
                                 const cli::AnnotatedLayout& layout)
    : options(chosen), choice(columnChoice), out(sink.descriptor()),
      records(options, choice, out, layout), reader(choice, records, messageStream(), nullptr), feeder(reader)
{
    // The input is named before any block arrives, so the first feed() can go straight to the
    // reader.
    reader.begin(options.name);
}

// Memory that runs out while a line without an end is gathered is an
// error of that input, as in cnp, which frees what it held.
bool RegisterReading::feed(std::string_view block)
{
    if (refusal || finished)
        return false;
    try {
        if (!feeder.feed(block))
            refuse(feeder.refusal());
        // Flushing after each block puts the annotated bytes written so far into the sink for
        // output() to take.
        out.flush();
    } catch (const std::bad_alloc&) {
        refuse(cli::InputError::fromSystem(ENOMEM));
    }
    // This runs after the catch, so the message a refusal reports is kept too.
    keepMessages();
    return !refusal;
}

void RegisterReading::finish()
{
    if (finished)
        return;
    finished = true;
    try {
        // After a refusal the feeder is not finished, but the reader and records still end, so the
        // counts and annotated copy close over what was read.
        if (!refusal) {
            if (const cli::InputError error = feeder.finish())
                refuse(error);
        }
        reader.end();
        records.finish();
        out.flush();
    } catch (const std::bad_alloc&) {
        refuse(cli::InputError::fromSystem(ENOMEM));
    }
    keepMessages();
}

// The messages cnp gathered meanwhile are this input's.
void RegisterReading::keepMessages()
{
    messages += gatheredMessages();
    gatheredMessages().clear();
}

void RegisterReading::refuse(const cli::InputError& error)
{
    // Only the first refusal is reported; a later one, such as memory running out during finish
    // after a workbook, adds no message.
    if (refusal)
        return;
    refusal = true;
    workbookRefused = error.kind() == cli::InputError::Kind::workbook;
    cli::reportAbout(messageStream(), cli::inputName(options.name), refusalReason(error));
}

std::string RegisterReading::takeMessages()
{
    // Each gathered line that starts with the prefix naming this input loses it, and other lines
    // are kept whole, so "cnp: input: words" becomes "words". A last line without a newline gets
    // one.
    const std::string prefix = "cnp: " + cli::escapedText(options.name) + ": ";
    std::string written;
    // Swapping empties messages, so the same messages are never returned twice.
    written.swap(messages);
    std::string messages;
    for (std::size_t at = 0; at < written.size();) {
        std::size_t end = written.find('\n', at);
        if (end == std::string::npos)
            end = written.size();
        std::string_view line(written.data() + at, end - at);
        if (line.substr(0, prefix.size()) == prefix)
            line.remove_prefix(prefix.size());
        messages.append(line);
        messages += '\n';
        at = end + 1;
    }
    return messages;
}

std::string RegisterReading::countsJson() const
{
    return cli::summaryOf(records.counts(), cli::Format::json, true);
}

}  // namespace web
