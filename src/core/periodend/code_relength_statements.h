#pragma once
// The statements whose formulas use account codes changed by a code-length
// change. The workbooks are files beside the account set and are not
// rewritten; the user is told which ones to look at.

#include <filesystem>
#include <string>
#include <vector>

#include "core/setup/code_relength.h"

namespace chenglan {

class Database;

// "name(code)" of every listed statement whose template sheet holds one of the
// old codes as a number of its own (digits on neither side). A workbook that
// is missing or unreadable is left out.
std::vector<std::string> statementsMentioning(Database& db,
                                              const std::filesystem::path& programFolder,
                                              const std::vector<CodeChange>& changes);

// The scan above as the code-length change's hook.
StatementScan statementScan(Database& db, const std::filesystem::path& programFolder);

}  // namespace chenglan
