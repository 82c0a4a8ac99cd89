#pragma once
// The handlers of "系统设置" and "帐套信息".

#include <filesystem>
#include <functional>

#include "core/setup/code_relength.h"

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class MainWindow;

// `statementScan` finds the statements that use changed account codes (the
// statements live above this library).
using StatementScanFactory =
    std::function<StatementScan(Database& db, const std::filesystem::path& programFolder)>;

void installSettingsWindows(MainWindow& window, StatementScanFactory statementScan = {});

}  // namespace chenglan::ui
