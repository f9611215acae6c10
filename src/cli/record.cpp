#include "record.h"

#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "csvfield.h"
#include "reasons.h"
#include "tables.h"
#include "validity.h"

namespace cli {
namespace {

bool allDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

int monthNumber(const std::string& name)
{
    for (int month = 1; month <= 12; ++month)
        if (name == cnp::monthNames[static_cast<std::size_t>(month)])
            return month;
    return 0;
}

// The date that the decoded day, month and year name, when it exists. A sex
// of "Eroare" means the first digit names no century, so no date either.
std::optional<std::string> birthDateOf(const Record& record)
{
    if (record.sex == cnp::errorText || !allDigits(record.day) || !allDigits(record.year))
        return std::nullopt;
    const int month = monthNumber(record.month);
    const int day = std::stoi(record.day);
    const int year = std::stoi(record.year);
    if (month == 0 || day < 1 || day > cnp::daysInMonth(month, year))
        return std::nullopt;
    char date[40];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    return std::string(date);
}

std::optional<int> countyCodeOf(const std::string& name)
{
    for (const cnp::County& county : cnp::countyTable)
        if (name == county.name)
            return county.code;
    return std::nullopt;
}

void replaceFirstLine(std::string& report, std::string_view text)
{
    const std::size_t prefix = std::string_view("CNP: ").size();
    report.replace(prefix, report.find('\n') - prefix, text);
}

void markInvalid(std::string& report)
{
    const std::string valid = " (CNP VALID)\n";
    if (report.size() >= valid.size() &&
        report.compare(report.size() - valid.size(), valid.size(), valid) == 0)
        report.replace(report.size() - valid.size(), valid.size(), " (CNP INVALID)\n");
}

}  // namespace

Record decodeRecord(readCNP& decoder, std::string_view text)
{
    decoder.setCNP(std::string(text));
    const cnp::Check check = cnp::check(text);
    Record record;
    record.cnp = std::string(text);
    record.valid = check.valid();
    record.reason = reasonFor(check, text);
    record.sex = decoder.getSex();
    record.day = decoder.getBirthDay();
    record.month = decoder.getBirthMonth();
    record.year = decoder.getBirthYear();
    record.county = decoder.getCounty();
    record.countyCode = countyCodeOf(record.county);
    record.registryNumber = decoder.getRegistryNumber();
    record.controlDigit = decoder.getControlDigit();
    record.birthDate = birthDateOf(record);
    return record;
}

std::string reportText(readCNP& decoder, std::string_view text)
{
    decoder.setCNP(std::string(text));
    std::ostringstream out;
    decoder.printReport(out);
    std::string report = out.str();
    if (text.size() != cnp::length) {
        replaceFirstLine(report, text);
        markInvalid(report);
    }
    return report;
}

std::string jsonLine(const Record& record)
{
    nlohmann::ordered_json line;
    line["cnp"] = record.cnp;
    line["valid"] = record.valid;
    if (!record.valid)
        line["reason"] = record.reason;
    line["sex"] = record.sex;
    line["birth_date"] = record.birthDate ? nlohmann::ordered_json(*record.birthDate) : nullptr;
    line["day"] = record.day;
    line["month"] = record.month;
    line["year"] = record.year;
    line["county"] = record.county;
    line["county_code"] = record.countyCode ? nlohmann::ordered_json(*record.countyCode) : nullptr;
    line["registry_number"] = record.registryNumber;
    line["control_digit"] = record.controlDigit;
    // Input is not always UTF-8; bytes that are not become U+FFFD instead
    // of an exception.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string csvHeader()
{
    return "cnp,valid,reason,sex,birth_date,day,month,year,county,county_code,"
           "registry_number,control_digit\n";
}

std::string csvRow(const Record& record)
{
    std::string row = csvField(record.cnp);
    row += record.valid ? ",true," : ",false,";
    row += csvField(record.reason) + ",";
    row += csvField(record.sex) + ",";
    row += record.birthDate.value_or("") + ",";
    row += csvField(record.day) + ",";
    row += csvField(record.month) + ",";
    row += csvField(record.year) + ",";
    row += csvField(record.county) + ",";
    row += (record.countyCode ? std::to_string(*record.countyCode) : std::string()) + ",";
    row += csvField(record.registryNumber) + ",";
    row += csvField(record.controlDigit) + "\n";
    return row;
}

std::string formatRecord(readCNP& decoder, std::string_view text, Format format)
{
    switch (format) {
    case Format::json:
        return jsonLine(decodeRecord(decoder, text));
    case Format::csv:
        return csvRow(decodeRecord(decoder, text));
    case Format::text:
        break;
    }
    return reportText(decoder, text);
}

}  // namespace cli
