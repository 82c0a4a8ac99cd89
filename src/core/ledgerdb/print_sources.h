#pragma once
// The program's print sources as data: the name that selects a source's
// layouts in the `report` table, its title and the columns of its result set.
// New account sets get one ready-made layout per source from this list.

#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/data_table.h"

namespace chenglan {

class Database;

struct PrintSource {
    std::string name;   // `form` of the report table, e.g. "sjlog"
    std::string title;  // e.g. "上机日志"
    // The main-menu command of the window that prints it: its right also
    // covers the source's layouts.
    std::string menuCommand;
    std::vector<DataColumn> columns;

    // A result set with these columns and no rows.
    DataTable columnsOnly() const { return DataTable{columns, {}}; }
};

const std::vector<PrintSource>& printSources();
// nullptr for an unknown name.
const PrintSource* findPrintSource(std::string_view name);

// The name of the ready-made layout.
inline constexpr std::string_view kSystemLayoutName = "系统提供模板";

// Gives every registered source that has no layout yet the default layout of
// its columns, named kSystemLayoutName, with id 1. Sources that have layouts
// keep them untouched. One transaction.
void installDefaultLayouts(Database& db);

}  // namespace chenglan
