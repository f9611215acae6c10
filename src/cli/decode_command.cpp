// cnp decode: the fields of every CNP, as a report, JSON Lines or CSV.
#include <memory>
#include <optional>
#include <string>

#include <cnp/decode.h>

#include "annotated.h"
#include "command_options.h"
#include "commands.h"
#include "separators.h"
#include "tally.h"
#include "texts.h"

namespace cli {
namespace {

// What decode --column writes: each record as in line mode, with its row,
// or with --annotate the records as they were read with the decoded fields
// (annotated.h); a blank cell as blank, unless --blank-invalid.
// --only-invalid leaves out the valid and the blank, but keeps the header
// and the faulty records, as validate does.
class ColumnRecords {
public:
    ColumnRecords(Output& output, const DecodeOptions& decodeOptions, const RecordLayout& recordLayout,
                  const AnnotatedLayout& annotatedLayout, std::uint64_t& decodedCount,
                  std::uint64_t& invalidCount)
        : out(output), options(decodeOptions), layout(recordLayout), decoded(decodedCount),
          invalid(invalidCount), annotated(output, Annotation::decoded, annotatedLayout)
    {
    }

    void input(const std::string& argument)
    {
        file = argument;
        annotated.input(argument);
    }

    void byteOrderMark()
    {
        if (options.annotate)
            annotated.byteOrderMark();
    }

    void skipped(std::string_view bytes)
    {
        if (options.annotate)
            annotated.skipped(bytes);
    }

    void skippedRow(const DelimitedRecord& record)
    {
        if (options.annotate)
            annotated.skippedRow(record);
    }

    void sheetEnd(const SheetSource& source)
    {
        if (options.annotate)
            annotated.sheetEnd(source);
    }

    void header(const DelimitedRecord& record, char delimiter, std::size_t)
    {
        if (options.annotate)
            annotated.header(record, delimiter);
    }

    void fault(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        tally.addFaulty();
        if (options.annotate)
            annotated.fault(record, delimiter, reason);
    }

    void blank(const DelimitedRecord& record)
    {
        if (options.annotate && !options.onlyInvalid)
            annotated.blank(record);
    }

    void longRecord(const DelimitedRecord& record, std::string_view reason, char delimiter)
    {
        if (record.part == RecordPart::start)
            tally.addFaulty();
        if (options.annotate)
            annotated.longRecord(record, delimiter, reason);
    }

    void field(const DelimitedRecord& record, std::string_view text, char delimiter)
    {
        const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
        Record decodedRecord = recordOf(judged, cnp::decode(judged), record.row, options.language);
        if (options.compact)
            decodedRecord.typed = text;
        decodedRecord.file = file;
        decodedRecord.blank = !decodedRecord.check.valid() && !options.blankInvalid && isBlankCell(text);
        decodedRecord.numberCell = record.sheet && record.sheet->judgedNumber;
        ++decoded;
        invalid += !decodedRecord.check.valid() && !decodedRecord.blank;
        if (decodedRecord.blank)
            tally.addBlank();
        else
            tally.add(decodedRecord.check);
        if (options.onlyInvalid && (decodedRecord.check.valid() || decodedRecord.blank))
            return;
        if (options.annotate) {
            annotated.judged(record, delimiter, decodedRecord);
            return;
        }
        if (options.format == Format::text) {
            if (++reports > 1)
                out.put('\n');
            if (layout.fileKey)
                writeFileOfText(out, decodedRecord, TextForm::report);
            out.write("Rand: " + std::to_string(record.row) + "\n");
        }
        writeRecord(out, decodedRecord, options.format, TextForm::report, layout);
    }

