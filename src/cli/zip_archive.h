// The members of a zip file (xlsx and ods are zip files), read with libzip.
// A member is inflated block by block, so memory stays flat however large
// it is, and never past a bound: a zip bomb is refused once a member
// inflates to more than inflateRatio times its compressed size beyond its
// first inflateAllowance bytes, or past inflateBound in all.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct zip;
struct zip_file;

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

    // A member being inflated, read in pieces of the reader's choosing.
    //
    // Inflating takes a fair part of reading a sheet: a member opened in
    // the background is inflated on a thread of its own, a few blocks ahead
    // of the reader, which gets the same bytes and the same failures, at
    // the same place, as from a member inflated as it is read. Nothing else
    // may use the archive while it is open.
    class Member {
    public:
        ~Member();
        Member(const Member&) = delete;
        Member& operator=(const Member&) = delete;

        // Fills `buffer` with up to `size` bytes of the member; 0 at its end.
        // Throws WorkbookError, naming the member, when it is broken (a bad
        // CRC, a damaged deflate stream) or inflates past the bounds above.
        std::size_t read(char* buffer, std::size_t size);

    private:
        friend class ZipArchive;
        Member(zip_file* file, std::string name, std::uint64_t compressed, bool background);

        // A block inflated ahead: its bytes, none at the member's end, or
        // what kept it from being inflated.
        struct Block {
            std::unique_ptr<char[]> bytes;
            std::size_t size = 0;
            std::exception_ptr failure;
        };

        std::size_t inflate(char* buffer, std::size_t size);
        void inflateAhead();
        bool nextBlock();

        zip_file* file;
        std::string name;
        std::uint64_t compressed;
        std::uint64_t bound;
        std::uint64_t inflated = 0;

        std::thread worker;
        std::mutex lock;
        std::condition_variable changed;
        std::deque<Block> ready;
        std::vector<std::unique_ptr<char[]>> spare;
        bool stopping = false;
        Block current;          // the block being read
        std::size_t taken = 0;  // of its bytes
        bool atEnd = false;
    };

    // Opens a member to be inflated, in the background or as it is read.
    // Throws WorkbookError when it is encrypted or cannot be opened.
    std::unique_ptr<Member> open(std::uint64_t index, bool background = false) const;

    // Inflates the member and hands its bytes on in blocks; `onBlock`
    // returns false to stop early. Throws as open() and Member::read do.
    void read(std::uint64_t index, const std::function<bool(std::string_view)>& onBlock) const;

    // The whole of a small member (at most `bound` bytes), or none when
    // there is no member of that name.
    std::optional<std::string> readSmall(const std::string& name, std::uint64_t bound) const;

private:
    zip* archive = nullptr;
};

}  // namespace cli
