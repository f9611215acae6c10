#include "generate_request.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include <cnp/generator.h>
#include <cnp/randomsource.h>
#include <cnp/validity.h>

#include "generate.h"
#include "rules.h"

namespace web {
namespace {

// Every option read in the order cnp generate reads them; the messages of
// those refused.
std::vector<std::string> parseRequest(const GenerateRequest& request, cli::Constraints& constraints,
                                      std::uint64_t& count, std::uint32_t& seed)
{
    std::vector<std::string> errors;
    errors.push_back(cli::parseCount(request.count, count));
    if (request.sex)
        errors.push_back(cli::parseSex(*request.sex, constraints));
    if (request.born)
        errors.push_back(cli::parseBorn(*request.born, constraints));
    if (request.age)
        errors.push_back(cli::parseAge(*request.age, constraints));
    if (request.today)
        errors.push_back(cli::parseToday(*request.today, constraints));
    constraints.unique = request.unique;
    if (request.county)
        errors.push_back(cli::parseCounty(*request.county, constraints));
    seed = cnp::seedFromClockAndProcess();
    if (request.seed)
        errors.push_back(cli::parseSeed(*request.seed, seed));
    return errors;
}

std::string joined(const std::vector<std::string>& errors)
{
    std::string text;
    for (const std::string& error : errors) {
        if (error.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += error;
    }
    return text;
}

}  // namespace

bool generateCnps(const GenerateRequest& request, std::string& cnps, std::string& error)
{
    cli::Constraints constraints;
    std::uint64_t count = 0;
    std::uint32_t seed = 0;
    error = joined(parseRequest(request, constraints, count, seed));
    if (error.empty())
        error = cli::settleConstraints(constraints, count);
    if (!error.empty())
        return false;
    const std::string tooMany = "-n " + std::to_string(count) + ": not enough memory for that many CNPs";
    try {
        cnp::Generator generator(constraints, seed);
        if (count > cnps.max_size() / cnp::length)
            throw std::bad_alloc();
        cnps.assign(static_cast<std::size_t>(count) * cnp::length, '\0');
        for (std::uint64_t i = 0; i < count; ++i)
            generator.next(cnps.data() + i * cnp::length);
    } catch (const std::invalid_argument& refused) {
        error = refused.what();
    } catch (const std::length_error& tooLarge) {
        error = tooMany + ": " + tooLarge.what();
    } catch (const std::bad_alloc&) {
        error = tooMany;
    }
    return error.empty();
}

}  // namespace web
