/*
 * Reads a zip through libzip. The constructor opens the archive over an open FILE through a libzip
 * source. find, anyEncrypted and inflatedSize look members up in the directory. read inflates one
 * member in 64 KiB blocks through the caller's callback and counts the inflated bytes against a
 * bound derived from the member's compressed size. readSmall builds on read to collect a whole
 * member up to a caller's limit. Each failure becomes a WorkbookError carrying libzip's reason.
 */
#include "zip_archive.h"

#include <memory>

#include <zip.h>

#include "sheet.h"

namespace cli {
namespace {

// Blocks of a member as they are inflated: large enough that the parser
// behind them costs little per call.
constexpr std::size_t blockSize = 64 * 1024;

// Copied into a string, so the text outlives the zip_error_fini that the callers run next.
std::string errorText(zip_error_t* error)
{
    return zip_error_strerror(error);
}

struct FileCloser {
    // Closes the member however read leaves, by return or by throw.
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string sizeText(std::uint64_t bytes)
{
    // 67108864 bytes gives "64 MiB"; 1000 gives "1000 bytes"; 1.5 MiB is shown in bytes.
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

ZipArchive::ZipArchive(std::FILE* file)
{
    zip_error_t error;
    zip_error_init(&error);
    // Start 0 and length -1 take the whole file. When no source is made, nothing owns the file, so
    // it is closed here.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (source == nullptr) {
        std::fclose(file);
        const std::string reason = errorText(&error);
        zip_error_fini(&error);
        throw WorkbookError("cannot be read as a zip file: " + reason);
    }
    archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        // The archive was not opened, so the source is still this code's to free.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        const std::string reason = errorText(&error);
        zip_error_fini(&error);
        // These codes mean the file is no zip, is inconsistent, or ends early, which is what an
        // incomplete copy looks like.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS || code == ZIP_ER_EOF)
            throw WorkbookError("a broken zip file (xlsx and ods are zip files): " + reason +
                                "; was it copied whole?");
        throw WorkbookError("cannot be read as a zip file: " + reason);
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive()
{
    zip_discard(archive);
}

std::optional<std::uint64_t> ZipArchive::find(const std::string& name) const
{
    // With flags 0, the name must match exactly, case included.
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

bool ZipArchive::anyEncrypted() const
{
    const zip_int64_t members = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < members; ++index) {
        zip_stat_t stat;
        // A member whose stat fails, or whose stat lacks the encryption method, counts as not
        // encrypted.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return true;
    }
    return false;
}

std::uint64_t ZipArchive::inflatedSize(std::uint64_t index) const
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    return stat.size;
}

void ZipArchive::read(std::uint64_t index, const std::function<bool(std::string_view)>& onBlock) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The result is not checked. Because stat was initialised first, a failed stat leaves the name
    // null, and the member is then named by its index.
    zip_stat_index(archive, index, 0, &stat);
    const std::string name = stat.name != nullptr ? stat.name : "member " + std::to_string(index);
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw WorkbookError(std::string(passwordProtected));
    const std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    // With 1 MiB compressed, the bound is 64 MiB + 200 MiB = 264 MiB. With 30 MiB compressed, 64
    // MiB + 6000 MiB passes 4 GiB, so the bound is 4 GiB. With the compressed size unknown, it is
    // 64 MiB.
    const std::uint64_t bound = std::min(inflateBound, inflateAllowance + inflateRatio * compressed);
    const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        throw WorkbookError(name + " cannot be read: " + errorText(zip_get_error(archive)));
    // One heap block is reused for every read.
    const std::unique_ptr<char[]> block(new char[blockSize]);
    std::uint64_t inflated = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), block.get(), blockSize);
        if (got < 0)
            throw WorkbookError("a broken zip file: " + name + " cannot be inflated (" +
                                errorText(zip_file_get_error(file.get())) + ")");
        if (got == 0)
            return;
        inflated += static_cast<std::uint64_t>(got);
        // The block is counted before it is handed on, so no block that crosses the bound reaches
        // onBlock.
        if (inflated > bound)
            throw WorkbookError(name + " inflates past " + sizeText(bound) + " (" +
                                std::to_string(inflateRatio) + " times its " + std::to_string(compressed) +
                                " compressed bytes beyond its first " + sizeText(inflateAllowance) +
                                ", and at most " + sizeText(inflateBound) + "): a zip bomb? Not read");
        // A false return ends reading early without an error.
        if (!onBlock(std::string_view(block.get(), static_cast<std::size_t>(got))))
            return;
    }
}

std::optional<std::string> ZipArchive::readSmall(const std::string& name, std::uint64_t bound) const
{
    const std::optional<std::uint64_t> index = find(name);
    if (!index)
        return std::nullopt;
    std::string content;
    read(*index, [&](std::string_view block) {
        // Checked before appending, so the content never exceeds the bound: with a bound of 1000
        // and blocks of 600, the second block throws.
        if (content.size() + block.size() > bound)
            throw WorkbookError(name + " is larger than " + sizeText(bound) + ", more than any workbook's");
        content.append(block);
        return true;
    });
    return content;
}

}  // namespace cli