    // False when the annotated workbook could not be written.
    bool finish() { return !options.annotate || annotated.finish(tally); }

private:
    Output& out;
    const DecodeOptions& options;
    RecordLayout layout;
    std::uint64_t& decoded;
    std::uint64_t& invalid;
    AnnotatedRecords annotated;
    Tally tally;  // the counts of an annotated workbook's summary
    std::uint64_t reports = 0;  // written in text, each after a blank line but the first
    std::string file;
    std::string compacted;
};

// The options that only make sense together: a message, or empty.
std::string checkDecodeOptions(const DecodeOptions& options, ColumnChoice& choice,
                               RecordLayout& records, AnnotatedLayout& annotated)
{
    return checkSharedOptions(options.inputs, options.columns, options.output, options.format,
                              options.annotate, options.blankInvalid, choice, records, annotated);
}

}  // namespace

int runDecode(const DecodeOptions& options, const Streams& streams)
{
    ColumnChoice choice;
    RecordLayout layout;
    AnnotatedLayout annotatedLayout;
    const std::string usage = checkDecodeOptions(options, choice, layout, annotatedLayout);
    if (!usage.empty())
        return usageError(usage, streams);
    annotatedLayout.notes = streams.errors;
    Streams toOutput = streams;
    const OutputFile outputFile(options.output, annotatedLayout, toOutput);
    if (!outputFile.error().empty())
        return usageError(outputFile.error(), streams);
    // Annotated records keep the input's delimiter unless another is asked for.
    choice.oneDelimiter = options.annotate && annotatedLayout.delimiter == 0;
    Output out(toOutput.output);
    std::uint64_t decoded = 0;
    std::uint64_t invalid = 0;
    std::uint64_t written = 0;
    Progress progress(streams.terminal, decoded);
    out.shareTerminalWith(progress);
    if (!options.annotate)
        writeCsvStart(out, options.output, options.format, layout);
    bool allRead = true;
    if (options.columns.column) {
        ColumnRecords records(out, options, layout, annotatedLayout, decoded, invalid);
        allRead = forEachField(options.inputs, streams.input, choice, records, *streams.errors,
                               &progress);
        allRead = records.finish() && allRead;
    } else {
        std::string compacted;
        std::optional<std::string_view> input;
        auto writeDecoded = [&](Record&& record) {
            ++decoded;
            invalid += !record.check.valid();
            if (options.onlyInvalid && record.check.valid())
                return;
            record.file = input;
            if (options.format == Format::text && written++ > 0)
                out.put('\n');
            if (options.format == Format::text && layout.fileKey)
                writeFileOfText(out, record, TextForm::report);
            writeRecord(out, record, options.format, TextForm::report, layout);
        };
        auto decodeOne = Overloaded{
            [&](std::string_view text, std::uint64_t line) {
                const std::string_view judged = options.compact ? (compacted = cli::compacted(text)) : text;
                writeDecoded(recordOf(judged, cnp::decode(judged), line, options.language));
            },
            [&](const LongLine& text, std::uint64_t line) {
                writeDecoded(recordOfLong(text, options.compact, compacted, line, options.language));
            },
        };
        allRead = forEachNumberedText(options.inputs, streams.input, decodeOne, *streams.errors,
                                      progress, input);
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
    command->add_flag("--annotate", options->annotate,
                      "With --column: write the records back as they were read, each after "
                      "the decoded fields cnp_valid, cnp_reason, cnp_sex, cnp_birth_date, "
                      "cnp_county_code, cnp_county and cnp_registry_number (and cnp_file "
                      "with several inputs).");
    command->add_flag("--compact", options->compact, compactHelp);
    command->add_flag("--blank-invalid", options->blankInvalid, blankInvalidHelp);
    command->add_flag("--only-invalid", options->onlyInvalid,
                      "Write only what is not valid: the reports of invalid CNPs; with --annotate "
                      "the header and the invalid and faulty records. Blank cells only with "
                      "--blank-invalid.");
    addOutputOptions(*command, options->output);
    addLanguage(*command, *language);
    return {command, true, [options, format, language](const std::vector<std::string>& afterOptions) {
                options->inputs.insert(options->inputs.end(), afterOptions.begin(), afterOptions.end());
                return readFormat(*format, options->format) && readLanguage(*language, options->language)
                           ? runDecode(*options)
                           : failed;
            }};
}

}  // namespace cli
