/*
 * Reads every iteminfo row in code order into list rows, turning jhd 1 into debit and the wbhs,
 * bmhs and xmhs flags into joined names; chartListTable drops deeper levels and maps the print
 * source's fields onto those rows.
 */
#include "core/setup/chart_list.h"

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/setup/chart.h"

namespace chenglan {

std::vector<ChartListRow> readChartList(Database& db) {
    std::vector<ChartListRow> rows;
    Statement st = db.prepare(
        "SELECT itembm, itemmc, zl, jhd, kmjc, shortmc, wbhs, bmhs, xmhs FROM iteminfo "
        "ORDER BY itembm");
    // Order matches result columns 6 to 8; with wbhs and xmhs set the row gets "外币核算,项目核算".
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
    std::vector<ChartListRow> rows = readChartList(db);
    // Keeps levels up to maxLevel, so 2 keeps only level-1 and level-2 accounts.
    std::erase_if(rows, [maxLevel](const ChartListRow& r) { return r.level > maxLevel; });
    return sourceTable(kChartListSource, rows,
                       [](const ChartListRow& r, const std::string& field) -> std::optional<Cell> {
                           if (field == "itembm") return r.code;
                           if (field == "itemmc") return r.name;
                           if (field == "fx") return std::string(r.debit ? "借" : "贷");
                           if (field == "fzhs") return r.auxiliary;
                           if (field == "lb") return accountClassName(r.accountClass);
                           // Any other field of the print source gets no value from these rows.
                           return std::nullopt;
                       });
}

}  // namespace chenglan
