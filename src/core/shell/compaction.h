#pragma once
// Compaction ("数据库瘦身") of the open account set: the database is rewritten
// without its free pages into data/temp.db, checked and swapped in by rename,
// so a failure or a crash leaves the uncompacted file in use.

#include <filesystem>

#include "core/shell/backup.h"

namespace chenglan {

inline constexpr const char* kMsgCompactDone = "瘦身成功";
inline constexpr const char* kMsgCompactFailed = "瘦身失败!";

// data/temp.db, where the compacted copy is written.
std::filesystem::path compactionFile(const ProgramHome& home);

// Plain messages "瘦身成功" / "瘦身失败!". The compacted file keeps the key and
// must hold the same tables with the same numbers of rows, else the old file
// stays. `db` is reopened on the account-set file in every case.
Outcome compactAccountSet(Database& db, const BackupScope& scope);

}  // namespace chenglan
