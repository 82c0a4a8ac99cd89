/*
 * Wraps a flock held on an open descriptor. acquire opens or creates the lock file and polls for
 * the lock until the deadline. It hands back a movable owner whose release or destruction closes
 * the descriptor, which drops the lock. Two helpers name a file's lock file and pick out failures
 * caused by another program.
 */
#include "core/shell/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include "core/ledgerdb/database.h"

namespace chenglan {

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& lockFile, Mode mode,
                                          std::chrono::milliseconds wait) {
    if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path());
    // O_CLOEXEC keeps started child programs from inheriting the descriptor, which would keep the
    // lock held after this one is closed.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open " + lockFile.string());
    // Owned from here on, so any throw below closes the descriptor.
    FileLock lock(fd);
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    // Polled rather than blocking: a blocking flock cannot be given a bound.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK)
            throw std::system_error(errno, std::generic_category(),
                                    "cannot lock " + lockFile.string());
        // A wait of zero still makes one attempt before giving up.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    // Closing the descriptor drops the lock.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

// Appended rather than swapping the extension: data/001.db gives data/001.db.lock.
std::filesystem::path lockFileOf(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
    lock += ".lock";
    return lock;
}

std::optional<std::string> otherProgramMessage(const std::exception& e) {
    if (dynamic_cast<const FileBusy*>(&e)) return e.what();
    if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->byOtherProgram())
        return db->engineMessage();
    return std::nullopt;
}

}  // namespace chenglan
