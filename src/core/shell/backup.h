#pragma once
// Backup on demand ("数据备份") and restore ("数据恢复") of the open account
// set. The account set is one encrypted database file, data/<code>.db under the
// program folder; a backup (.bak) is a complete database encrypted with the
// same key.
//
// Whatever moment the program is stopped at, data/<code>.db stays a complete
// database: copies are written under a temporary name and renamed into place.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan {

inline constexpr const char* kMsgConfirmBackup = "确认进行帐套备份吗？  ";
inline constexpr const char* kMsgBackupDone = "备份完成！   ";
inline constexpr const char* kMsgBackupFailed = "备份出错！   ";
inline constexpr const char* kMsgConfirmRestore = "确认进行帐套恢复吗？  ";
inline constexpr const char* kMsgRestoreDone = "恢复完成！   ";
inline constexpr const char* kMsgRestoreFailed = "恢复出错！   ";

// The open account set a backup command works on.
struct BackupScope {
    ProgramHome home;
    std::string code;
    DbKey key;                 // the key of the account-set databases (Config.ini)
    std::string operatorName;  // writer of the operation-log entries
    ErrorSink errorLog;

    std::filesystem::path databaseFile() const { return home.accountSetFile(code); }
    // data/<code>.old: the account set as it was before the last restore.
    std::filesystem::path previousFile() const;
};

// <program folder>/bak, where the backup and restore dialogs start; created
// when missing (a failure shows later, when the file is written).
std::filesystem::path prepareBackupFolder(const ProgramHome& home);

// "<code>-<year>-<month>-<day>.bak" without leading zeros, e.g. X001-2014-6-5.bak.
std::string proposedBackupName(const std::string& code, std::chrono::year_month_day today);

// Writes a backup of the open account set to `target`, which must not exist.
// Success logs "完成备份:" + target; a failure leaves nothing behind and logs
// "N62Click--" + target to the error log. The finished copy passes the full
// integrity check before it is called a backup: a damaged account set is
// reported as a failure naming the problem, and its best-effort copy is kept
// as damagedCopyName(target). Leftovers of interrupted copies are removed first.
Outcome backupAccountSet(Database& db, const BackupScope& scope,
                         const std::filesystem::path& target);

// "<name>.damaged<.ext>" beside the target: the label of a copy of a damaged set.
std::filesystem::path damagedCopyName(const std::filesystem::path& target);

struct RestoreResult {
    Outcome outcome;
    // The restored account set's information; the session re-reads its periods
    // and code lengths from it.
    std::optional<AccountSetInfo> info;
};

// Puts the backup `source` in place of the open account set. The file must
// pass checkAccountSetFile, else nothing changes and the message is
// "恢复出错！   " + "\r" + the reason. The current state is kept as
// data/<code>.old. `db` is closed and reopened on the account-set file,
// whatever the result.
RestoreResult restoreAccountSet(Database& db, const BackupScope& scope,
                                const std::filesystem::path& source);

}  // namespace chenglan
