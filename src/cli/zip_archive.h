// The members of a zip file (xlsx and ods are zip files), read with libzip.
// A member is inflated block by block, so memory stays flat however large
// it is, and never past a bound: a zip bomb is refused once a member
// inflates to more than inflateRatio times its compressed size beyond its
// first inflateAllowance bytes, or past inflateBound in all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace cli {

inline constexpr std::uint64_t inflateAllowance = 64ull * 1024 * 1024;
inline constexpr std::uint64_t inflateRatio = 200;
inline constexpr std::uint64_t inflateBound = 4ull * 1024 * 1024 * 1024;

class ZipArchive {
public:
    // Opens the zip held in `file`, which the archive then owns. Throws
    // WorkbookError when it is no zip file that libzip can read.
    explicit ZipArchive(std::FILE* file);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The index of the member of that name, or none.
    std::optional<std::uint64_t> find(const std::string& name) const;
    // Whether any member is encrypted (a password protects it).
    bool anyEncrypted() const;
    // Its size inflated, as the zip's directory says (for progress only).
    std::uint64_t inflatedSize(std::uint64_t index) const;

    // Inflates the member and hands its bytes on in blocks; `onBlock`
    // returns false to stop early. Throws WorkbookError, naming the
    // member, when it is encrypted, broken (a bad CRC, a damaged deflate
    // stream) or inflates past the bounds above.
    void read(std::uint64_t index, const std::function<bool(std::string_view)>& onBlock) const;

    // The whole of a small member (at most `bound` bytes), or none when
    // there is no member of that name.
    std::optional<std::string> readSmall(const std::string& name, std::uint64_t bound) const;

private:
    zip* archive = nullptr;
};

}  // namespace cli
