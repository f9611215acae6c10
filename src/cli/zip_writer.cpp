/*
 * Writes a zip archive through minizip, either at once on the caller's thread or through a
 * background thread fed by a bounded queue. Each public call becomes a Task passed to submit():
 * with no worker, perform() runs it straight away; with one, the caller waits until fewer than
 * four tasks are queued, and work() performs them in order outside the lock. Write buffers the
 * worker has finished with are cleared and kept in spare, so write() can hand the caller one back.
 * Only the first failure is kept in why, and close() must come last, because it joins the worker
 * after its close task.
 */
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

// The tasks a background writer holds before the caller waits for it.
constexpr std::size_t queuedTasks = 4;

zipFile zipOf(void* zip)
{
    return static_cast<zipFile>(zip);
}

}  // namespace

ZipWriter::ZipWriter(const std::string& path, bool background)
{
    // Cleared so that a failed open reports only an errno that zipOpen64 itself set; with none
    // set, the fixed text is kept.
    errno = 0;
    zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        why = errno != 0 ? std::strerror(errno) : "it cannot be created";
    else if (background)
        worker = std::thread(&ZipWriter::work, this);
}

ZipWriter::~ZipWriter()
{
    close();
}

void ZipWriter::submit(Task task)
{
    // With no worker (background off, or the worker already joined by close) the task runs here on
    // the caller's thread.
    if (!worker.joinable()) {
        perform(task);
        return;
    }
    std::unique_lock<std::mutex> held(lock);
    // The task being performed stays at the front of the deque until it is done, so it counts
    // among the four; the notify wakes a worker waiting for work.
    changed.wait(held, [&] { return tasks.size() < queuedTasks; });
    tasks.push_back(std::move(task));
    changed.notify_all();
}

void ZipWriter::work()
{
    for (;;) {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return !tasks.empty(); });
        // The task is moved out but left queued, and the lock is dropped around perform() so the
        // caller can queue more meanwhile.
        Task task = std::move(tasks.front());
        held.unlock();
        perform(task);
        held.lock();
        tasks.pop_front();
        // Up to four emptied write buffers are kept for write() to give back, so the caller
        // refills them instead of starting from fresh strings.
        if (task.kind == Task::Kind::write && spare.size() < queuedTasks) {
            task.bytes.clear();
            spare.push_back(std::move(task.bytes));
        }
        changed.notify_all();
        // The close task is always the last one, so the worker returns and close() can join it.
        if (task.kind == Task::Kind::close)
            return;
    }
}

void ZipWriter::fail(int status)
{
    // A ZIP_ERRNO status with errno set gives the system's text; any other status is reported by
    // its number.
    if (why.empty())
        why = status == ZIP_ERRNO && errno != 0 ? std::strerror(errno)
                                                : "the zip library failed (" + std::to_string(status) + ")";
}

void ZipWriter::startMember(const std::string& name, bool large)
{
    submit(Task{Task::Kind::start, name, large});
}

void ZipWriter::write(std::string& bytes)
{
    Task task{Task::Kind::write, std::string(), false};
    // The caller's bytes move into the task, and the caller is left holding the task's empty
    // string.
    task.bytes.swap(bytes);
    // Done inline: the same buffer, emptied, goes back to the caller.
    if (!worker.joinable()) {
        perform(task);
        task.bytes.clear();
        bytes.swap(task.bytes);
        return;
    }
    {
        // Locked because the worker pushes onto spare from its own thread.
        std::lock_guard<std::mutex> held(lock);
        if (!spare.empty()) {
            bytes.swap(spare.back());
            spare.pop_back();
        }
    }
    submit(std::move(task));
}

void ZipWriter::finishMember()
{
    submit(Task{Task::Kind::finish, std::string(), false});
}

bool ZipWriter::close()
{
    // The flag makes a second call, such as the destructor's after an explicit close, only return
    // the result.
    if (!closed) {
        closed = true;
        submit(Task{Task::Kind::close, std::string(), false});
        if (worker.joinable())
            worker.join();
    }
    return why.empty();
}

void ZipWriter::perform(Task& task)
{
    // After a failed open, or once closed, zip is null and every task does nothing.
    if (zip == nullptr)
        return;
    // Cleared so that fail() reads only an errno set by this task's call.
    errno = 0;
    switch (task.kind) {
    case Task::Kind::start: {
        if (!why.empty())
            return;
        // Members dated 1980-01-01, the zip format's first day, so that the
        // same input gives the same file.
        zip_fileinfo info{};
        // Only the day and year are set; every other date and time field stays zero from the
        // value-initialization.
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_year = 1980;
        // The last argument turns on zip64 for a large member.
        const int status = zipOpenNewFileInZip64(zipOf(zip), task.bytes.c_str(), &info, nullptr, 0, nullptr, 0,
                                                 nullptr, Z_DEFLATED, deflateLevel, task.large ? 1 : 0);
        if (status != ZIP_OK)
            fail(status);
        else
            inMember = true;
        return;
    }
    case Task::Kind::write: {
        // minizip takes at most 4 GiB a call.
        std::string_view bytes = task.bytes;
        // Chunks of 1 GiB: 2.5 GiB goes as 1, 1 and 0.5 GiB. The loop stops at the first failure,
        // and bytes with no open member are dropped.
        for (constexpr std::size_t largest = 1u << 30; !bytes.empty() && why.empty() && inMember;) {
            const std::size_t size = std::min(bytes.size(), largest);
            const int status = zipWriteInFileInZip(zipOf(zip), bytes.data(), static_cast<unsigned>(size));
            if (status != ZIP_OK)
                fail(status);
            bytes.remove_prefix(size);
        }
        return;
    }
    case Task::Kind::finish:
    case Task::Kind::close: {
        if (inMember) {
            // Cleared before closing, so a member whose close failed is not closed again.
            inMember = false;
            const int status = zipCloseFileInZip(zipOf(zip));
            if (status != ZIP_OK)
                fail(status);
        }
        if (task.kind == Task::Kind::finish)
            return;
        errno = 0;
        // The directory is written only after any open member is closed; zip becomes null even on
        // failure, so later tasks do nothing.
        const int status = zipClose(zipOf(zip), nullptr);
        zip = nullptr;
        if (status != ZIP_OK)
            fail(status);
        return;
    }
    }
}

}  // namespace cli
