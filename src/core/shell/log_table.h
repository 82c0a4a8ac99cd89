#pragma once
// The operation log as the log viewer shows, prints (print source "sjlog")
// and exports it.

#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/shell/operation_log.h"

namespace chenglan {

inline constexpr const char* kOperationLogSource = "sjlog";

// The entries with the columns of the print source: 内容, 操作员, 时间.
DataTable operationLogTable(const std::vector<LogEntry>& entries);

}  // namespace chenglan
