#include "core/shell/backup.h"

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

Outcome backupAccountSet(Database& db, const BackupScope& scope,
                         const std::filesystem::path& target) {
    try {
        writeDatabaseCopy(db, target, scope.key, /*replace=*/false);
    } catch (const std::exception&) {
        report(scope.errorLog, "N62Click--" + target.string());
        return Outcome::failure(kMsgBackupFailed);
    }
    appendOperationLog(db, scope.operatorName, "完成备份:" + target.string());
    return Outcome::success(kMsgBackupDone);
}

RestoreResult restoreAccountSet(Database& db, const BackupScope& scope,
                                const std::filesystem::path& source) {
    const auto file = scope.databaseFile();
    const auto incoming = partFileOf(file);
    auto fail = [&](const std::exception& e) {
        report(scope.errorLog, std::string("Tmainform.N63Click--") + e.what());
        discardQuietly(incoming);
        reopenQuietly(db, scope);
        return RestoreResult{Outcome::failure(kMsgRestoreFailed), std::nullopt};
    };

    // The chosen file is copied beside the account set first and the copy is
    // checked, so what is checked is exactly what goes in place.
    try {
        removeDatabaseFiles(incoming);
        std::filesystem::copy_file(source, incoming);
        syncToDisk(incoming);
        checkAccountSetFile(incoming, scope.key);
    } catch (const std::exception& e) {
        return fail(e);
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
        return fail(e);
    }

    RestoreResult result{Outcome::success(kMsgRestoreDone), readAccountSetInfo(db)};
    appendOperationLog(db, scope.operatorName,
                       "完成恢复:原帐套更名为" + scope.previousFile().string());
    return result;
}

}  // namespace chenglan
