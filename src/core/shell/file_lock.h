#pragma once
// Locks between the programs that work on one program folder at once (the
// desktop program, any number of command lines). Each lock is an advisory
// lock (flock) on a small file of its own beside what it guards: that file is
// never replaced, so the lock holds while the guarded file is renamed over.
//
// Locks in use, taken in this order:
//  - data/sets.lock: exclusive while a set is created or attached (a new
//    file under the key Config.ini holds, a new entry) and while the key
//    changes or a stopped key change is finished;
//  - data/<code>.db.lock: shared by every program that has the set open,
//    exclusive while the file is replaced under a new key;
//  - Config.ini.lock, Errlog.ini.lock: exclusive around each
//    read-change-write of the file.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace chenglan {

// A file another program keeps locked past busyWait(); the message is the
// system's own text for the user.
class FileBusy : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FileLock {
  public:
    enum class Mode { Shared, Exclusive };

    // Waits up to `wait` for the lock; nullopt when another program still
    // holds it then. Creates the lock file and its folder; throws
    // std::system_error when it cannot.
    static std::optional<FileLock> acquire(const std::filesystem::path& lockFile, Mode mode,
                                           std::chrono::milliseconds wait);

    FileLock() = default;  // holds nothing
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool held() const { return fd_ >= 0; }
    void release();

  private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The lock file that guards `file`: the same name with ".lock" added.
std::filesystem::path lockFileOf(const std::filesystem::path& file);

// The system's text for a failure caused by another program (FileBusy, a
// DbError of a busy or replaced set), or nothing for any other failure.
std::optional<std::string> otherProgramMessage(const std::exception& e);

}  // namespace chenglan
