#include "zip_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <minizip/zip.h>

namespace cli {
namespace {

// zlib's fastest level: a sheet's XML repeats itself so much that the
// higher levels make the file little smaller for several times the time.
constexpr int deflateLevel = 1;

zipFile zipOf(void* zip)
{
    return static_cast<zipFile>(zip);
}

}  // namespace

ZipWriter::ZipWriter(const std::string& path)
{
    errno = 0;
    zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        why = errno != 0 ? std::strerror(errno) : "it cannot be created";
}

ZipWriter::~ZipWriter()
{
    if (zip != nullptr)
        zipClose(zipOf(zip), nullptr);
}

void ZipWriter::fail(int status)
{
    if (why.empty())
        why = status == ZIP_ERRNO && errno != 0 ? std::strerror(errno)
                                                : "the zip library failed (" + std::to_string(status) + ")";
}

void ZipWriter::startMember(const std::string& name, bool large)
{
    if (!why.empty())
        return;
    // Members dated 1980-01-01, the zip format's first day, so that the same
    // input gives the same file.
    zip_fileinfo info{};
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_year = 1980;
    errno = 0;
    const int status = zipOpenNewFileInZip64(zipOf(zip), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                             Z_DEFLATED, deflateLevel, large ? 1 : 0);
    if (status != ZIP_OK)
        fail(status);
    else
        inMember = true;
}

void ZipWriter::write(std::string_view bytes)
{
    // minizip takes at most 4 GiB a call.
    for (constexpr std::size_t largest = 1u << 30; !bytes.empty() && why.empty();) {
        const std::size_t size = std::min(bytes.size(), largest);
        errno = 0;
        const int status = zipWriteInFileInZip(zipOf(zip), bytes.data(), static_cast<unsigned>(size));
        if (status != ZIP_OK)
            fail(status);
        bytes.remove_prefix(size);
    }
}

void ZipWriter::finishMember()
{
    if (!inMember)
        return;
    inMember = false;
    errno = 0;
    const int status = zipCloseFileInZip(zipOf(zip));
    if (status != ZIP_OK)
        fail(status);
}

bool ZipWriter::close()
{
    if (zip == nullptr)
        return why.empty();
    finishMember();
    errno = 0;
    const int status = zipClose(zipOf(zip), nullptr);
    zip = nullptr;
    if (status != ZIP_OK)
        fail(status);
    return why.empty();
}

}  // namespace cli
