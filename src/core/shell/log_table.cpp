/*
 * Turns operation log entries into the table behind the log viewer's print source: sourceTable
 * receives the entries and a lambda that gives the cell for title, czy and rq, and nothing for any
 * other field.
 */
#include "core/shell/log_table.h"

#include "core/ledgerdb/print_sources.h"

namespace chenglan {

DataTable operationLogTable(const std::vector<LogEntry>& entries) {
    return sourceTable(kOperationLogSource, entries,
                       [](const LogEntry& e, const std::string& field) -> std::optional<Cell> {
                           if (field == "title") return e.title;
                           if (field == "czy") return e.operatorName;
                           if (field == "rq") return e.time;
                           return std::nullopt;
                       });
}

}  // namespace chenglan
