#pragma once
// The program's print sources as data: the name that selects a source's
// layouts in the `report` table, its title and the columns of its result set.
// New account sets get one ready-made layout per source from this list.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_layout.h"

namespace chenglan {

class Database;

struct PrintSource {
    std::string name;   // `form` of the report table, e.g. "sjlog"
    std::string title;  // e.g. "上机日志"
    // The main-menu command of the window that prints it: its right also
    // covers the source's layouts.
    std::string menuCommand;
    std::vector<DataColumn> columns;
    // The ready-made layout; empty = a plain list of every column.
    std::function<ReportLayout()> readyLayout;

    // A result set with these columns and no rows.
    DataTable columnsOnly() const { return DataTable{columns, {}}; }
};

const std::vector<PrintSource>& printSources();
// nullptr for an unknown name.
const PrintSource* findPrintSource(std::string_view name);

// A result set with the source's columns: one row per item, each cell given
// by cellOf(item, field), which returns nullopt for a field it does not know.
// Building a window's rows this way keeps them under the names its layouts
// use. Throws std::logic_error for an unknown source or field.
template <typename Item, typename CellOf>
DataTable sourceTable(std::string_view sourceName, const std::vector<Item>& items, CellOf cellOf) {
    const PrintSource* source = findPrintSource(sourceName);
    if (!source) throw std::logic_error("no print source " + std::string(sourceName));
    DataTable t = source->columnsOnly();
    for (const Item& item : items) {
        std::vector<Cell> cells;
        for (const DataColumn& c : t.columns) {
            std::optional<Cell> cell = cellOf(item, c.name);
            if (!cell) throw std::logic_error(source->name + " has no value for " + c.name);
            cells.push_back(std::move(*cell));
        }
        t.rows.push_back(std::move(cells));
    }
    return t;
}

// The name of the ready-made layout.
inline constexpr std::string_view kSystemLayoutName = "系统提供模板";

// Gives every registered source that has no layout yet the default layout of
// its columns, named kSystemLayoutName, with id 1, and renews a layout of that
// name that asks for columns its source does not have (so it would print them
// blank) or that is still exactly the ready-made layout of an earlier version.
// The user's own layouts, and ready-made ones the user changed, stay untouched. One transaction; run when a
// template is built and whenever an account set is opened.
void installDefaultLayouts(Database& db);

}  // namespace chenglan
