// The functions the module exports to JavaScript: plain C functions over
// bytes in the module's memory, since a call across costs more than the
// check itself. Texts come in as (pointer, size) of UTF-8 that JavaScript
// wrote into a buffer of the module; a text that comes back is left in the
// result (cnp_result, cnp_result_size) until the next call. Every rule,
// table, reason and writer is the library's or cnp's.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <emscripten/emscripten.h>

#include <cnp/compact.h>
#include <cnp/decode.h>
#include <cnp/reason.h>
#include <cnp/tables.h>
#include <cnp/validity.h>

#include "escaping.h"
#include "generate_request.h"
#include "input_feeder.h"
#include "inputs.h"
#include "judgedtext.h"
#include "message_list.h"
#include "line_verdicts.h"
#include "output.h"
#include "output_sinks.h"
#include "record.h"
#include "register_reading.h"
#include "tally.h"

namespace {

std::string result;
std::string buffer;

std::string_view textAt(const char* data, std::size_t size)
{
    return std::string_view(data, size);
}

cnp::Language languageOf(int romanian)
{
    return romanian != 0 ? cnp::Language::romanian : cnp::Language::english;
}

// The fields of a packed list: texts one after the other, each ended by a
// NUL, the i-th present when bit i of `present` is set.
class PackedFields {
public:
    PackedFields(const char* data, std::size_t size, unsigned present)
        : rest(data, size), mask(present)
    {
    }

    std::optional<std::string> next()
    {
        const std::size_t end = rest.find('\0');
        const std::string_view field = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const bool given = (mask & 1U) != 0;
        mask >>= 1U;
        return given ? std::optional<std::string>(field) : std::nullopt;
    }

private:
    std::string_view rest;
    unsigned mask;
};

// The JSON that `cnp decode --format json` writes for a text given as an
// argument, without its line end.
void writeDecoded(std::string_view text, const cnp::Decoded& decoded, cnp::Language language)
{
    static web::OutputSink sink;
    static cli::Output out(sink.descriptor());
    cli::writeRecord(out, cli::recordOf(text, decoded, cli::noLine, language), cli::Format::json,
                     cli::TextForm::report);
    out.flush();
    result.swap(sink.bytes());
    sink.bytes().clear();
    if (!result.empty() && result.back() == '\n')
        result.pop_back();
}

web::GenerateRequest request;

// A refusal of the library as the result: the option's plain name, the
// refusal and the value as given, each but the last ended by a NUL.
void refuse(const cnp::OptionError& refused)
{
    result = refused.option() + '\0' + refused.refusal() + '\0' + refused.value();
}

}  // namespace

