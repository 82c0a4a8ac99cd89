#pragma once
// "科目字典" as a list: the rows the list window shows, prints (print source
// "kmzddy") and exports, and that `chart list` writes.

#include <string>
#include <vector>

#include "core/ledgerdb/data_table.h"

namespace chenglan {

class Database;

inline constexpr const char* kChartListSource = "kmzddy";

struct ChartListRow {
    std::string code, name;
    int accountClass = 0;  // zl, 1..5
    bool debit = true;     // jhd = 1
    int level = 0;         // kmjc
    std::string mnemonic;
    std::string
        auxiliary;  // the applicable names among 外币核算, 部门核算, 项目核算, joined by ","
};

// Every account in code order.
std::vector<ChartListRow> readChartList(Database& db);

// The accounts of levels 1..maxLevel with the columns of the print source:
// 科目编码, 科目名称, 方向 (借/贷), 辅助核算 and the class name.
DataTable chartListTable(Database& db, int maxLevel);

}  // namespace chenglan
