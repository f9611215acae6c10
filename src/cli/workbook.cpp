/*
 * Works out what a zip file holds and opens it with the OpenDocument or Office Open XML reader, or
 * throws WorkbookError saying why not. A "mimetype" part marks OpenDocument; otherwise the
 * officeDocument relationship in _rels/.rels names the main part, checked for .xlsb and for being
 * a workbook at all. Without a main part, content.xml still means OpenDocument, and encrypted
 * entries mean a password. oleFileMessage tells an encrypted Office file from an old .xls by
 * scanning the OLE file for one stream name.
 */
#include "workbook.h"

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "ods.h"
#include "xlsx.h"
#include "xml_reader.h"

namespace cli {
namespace {

// Bound on the parts read whole; the manifest gets 16 times this.
constexpr std::uint64_t smallPartBound = 1024 * 1024;

const std::string passwordMessage(passwordProtected);

bool isSpreadsheetType(std::string_view mimetype)
{
    return mimetype == "application/vnd.oasis.opendocument.spreadsheet" ||
           mimetype == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// An OpenDocument file whose parts are encrypted says so in its manifest.
class ManifestHandler : public XmlHandler {
public:
    void start(std::string_view name, std::string_view, const XmlAttributes&) override
    {
        // Any element of this name sets the flag, and nothing clears it.
        encrypted = encrypted || name == "encryption-data";
    }
    void end(std::string_view, std::string_view) override {}
    bool encrypted = false;
};

void refuseEncryptedOds(const ZipArchive& zip)
{
    const std::string part = "META-INF/manifest.xml";
    if (const std::optional<std::string> manifest = zip.readSmall(part, 16 * smallPartBound)) {
        ManifestHandler handler;
        parseXml(handler, part, *manifest);
        if (handler.encrypted)
            throw WorkbookError(passwordMessage);
    }
}

// The target of the package's officeDocument relationship (_rels/.rels):
// the main part of an Office Open XML file.
class PackageHandler : public XmlHandler {
public:
    void start(std::string_view name, std::string_view, const XmlAttributes& attributes) override
    {
        const auto type = attributes.get("Type");
        const auto target = attributes.get("Target");
        // 14 is the length of "officeDocument"; only the end of the Type is compared, and a later
        // match overwrites an earlier one.
        if (name == "Relationship" && type && target && type->size() >= 14 &&
            type->substr(type->size() - 14) == "officeDocument") {
            // Zip entry names have no leading '/': "/xl/workbook.xml" becomes "xl/workbook.xml".
            mainPart = std::string(!target->empty() && target->front() == '/' ? target->substr(1) : *target);
        }
    }
    void end(std::string_view, std::string_view) override {}
    std::string mainPart;
};

std::string mainPartOf(const ZipArchive& zip)
{
    const std::string part = "_rels/.rels";
    PackageHandler handler;
    // A missing or oversized _rels/.rels leaves mainPart empty.
    if (const std::optional<std::string> relationships = zip.readSmall(part, smallPartBound))
        parseXml(handler, part, *relationships);
    // A package without the relationship but with xl/workbook.xml is still read as a workbook.
    if (handler.mainPart.empty() && zip.find("xl/workbook.xml"))
        return "xl/workbook.xml";
    return handler.mainPart;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::unique_ptr<Workbook> openWorkbook(std::FILE* file)
{
    auto zip = std::make_unique<ZipArchive>(file);
    // A mimetype part decides OpenDocument before any relationship is looked at.
    if (const std::optional<std::string> mimetype = zip->readSmall("mimetype", 1024)) {
        if (!isSpreadsheetType(*mimetype))
            throw WorkbookError("an OpenDocument file of another kind (" + *mimetype +
                                "), not a spreadsheet");
        refuseEncryptedOds(*zip);
        return openOds(std::move(zip));
    }
    const std::string mainPart = mainPartOf(*zip);
    if (endsWith(mainPart, ".bin"))
        throw WorkbookError("an .xlsb workbook (Excel's binary format), which cnp does not read: save it "
                            "as .xlsx and read that");
    // For example "word/document.xml" holds no "workbook" and is refused.
    if (!mainPart.empty() && mainPart.find("workbook") == std::string::npos)
        throw WorkbookError("an Office file that is not a workbook (its main part is " + mainPart + ")");
    if (!mainPart.empty())
        return openXlsx(std::move(zip), mainPart);
    if (zip->find("content.xml")) {
        refuseEncryptedOds(*zip);
        return openOds(std::move(zip));
    }
    // Encryption is blamed only once nothing readable was found.
    if (zip->anyEncrypted())
        throw WorkbookError(passwordMessage);
    throw WorkbookError("a zip file that holds no workbook (neither xl/workbook.xml nor content.xml)");
}

std::string oleFileMessage(std::FILE* file)
{
    // "EncryptedPackage" in UTF-16LE, as the directory of the file names
    // the stream; an .xls workbook has none of that name.
    static const std::string name = [] {
        // Each ASCII character followed by a zero byte is its UTF-16LE form.
        std::string utf16;
        for (char c : std::string_view("EncryptedPackage")) {
            utf16 += c;
            utf16 += '\0';
        }
        return utf16;
    }();
    std::string carried;
    char block[64 * 1024];
    // Reading starts again from the beginning, whatever was read of the file before.
    std::rewind(file);
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        carried.append(block, got);
        if (carried.find(name) != std::string::npos)
            return passwordMessage;
        // The last name.size() - 1 bytes are kept, so a name split across two blocks is still
        // found, while memory stays bounded.
        carried.erase(0, carried.size() - std::min(carried.size(), name.size() - 1));
    }
    return "an .xls workbook of the old binary format (Excel 97-2003), which cnp does not read: save it "
           "as .xlsx (Excel or LibreOffice: Save As) and read that";
}

}  // namespace cli