extern "C" {

// A buffer of at least `size` bytes for the next text.
EMSCRIPTEN_KEEPALIVE char* cnp_buffer(std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

EMSCRIPTEN_KEEPALIVE const char* cnp_result()
{
    return result.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t cnp_result_size()
{
    return result.size();
}

EMSCRIPTEN_KEEPALIVE int cnp_is_valid(const char* text, std::size_t size)
{
    return cnp::isValid(textAt(text, size)) ? 1 : 0;
}

// The fault (cnp::Fault); the result is the reason, empty when valid.
EMSCRIPTEN_KEEPALIVE int cnp_check(const char* text, std::size_t size, int romanian)
{
    const std::string_view judged = textAt(text, size);
    const cnp::Check check = cnp::check(judged);
    result = cnp::reason(check, judged, languageOf(romanian));
    return static_cast<int>(check.fault);
}

// The result is the decoded fields as JSON; the reason is cnp::reason's
// (cnp_check's), left for the caller to ask.
EMSCRIPTEN_KEEPALIVE int cnp_decode(const char* text, std::size_t size, int romanian)
{
    const std::string_view judged = textAt(text, size);
    const cnp::Decoded decoded = cnp::decode(judged);
    writeDecoded(judged, decoded, languageOf(romanian));
    return static_cast<int>(decoded.check.fault);
}

EMSCRIPTEN_KEEPALIVE void cnp_compact(const char* text, std::size_t size)
{
    result = cnp::compact(textAt(text, size));
}

// The text the window judges of what was typed or pasted into it.
EMSCRIPTEN_KEEPALIVE void cnp_judged_text(const char* text, std::size_t size)
{
    result = gui::judgedText(textAt(text, size));
}

// The county table as JSON: [{"code":1,"name":"Alba","abbreviation":"AB"}, ...].
EMSCRIPTEN_KEEPALIVE void cnp_counties()
{
    result = "[";
    for (std::size_t i = 0; i < cnp::countyTable.size(); ++i) {
        if (i > 0)
            result += ',';
        result += "{\"code\":" + std::to_string(cnp::countyTable[i].code) + ",\"name\":\"" +
                  cnp::countyTable[i].name + "\",\"abbreviation\":\"" + cnp::countyAbbreviations[i] + "\"}";
    }
    result += ']';
}

// generate(): the request begun, each option read as it is given, in the
// order cnp generate reads them, then the CNPs made.
EMSCRIPTEN_KEEPALIVE void cnp_generate_start()
{
    request = web::GenerateRequest();
}

// `packed`: the option's plain name, a NUL, and its text. 1 when read; 0
// with the refusal in the result.
EMSCRIPTEN_KEEPALIVE int cnp_generate_option(const char* packed, std::size_t size)
{
    const std::string_view given = textAt(packed, size);
    const std::size_t end = given.find('\0');
    try {
        request.read(given.substr(0, end), given.substr(end + 1));
        return 1;
    } catch (const cnp::OptionError& refused) {
        refuse(refused);
        return 0;
    }
}

// 1 with the CNPs in the result, 13 digits each; 0 with the refusal.
EMSCRIPTEN_KEEPALIVE int cnp_generate(int unique)
{
    try {
        result = request.generate(unique != 0);
        return 1;
    } catch (const cnp::OptionError& refused) {
        refuse(refused);
        return 0;
    }
}

// Lines: validateLines.

EMSCRIPTEN_KEEPALIVE web::LineReading* cnp_lines_open(int compact)
{
    return new web::LineReading(compact != 0);
}

EMSCRIPTEN_KEEPALIVE int cnp_lines_feed(web::LineReading* reading, const char* block, std::size_t size)
{
    return reading->feed(textAt(block, size)) ? 1 : 0;
}

// 1, or 0 with the message why the input was refused in the result.
EMSCRIPTEN_KEEPALIVE int cnp_lines_finish(web::LineReading* reading)
{
    reading->finish();
    if (!reading->error())
        return 1;
    result = web::refusalReason(reading->error());
    return 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* cnp_lines_faults(web::LineReading* reading)
{
    return reading->lines().faults().data();
}

EMSCRIPTEN_KEEPALIVE std::size_t cnp_lines_count(web::LineReading* reading)
{
    return reading->lines().faults().size();
}

// The result: the counts, as cnp validate --summary --format json writes them.
EMSCRIPTEN_KEEPALIVE void cnp_lines_counts(web::LineReading* reading)
{
    result = cli::summaryOf(reading->lines().counts(), cli::Format::json, false);
}

EMSCRIPTEN_KEEPALIVE void cnp_lines_close(web::LineReading* reading)
{
    delete reading;
}

// Registers: validateColumn and the page.

// The column options packed in the order column, delimiter, skip rows,
// name of the input, the most rows to correct to list; `flags`: 1 no header, 2 annotate, 4 byte-order mark,
// 8 compact, 16 blank cells invalid, 32 reasons in Romanian. The reading,
// or none with the message in the result.
EMSCRIPTEN_KEEPALIVE web::RegisterReading* cnp_register_open(const char* packed, std::size_t size,
                                                             unsigned present, unsigned flags)
{
    PackedFields fields(packed, size, present);
    web::RegisterOptions options;
    options.columns.column = fields.next();
    options.columns.delimiter = fields.next();
    options.columns.skipRows = fields.next();
    options.name = fields.next().value_or("input");
    const std::string rowLimit = fields.next().value_or("0");
    std::from_chars(rowLimit.data(), rowLimit.data() + rowLimit.size(), options.rowLimit);
    options.columns.noHeader = (flags & 1U) != 0;
    options.annotate = (flags & 2U) != 0;
    options.byteOrderMark = (flags & 4U) != 0;
    options.compact = (flags & 8U) != 0;
    options.blankInvalid = (flags & 16U) != 0;
    options.language = languageOf(flags & 32U);
    std::string error;
    std::unique_ptr<web::RegisterReading> reading = web::RegisterReading::open(options, error);
    result = error;
    return reading.release();
}

EMSCRIPTEN_KEEPALIVE int cnp_register_feed(web::RegisterReading* reading, const char* block, std::size_t size)
{
    return reading->feed(textAt(block, size)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void cnp_register_finish(web::RegisterReading* reading)
{
    reading->finish();
}

// 0 while the input is read; 1 once it is refused, 2 when as a workbook.
EMSCRIPTEN_KEEPALIVE int cnp_register_refused(web::RegisterReading* reading)
{
    if (!reading->refused())
        return 0;
    return reading->workbook() ? 2 : 1;
}

// The annotated copy written since the last call: its bytes stay in the
// reading (cnp_register_output) until cnp_register_output_taken.
EMSCRIPTEN_KEEPALIVE const char* cnp_register_output(web::RegisterReading* reading)
{
    return reading->output().data();
}

EMSCRIPTEN_KEEPALIVE std::size_t cnp_register_output_size(web::RegisterReading* reading)
{
    return reading->output().size();
}

EMSCRIPTEN_KEEPALIVE void cnp_register_output_taken(web::RegisterReading* reading)
{
    reading->output().clear();
}

// The result: the rows to correct found since the last call, JSON Lines.
EMSCRIPTEN_KEEPALIVE void cnp_register_problems(web::RegisterReading* reading)
{
    result.clear();
    result.swap(reading->problems());
}

// The result: cnp's messages since the last call, one a line.
EMSCRIPTEN_KEEPALIVE void cnp_register_messages(web::RegisterReading* reading)
{
    result = reading->takeMessages();
}

// The result: the counts, as cnp validate --summary --format json writes them.
EMSCRIPTEN_KEEPALIVE void cnp_register_counts(web::RegisterReading* reading)
{
    result = reading->countsJson();
}

// The result: the header as JSON (see web::RegisterSink::headerJson),
// empty before it is read. 1 when the header lacks the chosen column.
EMSCRIPTEN_KEEPALIVE int cnp_register_header(web::RegisterReading* reading)
{
    result = reading->verdicts().headerJson();
    return reading->verdicts().columnMissing() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void cnp_register_close(web::RegisterReading* reading)
{
    delete reading;
}

}  // extern "C"
