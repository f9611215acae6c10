// cnp counties: the county table in code order.
#include <memory>
#include <string>
#include <string_view>

#include <cnp/tables.h>

#include "command_options.h"
#include "commands.h"
#include "output.h"
#include "texts.h"

namespace cli {

int runCounties(Format format, const Streams& streams)
{
    Output out(streams.output);
    if (format == Format::csv)
        out.write("code,name\n");
    for (const cnp::County& county : cnp::countyTable) {
        const std::string code = std::to_string(county.code);
        const std::string_view name = county.name;
        if (format == Format::json)
            out.write("{\"code\":" + code + ",\"name\":\"" + std::string(name) + "\"}\n");
        else if (format == Format::csv)
            out.write(code + "," + std::string(name) + "\n");
        else
            out.write((county.code < 10 ? "0" : "") + code + "\t" + std::string(name) + "\n");
    }
    return finish(out, allValid);
}

Command addCountiesCommand(CLI::App& cnp)
{
    auto format = std::make_shared<std::string>("text");
    CLI::App* command = cnp.add_subcommand("counties", "Print the county table in code order.");
    addFormat(*command, *format, "text (default: code TAB name), json (JSON Lines) or csv");
    return {command, false, [format](const std::vector<std::string>&) {
                Format named = Format::text;
                return readFormat(*format, named) ? runCounties(named) : failed;
            }};
}

}  // namespace cli
