#pragma once
// The automatic daily backup made when the program is closed: at most one per
// account set and day, into a ring of N slot files
// <program folder>/Data/Bak/<code>-<slot>.bak. The slots are remembered in the
// account set's own ylTable (yl7 = 2): yl1 code, yl2 time "YYYYMMDD HH:NN:SS",
// yl5 date YYYYMMDD, yl6 slot.

#include <chrono>
#include <filesystem>
#include <string>

#include "core/shell/backup.h"

namespace chenglan {

std::filesystem::path autoBackupFolder(const ProgramHome& home);
std::filesystem::path autoBackupSlotFile(const ProgramHome& home, const std::string& code,
                                         int slot);

enum class AutoBackupStatus {
    Written,      // the slot file was written and its row updated
    AlreadyDone,  // this account set already has today's backup
    CopyFailed,   // the file could not be written; logged "TMainForm.SaveBakFile-"
    Failed,       // logged "TMainForm.AutoDBBak--"; AutoBak is now off in Config.ini
};

struct AutoBackupResult {
    AutoBackupStatus status = AutoBackupStatus::Failed;
    int slot = 0;  // the slot written (or that would have been)
};

// Makes today's backup. `slotCount` is AutoBakSet; `now` is the local time.
// With fewer than `slotCount` rows a new slot (rows + 1) is used, else the slot
// of the oldest row. A slot row always names a file that was written: when the
// copy fails, the row goes back to what it was. A set that fails the
// integrity check writes nothing (CopyFailed), so the slots keep the last
// sound copies. Errors go to scope.errorLog.
AutoBackupResult makeAutoBackup(Database& db, const BackupScope& scope, int slotCount,
                                std::chrono::local_seconds now);

// The local time of the clock, for `now` above.
std::chrono::local_seconds localNow();

}  // namespace chenglan
