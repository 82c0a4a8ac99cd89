#include "core/shell/backup.h"

#include <sqlcipher/sqlite3.h>

#include "core/shell/backup_io.h"
#include "core/shell/operation_log.h"

namespace chenglan {
namespace {

void discardQuietly(const std::filesystem::path& file) {
    try {
        removeDatabaseFiles(file);
    } catch (const std::exception&) {
        // Removed before its next use.
    }
}

void reopenQuietly(Database& db, const BackupScope& scope) {
    if (db.handle()) return;
    try {
        db = Database::open(scope.databaseFile(), scope.key);
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("Tmainform.N63Click--") + e.what());
    }
}

}  // namespace

std::filesystem::path BackupScope::previousFile() const {
    return home.dataFolder() / (code + ".old");
}

std::filesystem::path prepareBackupFolder(const ProgramHome& home) {
    const auto folder = home.folder() / "bak";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string proposedBackupName(const std::string& code, std::chrono::year_month_day today) {
    return code + "-" + std::to_string(static_cast<int>(today.year())) + "-" +
           std::to_string(static_cast<unsigned>(today.month())) + "-" +
           std::to_string(static_cast<unsigned>(today.day())) + ".bak";
}

std::filesystem::path damagedCopyName(const std::filesystem::path& target) {
    auto name = target.stem();
    name += ".damaged";
    name += target.extension();
    return target.parent_path() / name;
}

Outcome backupAccountSet(Database& db, const BackupScope& scope,
                         const std::filesystem::path& target) {
    removeInterruptedCopies(scope.home);
    const auto part = partFileOf(target);
    std::optional<std::string> damage;
    std::filesystem::path written = target;
    try {
        if (std::filesystem::exists(target))
            throw std::runtime_error("file already exists: " + target.string());
        removeDatabaseFiles(part);  // left by an interrupted earlier run
        try {
            copyDatabaseOnline(db, part, scope.key);
        } catch (const DbError& e) {
            const int primary = e.code() & 0xff;
            if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_MISUSE)
                throw;
            // Pages the engine cannot read stop its copy (the engine reports
            // that in more than one way); the file as it lies on the disk is
            // the best copy there is.
            removeDatabaseFiles(part);
            std::filesystem::copy_file(scope.databaseFile(), part);
            syncToDisk(part);
        }
        // A copy is only a backup when it is sound; a damaged one is still
        // kept, under a name that says so, as material for a repair.
        {
            Database copy = Database::open(part, scope.key);
            damage = integrityProblem(copy);
        }
        if (damage) written = damagedCopyName(target);
        moveIntoPlace(part, written, /*replace=*/false);
    } catch (const std::exception&) {
        discardQuietly(part);
        report(scope.errorLog, "N62Click--" + target.string());
        return Outcome::failure(kMsgBackupFailed);
    }
    if (damage) {
        report(scope.errorLog, "N62Click--" + target.string() + "--" + *damage);
        return Outcome::failure(std::string(kMsgBackupFailed) + "\r帐套文件已损坏: " + *damage +
                                "\r已尽力写出的副本同样损坏，只可用于修复: " + written.string());
    }
    appendOperationLog(db, scope.operatorName, "完成备份:" + target.string());
    return Outcome::success(kMsgBackupDone);
}

RestoreResult restoreAccountSet(Database& db, const BackupScope& scope,
                                const std::filesystem::path& source) {
    removeInterruptedCopies(scope.home);
    const auto file = scope.databaseFile();
    const auto incoming = partFileOf(file);
    // The message names the reason as well; the log keeps the engine's text.
    auto fail = [&](const std::string& reason, const std::string& detail) {
        report(scope.errorLog, "Tmainform.N63Click--" + detail);
        discardQuietly(incoming);
        reopenQuietly(db, scope);
        return RestoreResult{Outcome::failure(std::string(kMsgRestoreFailed) + "\r" + reason),
                             std::nullopt};
    };

    // The chosen file is copied beside the account set first and the copy is
    // checked, so what is checked is exactly what goes in place.
    try {
        requireRegularFile(source);
        removeDatabaseFiles(incoming);
        std::filesystem::copy_file(source, incoming);
        syncToDisk(incoming);
        checkAccountSetFile(incoming, scope.key);
    } catch (const UnfitAccountSetFile& e) {
        return fail(e.what(), source.string() + ": " + e.what());
    } catch (const std::exception& e) {
        return fail("无法读取备份文件: " + source.string(), e.what());
    }

    // Up to the rename the account-set file is untouched; the rename swaps the
    // complete old file for the complete new one.
    try {
        if (!db.handle()) db = Database::open(file, scope.key);
        writeDatabaseCopy(db, scope.previousFile(), scope.key, /*replace=*/true);
        db.close();
        moveIntoPlace(incoming, file, /*replace=*/true);
        db = Database::open(file, scope.key);
    } catch (const std::exception& e) {
        return fail("无法替换帐套文件: " + file.string(), e.what());
    }

    RestoreResult result{Outcome::success(kMsgRestoreDone), readAccountSetInfo(db)};
    appendOperationLog(db, scope.operatorName,
                       "完成恢复:原帐套更名为" + scope.previousFile().string());
    return result;
}

}  // namespace chenglan
