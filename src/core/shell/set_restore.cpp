/*
 * Replaces an account set's file with a checked backup and keeps the current file under a damaged
 * name. restoreUnopenableAccountSet checks the code and asks first. It then copies the backup to a
 * part file beside the set and checks the copy's layout and administrator password. Only after
 * that does it move the current file and its journal aside and rename the copy into place. Every
 * refusal goes through one lambda that reports, removes the part file and prefixes the
 * restore-failed message. The operation log is written into the restored file last, and a failure
 * there does not undo the restore.
 */
#include "core/shell/set_restore.h"

#include <unistd.h>

#include <optional>

#include "core/shell/backup.h"
#include "core/shell/backup_io.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/operators.h"

namespace chenglan {
namespace fs = std::filesystem;
namespace {

bool isPlainCode(const std::string& code) {
    // Accepts the same characters as isValidAccountSetCode but has none of its length,
    // first-letter or reserved-name rules.
    if (code.empty()) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// Gives the current file a second name without copying it; the journal files
// go with it, so that the next file under the set's name never meets them.
void keepAsDamaged(const fs::path& file, const fs::path& damaged) {
    // A hard link gives the damaged name to the same data, without copying a possibly large file,
    // before moveIntoPlace takes over the set's name.
    if (::link(file.c_str(), damaged.c_str()) != 0) {
        fs::copy_file(file, damaged);  // file systems without hard links
        syncToDisk(damaged);
    }
    // The journal files are moved rather than linked, so the restored file cannot pick up a
    // journal of the damaged one.
    for (const char* journal : {"-journal", "-wal", "-shm"})
        if (fs::exists(withSuffix(file, journal)))
            fs::rename(withSuffix(file, journal), withSuffix(damaged, journal));
    // Syncing the folder makes the new names durable before the file is replaced.
    syncToDisk(file.parent_path());
}

}  // namespace

std::string setRestoreQuestion(const std::string& code) {
    return "帐套 " + code + " 将被备份文件替换，原帐套文件保留为 data/" + code + ".damaged。\r" +
           kMsgConfirmRestore;
}

fs::path damagedSetFile(const ProgramHome& home, const std::string& code) {
    fs::path file = home.dataFolder() / (code + ".damaged");
    // Existing names and dangling links are both skipped. If X1.damaged and X1.damaged.2 exist,
    // the result is X1.damaged.3.
    for (int n = 2; fs::exists(file) || fs::is_symlink(file); ++n)
        file = home.dataFolder() / (code + ".damaged." + std::to_string(n));
    return file;
}

Outcome restoreUnopenableAccountSet(const AccountSets& sets, const std::string& code,
                                    const fs::path& source, const std::string& adminPassword,
                                    const Asker& ask, ErrorSink errorLog) {
    bool listed = false;
    // An unlisted code and a code that is not plain get the same connect-failed message.
    for (const auto& e : sets.list()) listed = listed || e.code == code;
    if (!listed || !isPlainCode(code)) return Outcome::failure(kMsgConnectFailed);
    if (!ask(Question{setRestoreQuestion(code), "操作确认", false})) return Outcome::failure({});

    const ProgramHome& home = sets.home();
    removeInterruptedCopies(home);
    const DbKey key = sets.key();
    const fs::path file = home.accountSetFile(code);
    const fs::path incoming = partFileOf(file);
    auto refuse = [&](const std::string& reason, const std::string& detail) {
        report(errorLog, "帐套恢复--" + detail);
        try {
            // A failure to clean up is swallowed so that the refusal message still reaches the
            // user.
            removeDatabaseFiles(incoming);
        } catch (const std::exception&) {
            // Removed before the next restore.
        }
        return Outcome::failure(std::string(kMsgRestoreFailed) + "\r" + reason);
    };

    std::string adminName;
    try {
        requireRegularFile(source);
        // A part file left from an earlier attempt is removed first, because copy_file without
        // options fails when the target exists.
        removeDatabaseFiles(incoming);
        fs::copy_file(source, incoming);
        syncToDisk(incoming);
        checkAccountSetFile(incoming, key);
        // db lives only inside this try, so the part file is closed again before it is renamed
        // into place.
        Database db = Database::open(incoming, key);
        // When the backup names no administrator, operator 1 is checked.
        const int admin = administratorId(db).value_or(1);
        // The password is checked against the backup's operators, not the current set's, since the
        // current set may not open.
        if (!checkOperatorPassword(db, admin, adminPassword))
            return refuse("备份中系统管理员的密码不对。", source.string() + ": wrong password");
        for (const auto& o : listOperators(db))
            if (o.id == admin) adminName = o.name;
    } catch (const UnfitAccountSetFile& e) {
        return refuse(e.what(), source.string() + ": " + e.what());
    } catch (const std::exception& e) {
        return refuse("无法读取备份文件: " + source.string(), e.what());
    }

    const fs::path damaged = damagedSetFile(home, code);
    // A missing current file is not an error: the copy goes into place and no damaged name is
    // used.
    const bool keptDamaged = fs::exists(file);
    try {
        if (keptDamaged) keepAsDamaged(file, damaged);
        moveIntoPlace(incoming, file, /*replace=*/true);
    } catch (const std::exception& e) {
        return refuse("无法替换帐套文件: " + file.string(), e.what());
    }
    // Failures from here on are only reported. The file is already in place, so the restore still
    // counts as done.
    try {
        Database db = Database::open(file, key);
        appendOperationLog(db, adminName,
                           keptDamaged ? "完成恢复:原帐套更名为" + damaged.string() : "完成恢复");
    } catch (const std::exception& e) {
        report(errorLog, "帐套恢复--" + std::string(e.what()));
    }
    if (!keptDamaged) return Outcome::success(kMsgRestoreDone);
    return Outcome::success(std::string(kMsgRestoreDone) + "\r原帐套文件保留为 " +
                            damaged.string());
}

}  // namespace chenglan
