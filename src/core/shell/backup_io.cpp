/*
 * Carries out the file steps behind backup, restore and compaction. A copy is made with the
 * engine's online backup into a ".part" file beside its target, flushed, then renamed into place,
 * and the folder is flushed after the rename. writeDatabaseCopy chains copyDatabaseOnline and
 * moveIntoPlace, and removes the part file when either step throws. checkAccountSetFile opens a
 * candidate file, checks its integrity, upgrades it and checks its layout, and gives each reason
 * as an UnfitAccountSetFile. removeInterruptedCopies deletes stale files that follow the same
 * part-file naming.
 */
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

#include "core/ledgerdb/schema.h"
#include "core/shell/operators.h"
#include "core/shell/upgrade.h"

namespace chenglan {
namespace {

[[noreturn]] void throwErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// The low byte of an extended result code is its primary code, so a variant such as
// SQLITE_BUSY_SNAPSHOT also counts as busy.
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
    // The empty suffix removes the database file itself. The others are the rollback journal, WAL
    // and shared-memory files, whose names the engine forms by appending to the database name.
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
    // errno is saved here because close() may overwrite it.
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

    // The target is created fresh and opened with `key`, and the pages are copied into it through
    // this connection.
    Database copy = Database::open(target, key, Database::Mode::CreateIfMissing);
    sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup)
        throw DbError(sqlite3_extended_errcode(copy.handle()), "", sqlite3_errmsg(copy.handle()));
    int rc = SQLITE_OK;
    // Another program writing the file holds it for a moment only.
    for (int attempt = 0;; ++attempt) {
        // A step of -1 copies all remaining pages at once. On busy or locked it retries 50 more
        // times, 100 ms apart, which is about five seconds before giving up.
        rc = sqlite3_backup_step(backup, -1);
        if (!isBusy(rc) || attempt >= 50) break;
        sqlite3_sleep(100);
    }
    // finish releases the backup object whatever the step returned. A failed step is reported
    // before any error from finish.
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
        // Only the "not supported" errors fall back to the link. EEXIST and every other error is
        // thrown as it is.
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
    // The folder is flushed so that the renamed entry itself is on the disk.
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
    // The 16 bytes include the closing NUL. A file shorter than 16 bytes fails the read and
    // returns false.
    static constexpr char kHeader[16] = "SQLite format 3";  // with its closing NUL
    std::array<char, 16> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(head.data(), head.size())) return false;
    return std::memcmp(head.data(), kHeader, head.size()) == 0;
}

TableRowCounts tableRowCounts(Database& db) {
    std::vector<std::string> names;
    {
        Statement st =
            db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (st.step()) names.push_back(st.text(0));
    }
    TableRowCounts counts;
    for (const auto& name : names)
        counts.emplace_back(
            name, db.queryInt("SELECT count(*) FROM " + quotedIdentifier(name)).value_or(0));
    return counts;
}

std::optional<std::string> integrityProblem(Database& db) {
    std::string problems;
    try {
        // The argument stops the check after at most five problems. A sound database yields a
        // single "ok" row.
        Statement check = db.prepare("PRAGMA integrity_check(5)");
        while (check.step()) {
            if (check.text(0) == "ok") return std::nullopt;
            if (!problems.empty()) problems += "; ";
            problems += check.text(0);
        }
    } catch (const DbError& e) {
        // An engine error, such as a page that cannot be read, is returned as the problem text
        // instead of propagating.
        return e.engineMessage().empty() ? std::string(e.what()) : e.engineMessage();
    }
    // A check that returns no rows at all is still treated as a problem.
    return problems.empty() ? std::string("no result") : problems;
}

void requireRegularFile(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file))
        throw UnfitAccountSetFile("文件不存在或不是普通文件: " + file.string());
}

void checkAccountSetFile(const std::filesystem::path& file, const DbKey& key) {
    requireRegularFile(file);
    std::optional<Database> db;
    try {
        db.emplace(Database::open(file, key));
        // Reading the schema is what shows that the key fits the file. Any engine error up to here
        // gets the same message.
        db->queryInt("SELECT count(*) FROM sqlite_schema");
    } catch (const DbError&) {
        throw UnfitAccountSetFile("不是帐套文件，或不是用当前密钥加密的。");
    }
    if (auto problem = integrityProblem(*db))
        throw UnfitAccountSetFile("文件已损坏(" + *problem + ")。");
    if (!db->tableExists("ztxx")) throw UnfitAccountSetFile("缺少帐套信息(ztxx)。");
    // A count that yields no value counts as zero, so it fails as "not one row".
    if (db->queryInt("SELECT count(*) FROM ztxx").value_or(0) != 1)
        throw UnfitAccountSetFile("帐套信息(ztxx)不是一行。");

    // An older layout is brought up to date first: the question is whether the
    // file serves as an account set once it is opened.
    upgradeDatabase(*db);
    std::string missing;
    for (const auto& table : accountSetSchema()) {
        if (db->tableExists(table.name)) continue;
        // Missing table names are joined with "、", e.g. "A、B".
        if (!missing.empty()) missing += "、";
        missing += table.name;
    }
    if (!missing.empty()) throw UnfitAccountSetFile("缺少数据表: " + missing + "。");
    // Without an operator nobody could ever log in again.
    if (!administratorId(*db)) throw UnfitAccountSetFile("没有系统管理员(操作员表为空)。");
}

namespace {

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The names our own interrupted copies carry; the journal files beside them go
// with them.
bool isInterruptedCopy(const std::filesystem::path& folder, const std::string& name,
                       const ProgramHome& home) {
    // A journal suffix is stripped first, so "X.db.part-wal" is judged as "X.db.part".
    std::string base = name;
    for (const char* journal : {"-journal", "-wal", "-shm"})
        if (endsWith(base, journal)) base.resize(base.size() - std::string_view(journal).size());
    if (endsWith(base, ".db.part") || endsWith(base, ".old.part") || endsWith(base, ".bak.part"))
        return true;
    // temp.db and "*.db.building" count as leftovers only in the data folder.
    if (folder == home.dataFolder()) return base == "temp.db" || endsWith(base, ".db.building");
    return false;
}

}  // namespace

std::vector<std::filesystem::path> removeInterruptedCopies(const ProgramHome& home,
                                                           std::chrono::minutes minAge) {
    namespace fs = std::filesystem;
    std::vector<fs::path> removed;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::path& folder :
         {home.dataFolder(), home.dataFolder() / "Bak", home.folder() / "bak"}) {
        std::error_code ec;
        // An error while listing a folder, for example one that does not exist, ends the loop for
        // that folder only.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& file = it->path();
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc) ||
                !isInterruptedCopy(folder, file.filename().string(), home))
                continue;
            const auto written = fs::last_write_time(file, fileEc);
            // With the default 10 minutes, a file last written 3 minutes ago is skipped.
            if (fileEc || now - written < minAge) continue;
            // remove returns false when the file is already gone, so only files actually deleted
            // are returned.
            if (fs::remove(file, fileEc)) removed.push_back(file);
        }
    }
    return removed;
}

}  // namespace chenglan
