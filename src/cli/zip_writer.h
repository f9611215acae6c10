// A zip file written with minizip member after member, each member's bytes
// deflated by zlib as they are handed over, so that a member of any size
// passes through a few buffers and is never held whole.
//
// A failure to write (a full disk, a folder that is gone) is kept rather
// than thrown: the writer stops writing, and failure() says why once the
// caller asks, so that the program reports it once, at the end.
#pragma once

#include <string>
#include <string_view>

namespace cli {

class ZipWriter {
public:
    // Creates (or truncates) the file at `path`.
    explicit ZipWriter(const std::string& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts the member `name`; a `large` one may pass 4 GiB (zip64).
    void startMember(const std::string& name, bool large);
    void write(std::string_view bytes);
    void finishMember();
    // Writes the zip's directory and closes the file; true when all of it
    // was written.
    bool close();

    // Why the file could not be written, or empty.
    const std::string& failure() const { return why; }

private:
    void fail(int status);

    void* zip = nullptr;  // minizip's zipFile
    bool inMember = false;
    std::string why;
};

}  // namespace cli
