#pragma once
// The backup made when the program is left, by the BakSet setting: 0 asks in
// the dialog "退出备份提示", 1 backs up without asking, 2 does nothing. The copy
// goes to BakPath/<code>.bak and replaces an older one.

#include <filesystem>
#include <string>

#include "core/shell/backup.h"
#include "core/shell/settings.h"

namespace chenglan {

inline constexpr const char* kMsgExitBackupSameDisk =
    "建议修改当前备份路径,不要与数据库是相同磁盘。\r\r是:继续保存 / 否:取消保存";
inline constexpr const char* kMsgExitBackupFailed =
    "备份失败:可能是备份的路径不存在引起的,\r请在系统设置中重新设置路径。\r";

enum class ExitBackupMode { Ask = 0, Always = 1, Never = 2 };
ExitBackupMode exitBackupMode(const Settings& settings);

// BakPath, or <user home>/澄岚会计数据备份 when it is empty.
std::filesystem::path exitBackupFolder(const Settings& settings);

// The path the exit dialog proposes: the folder (created when missing) +
// "/" + code + ".bak"; empty when the folder cannot be made.
std::string proposedExitBackupPath(const Settings& settings, const std::string& code);

// True when the target (or its nearest existing folder) lies on the same
// file system as the program folder: one disk failure would take both.
bool onSameDisk(const std::filesystem::path& target, const std::filesystem::path& programFolder);

// Copies the account set to `target`, replacing an existing file. A failure
// gives the plain message naming the account-set file and the target. A set
// that fails the integrity check leaves the existing file in place and says so.
Outcome writeExitBackup(Database& db, const BackupScope& scope, const std::string& target);

struct ExitBackupAnswer {
    bool stayInDialog = false;  // the user declined the same-disk target
    Outcome outcome;
};

// "备份退出(&B)" of the exit dialog: asks MsgAskDefNo before a target on the
// program's own disk, then writes the backup. The program ends afterwards
// unless stayInDialog.
ExitBackupAnswer exitBackupFromDialog(Database& db, const BackupScope& scope,
                                      const std::string& target, const Asker& ask);

}  // namespace chenglan
