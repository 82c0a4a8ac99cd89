#pragma once
// The page "自动备份信息" of the settings window: the automatic-backup slots
// of the open account set, and the page "软件建议提交", which keeps the
// user's suggestion as a file in the program folder.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan {

class Database;

struct BackupSlot {
    int slot = 0;
    std::string fileName;  // code + "-" + slot + ".Bak"
    std::string time;      // yl2, "YYYYMMDD HH:NN:SS"
};

// The slot rows of the set (ylTable yl7 = 2) in the order of their dates.
std::vector<BackupSlot> listBackupSlots(Database& db, const std::string& code);

inline constexpr const char* kMsgSuggestionEmpty = "请输入建议内容。";

// Writes the text to "建议-YYYYMMDD-HHMMSS.txt" in the program folder (a
// number is added when that name exists) and says where. Nothing is sent
// anywhere: the message asks the user to pass the file on.
Outcome saveSuggestion(const ProgramHome& home, const std::string& text,
                       std::chrono::local_seconds now);

}  // namespace chenglan
