#include "core/shell/backup_io.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace chenglan {
namespace {

[[noreturn]] void throwErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

std::filesystem::path partFileOf(const std::filesystem::path& target) {
    std::filesystem::path part = target;
    part += ".part";
    return part;
}

void removeDatabaseFiles(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::path p = file;
        p += suffix;
        std::filesystem::remove(p);  // throws when the file exists and stays
    }
}

void syncToDisk(const std::filesystem::path& fileOrFolder) {
    const int fd = ::open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwErrno(errno, "open " + fileOrFolder.string());
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the rename is still in place.
    if (rc != 0 && !(error == EINVAL && std::filesystem::is_directory(fileOrFolder)))
        throwErrno(error, "fsync " + fileOrFolder.string());
}

void copyDatabaseOnline(Database& source, const std::filesystem::path& target, const DbKey& key) {
    if (!source.handle()) throw DbError(SQLITE_MISUSE, "", "the account set is not open");
    // A backup taken by the connection that is writing would hold its
    // uncommitted changes.
    if (source.inTransaction())
        throw DbError(SQLITE_BUSY, "", "the account set is in the middle of a change");
    if (std::filesystem::exists(target))
        throw std::runtime_error("file already exists: " + target.string());

    Database copy = Database::open(target, key, Database::Mode::CreateIfMissing);
    sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup)
        throw DbError(sqlite3_extended_errcode(copy.handle()), "", sqlite3_errmsg(copy.handle()));
    int rc = SQLITE_OK;
    // Another program writing the file holds it for a moment only.
    for (int attempt = 0;; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (!isBusy(rc) || attempt >= 50) break;
        sqlite3_sleep(100);
    }
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw DbError(rc, "", sqlite3_errstr(rc));
    if (finish != SQLITE_OK) throw DbError(finish, "", sqlite3_errmsg(copy.handle()));
    copy.close();
    syncToDisk(target);
}

void moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool replace) {
    if (replace) {
        std::filesystem::rename(from, to);
    } else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
            throwErrno(error, "rename " + from.string() + " to " + to.string());
        // File systems without that rename: a hard link fails on an existing
        // name as well.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
        } else if (errno == EEXIST || std::filesystem::exists(to)) {
            throwErrno(EEXIST, "rename " + from.string() + " to " + to.string());
        } else {
            std::filesystem::rename(from, to);
        }
    }
    syncToDisk(folderOf(to));
}

void writeDatabaseCopy(Database& source, const std::filesystem::path& target, const DbKey& key,
                       bool replace) {
    if (!replace && std::filesystem::exists(target))
        throw std::runtime_error("file already exists: " + target.string());
    const auto part = partFileOf(target);
    removeDatabaseFiles(part);  // left by an interrupted earlier run
    try {
        copyDatabaseOnline(source, part, key);
        moveIntoPlace(part, target, replace);
    } catch (...) {
        try {
            removeDatabaseFiles(part);
        } catch (const std::exception&) {
            // The next run removes it; the first error is the one to report.
        }
        throw;
    }
}

bool isPlainDatabaseFile(const std::filesystem::path& file) {
    static constexpr char kHeader[16] = "SQLite format 3";  // with its closing NUL
    std::array<char, 16> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(head.data(), head.size())) return false;
    return std::memcmp(head.data(), kHeader, head.size()) == 0;
}

void checkAccountSetFile(const std::filesystem::path& file, const DbKey& key) {
    Database db = Database::open(file, key);
    {
        Statement check = db.prepare("PRAGMA quick_check");
        if (!check.step() || check.text(0) != "ok")
            throw std::runtime_error("damaged database: " + check.text(0));
    }
    if (!db.tableExists("ztxx")) throw std::runtime_error("no account-set information (ztxx)");
    if (db.queryInt("SELECT count(*) FROM ztxx").value_or(0) != 1)
        throw std::runtime_error("the account-set information (ztxx) is not one row");
}

}  // namespace chenglan
