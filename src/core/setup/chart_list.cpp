#include "core/setup/chart_list.h"

#include <stdexcept>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/setup/chart.h"

namespace chenglan {

std::vector<ChartListRow> readChartList(Database& db) {
    std::vector<ChartListRow> rows;
    Statement st = db.prepare(
        "SELECT itembm, itemmc, zl, jhd, kmjc, shortmc, wbhs, bmhs, xmhs FROM iteminfo "
        "ORDER BY itembm");
    static const char* const kAuxiliary[] = {"外币核算", "部门核算", "项目核算"};
    while (st.step()) {
        ChartListRow row{st.text(0), st.text(1), st.integer(2), st.integer(3) == 1, st.integer(4),
                         st.text(5), {}};
        for (int i = 0; i < 3; ++i) {
            if (st.integer(6 + i) != 1) continue;
            if (!row.auxiliary.empty()) row.auxiliary += ",";
            row.auxiliary += kAuxiliary[i];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

DataTable chartListTable(Database& db, int maxLevel) {
    // The print source names the columns, so its layouts find every one.
    const PrintSource* source = findPrintSource(kChartListSource);
    if (!source) throw std::logic_error("the chart list has no print source");
    DataTable t{source->columns, {}};
    for (const ChartListRow& r : readChartList(db)) {
        if (r.level > maxLevel) continue;
        std::vector<Cell> cells;
        for (const DataColumn& c : t.columns) {
            if (c.name == "itembm")
                cells.emplace_back(r.code);
            else if (c.name == "itemmc")
                cells.emplace_back(r.name);
            else if (c.name == "fx")
                cells.emplace_back(std::string(r.debit ? "借" : "贷"));
            else if (c.name == "fzhs")
                cells.emplace_back(r.auxiliary);
            else if (c.name == "lb")
                cells.emplace_back(accountClassName(r.accountClass));
            else
                throw std::logic_error("the chart list has no column " + c.name);
        }
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace chenglan
