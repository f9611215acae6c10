// A zip file written with minizip member after member, each member's bytes
// deflated by zlib as they are handed over, so that a member of any size
// passes through a few buffers and is never held whole.
//
// Deflating takes as long as making the bytes: a writer in the background
// deflates them on a thread of its own, a few buffers behind the caller,
// making the same calls in the same order as a plain writer, so that the
// file is the same to the byte.
//
// A failure to write (a full disk, a folder that is gone) is kept rather
// than thrown: the writer stops writing, and failure() says why once the
// file is closed, so that the program reports it once, at the end.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cli {

class ZipWriter {
public:
    // Creates (or truncates) the file at `path`.
    ZipWriter(const std::string& path, bool background);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts the member `name`; a `large` one may pass 4 GiB (zip64).
    void startMember(const std::string& name, bool large);
    // Takes the bytes for the member, leaving `bytes` empty.
    void write(std::string& bytes);
    void finishMember();
    // Writes the zip's directory and closes the file; true when all of it
    // was written.
    bool close();

    // Why the file could not be written, or empty; known once it is closed.
    const std::string& failure() const { return why; }

private:
    struct Task {
        enum class Kind { start, write, finish, close } kind;
        std::string bytes;  // the member's name for start, its bytes for write
        bool large = false;
    };

    void submit(Task task);
    void perform(Task& task);
    void work();
    void fail(int status);

    void* zip = nullptr;  // minizip's zipFile
    bool inMember = false;
    bool closed = false;
    std::string why;

    // The background writer's tasks, done in order, and the buffers of
    // writes done, for the caller's next bytes.
    std::thread worker;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Task> tasks;
    std::vector<std::string> spare;
};

}  // namespace cli
