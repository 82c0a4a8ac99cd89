#pragma once
// A result set held in memory: named, typed columns and rows of cells. What
// a list or book window shows, prints and exports.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/ledgerdb/money.h"

namespace chenglan {

enum class CellKind { Text, Integer, Money, Real, Date };

struct DataColumn {
    std::string name;     // field name as in the query, e.g. "title"
    std::string caption;  // as the window shows it, e.g. "内容"
    CellKind kind = CellKind::Text;
};

// Empty, text (also dates as "yyyy-MM-dd"), whole number, amount, quantity or rate.
using Cell = std::variant<std::monostate, std::string, std::int64_t, Money, double>;

struct DataTable {
    std::vector<DataColumn> columns;
    std::vector<std::vector<Cell>> rows;

    // Index of a column by field name; -1 when there is none.
    int columnIndex(const std::string& name) const {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

// The cell as plain text: amounts as "-1234.50", numbers in shortest form.
std::string cellText(const Cell& cell);

}  // namespace chenglan
