#include "core/shell/log_table.h"

#include <stdexcept>

#include "core/ledgerdb/print_sources.h"

namespace chenglan {

DataTable operationLogTable(const std::vector<LogEntry>& entries) {
    // The print source names the columns, so its layouts find every one.
    const PrintSource* source = findPrintSource(kOperationLogSource);
    if (!source) throw std::logic_error("the operation log has no print source");
    DataTable t{source->columns, {}};
    for (const LogEntry& e : entries) {
        std::vector<Cell> cells;
        for (const DataColumn& c : t.columns) {
            if (c.name == "title")
                cells.emplace_back(e.title);
            else if (c.name == "czy")
                cells.emplace_back(e.operatorName);
            else if (c.name == "rq")
                cells.emplace_back(e.time);
            else
                throw std::logic_error("the operation log has no column " + c.name);
        }
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace chenglan
