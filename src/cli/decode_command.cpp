// cnp decode: the fields of every CNP, as a report, JSON Lines or CSV.
#include <memory>
#include <optional>
#include <string>

#include <cnp/compact.h>
#include <cnp/validity.h>

#include "command_options.h"
#include "commands.h"
#include "tally.h"
#include "texts.h"

namespace cli {
namespace {

// What decode --column writes: each record as in line mode, with its row; a
// blank cell as blank, unless --blank-invalid.
class ColumnRecords {
public:
    ColumnRecords(Output& output, const DecodeOptions& decodeOptions, std::uint64_t& decodedCount,
                  std::uint64_t& invalidCount)
        : out(output), options(decodeOptions), decoded(decodedCount), invalid(invalidCount)
    {
    }

    void byteOrderMark() {}
    void skipped(std::string_view) {}
    void longRecord(const DelimitedRecord&, std::string_view, char) {}
    void header(const DelimitedRecord&, char, std::size_t) {}
    void fault(const DelimitedRecord&, std::string_view, char) {}
    void blank(const DelimitedRecord&) {}

    void field(const DelimitedRecord& record, std::string_view text, char)
    {
        const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
        if (options.format == Format::text) {
            if (decoded > 0)
                out.put('\n');
            out.write("Rand: " + std::to_string(record.row) + "\n");
        }
        Record decodedRecord = recordOf(judged, cnp::check(judged), record.row, options.language);
        decodedRecord.blank = !decodedRecord.check.valid() && !options.blankInvalid && isBlankCell(text);
        writeRecord(out, decodedRecord, options.format, TextForm::report);
        ++decoded;
        invalid += !decodedRecord.check.valid() && !decodedRecord.blank;
    }

private:
    Output& out;
    const DecodeOptions& options;
    std::uint64_t& decoded;
    std::uint64_t& invalid;
    std::string compacted;
};

}  // namespace

int runDecode(const DecodeOptions& options, const Streams& streams)
{
    ColumnChoice choice;
    const std::string usage = checkColumnOptions(options.columns, choice);
    if (!usage.empty())
        return usageError(usage, streams);
    if (options.blankInvalid && !options.columns.column)
        return usageError(blankInvalidWithoutColumn, streams);
    Output out(streams.output);
    std::uint64_t decoded = 0;
    std::uint64_t invalid = 0;
    Progress progress(streams.terminal, decoded);
    out.shareTerminalWith(progress);
    writeHeader(out, options.format);
    bool allRead = true;
    if (options.columns.column) {
        ColumnRecords records(out, options, decoded, invalid);
        allRead = forEachField(options.inputs, streams.input, choice, records, *streams.errors,
                               &progress);
    } else {
        std::string compacted;
        auto writeDecoded = [&](const Record& record) {
            if (options.format == Format::text && decoded > 0)
                out.put('\n');
            writeRecord(out, record, options.format, TextForm::report);
            ++decoded;
            invalid += !record.check.valid();
        };
        auto decodeOne = Overloaded{
            [&](std::string_view text, std::uint64_t line) {
                const std::string_view judged = options.compact ? (compacted = cnp::compact(text)) : text;
                writeDecoded(recordOf(judged, cnp::check(judged), line, options.language));
            },
            [&](const LongLine& text, std::uint64_t line) {
                writeDecoded(recordOfLong(text, options.compact, compacted, line, options.language));
            },
        };
        allRead = forEachNumberedText(options.inputs, streams.input, decodeOne, *streams.errors,
                                      progress);
    }
    progress.erase();
    return finish(out, statusOf(allRead, invalid));
}

Command addDecodeCommand(CLI::App& cnp)
{
    auto options = std::make_shared<DecodeOptions>();
    auto format = std::make_shared<std::string>("text");
    auto language = std::make_shared<std::optional<std::string>>();
    CLI::App* command =
        cnp.add_subcommand("decode", "Decode every CNP: a seven-line report, JSON Lines or CSV.");
    command->add_option("inputs", options->inputs, inputsHelp)->option_text("CNP|FILE|-");
    addFormat(*command, *format, "text (default: a seven-line report), json (JSON Lines) or csv");
    addColumnOptions(*command, options->columns);
    command->add_flag("--compact", options->compact, compactHelp);
    command->add_flag("--blank-invalid", options->blankInvalid, blankInvalidHelp);
    addLanguage(*command, *language);
    return {command, true, [options, format, language](const std::vector<std::string>& afterOptions) {
                options->inputs.insert(options->inputs.end(), afterOptions.begin(), afterOptions.end());
                return readFormat(*format, options->format) && readLanguage(*language, options->language)
                           ? runDecode(*options)
                           : failed;
            }};
}

}  // namespace cli
