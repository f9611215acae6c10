// cnp counties: the county table in code order, each county with its
// abbreviation, then the codes beside the table.
#include <memory>
#include <string>
#include <string_view>

#include <cnp/tables.h>

#include "command_options.h"
#include "commands.h"
#include "output.h"
#include "exit_status.h"

namespace cli {
namespace {

// One row: code, name and abbreviation, the abbreviation empty (null in
// JSON) for a code beside the table. Names and abbreviations of the tables
// are ASCII without quotes, commas or backslashes.
void writeCode(Output& out, Format format, int code, std::string_view name, std::string_view abbreviation)
{
    const std::string number = std::to_string(code);
    const std::string text(name);
    const std::string letters(abbreviation);
    if (format == Format::json)
        out.write("{\"code\":" + number + ",\"name\":\"" + text + "\",\"abbreviation\":" +
                  (letters.empty() ? "null" : "\"" + letters + "\"") + "}\n");
    else if (format == Format::csv)
        out.write(number + "," + text + "," + letters + "\n");
    else
        out.write((code < 10 ? "0" : "") + number + "\t" + text + "\t" + letters + "\n");
}

}  // namespace

// The 48 counties come first, then the other codes, so that a reader of
// the first rows finds the counties in place.
int runCounties(Format format, const Streams& streams)
{
    Output out(streams.output);
    if (format == Format::csv)
        out.write("code,name,abbreviation\n");
    for (std::size_t i = 0; i < cnp::countyTable.size(); ++i)
        writeCode(out, format, cnp::countyTable[i].code, cnp::countyTable[i].name, cnp::countyAbbreviations[i]);
    for (const cnp::OtherCode& other : cnp::otherCodeTable)
        writeCode(out, format, other.code, other.name, "");
    return finish(out, allValid);
}

Command addCountiesCommand(CLI::App& cnp)
{
    auto format = std::make_shared<std::string>("text");
    CLI::App* command = cnp.add_subcommand(
        "counties", "Print the county table in code order with the plates' abbreviations, then the "
                    "codes beside it.");
    command->footer("The codes beside the table name no county: 47 and 48 (Bucharest's sectors 7 "
                    "and 8 until 1979), 70 (any county, since 2024-05-08), 80 to 83 (abroad).");
    addFormat(*command, *format, "text (default: code TAB name TAB abbreviation), json (JSON Lines) or csv");
    return {command, false, [format](const std::vector<std::string>&) {
                Format named = Format::text;
                return readFormat(*format, named) ? runCounties(named) : failed;
            }};
}

}  // namespace cli
