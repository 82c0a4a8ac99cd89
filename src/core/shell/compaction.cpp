/*
 * Compacts the open account set with VACUUM INTO data/temp.db and checks the copy against row
 * counts taken just before. Only then is the connection closed and the copy renamed over the
 * account-set file. Any failure is logged, the temporary file is removed and the outcome becomes a
 * failure. In every case the connection is reopened at the end on whichever file is then in place.
 */
#include "core/shell/compaction.h"

#include <stdexcept>

#include "core/shell/backup_io.h"

namespace chenglan {
namespace {

void checkCompactedFile(const std::filesystem::path& file, const DbKey& key,
                        const TableRowCounts& expected) {
    // Handing out the account set unencrypted is worse than not compacting it.
    if (isPlainDatabaseFile(file)) throw std::runtime_error("the compacted file is not encrypted");
    Database copy = Database::open(file, key);
    // quick_check skips the index cross-checks of the full integrity check. A single "ok" row
    // means sound.
    Statement check = copy.prepare("PRAGMA quick_check");
    if (!check.step() || check.text(0) != "ok")
        throw std::runtime_error("the compacted file is damaged");
    if (tableRowCounts(copy) != expected)
        throw std::runtime_error("the compacted file does not hold the same rows");
}

}  // namespace

std::filesystem::path compactionFile(const ProgramHome& home) {
    return home.dataFolder() / "temp.db";
}

Outcome compactAccountSet(Database& db, const BackupScope& scope) {
    const auto file = scope.databaseFile();
    const auto compacted = compactionFile(scope.home);
    removeInterruptedCopies(scope.home);
    Outcome outcome = Outcome::success(kMsgCompactDone, MessageKind::Plain);
    try {
        if (!db.handle()) db = Database::open(file, scope.key);
        // A compaction run while a transaction is open would copy its uncommitted changes.
        if (db.inTransaction())
            throw std::runtime_error("the account set is in the middle of a change");
        removeDatabaseFiles(compacted);
        // The counts come from the same connection just before the copy, so a copy that lost or
        // gained rows is caught.
        const TableRowCounts before = tableRowCounts(db);
        // VACUUM INTO writes through the connection's cipher: the copy keeps the key.
        db.prepare("VACUUM INTO ?").bind(1, compacted.string()).run();
        syncToDisk(compacted);
        checkCompactedFile(compacted, scope.key, before);
        // The connection is closed before the rename so that nothing stays open on the replaced
        // file.
        db.close();
        moveIntoPlace(compacted, file, /*replace=*/true);
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("数据库瘦身--") + e.what());
        outcome = Outcome::failure(kMsgCompactFailed, MessageKind::Plain);
        try {
            removeDatabaseFiles(compacted);
        } catch (const std::exception&) {
            // Removed before the next compaction.
        }
    }
    // After a successful rename `db` is closed, so this reopen is part of the normal path. A
    // failure here turns a success into a failure.
    try {
        if (!db.handle()) db = Database::open(file, scope.key);
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("数据库瘦身--") + e.what());
        outcome = Outcome::failure(kMsgCompactFailed, MessageKind::Plain);
    }
    return outcome;
}

}  // namespace chenglan
