/*
 * Turns cards and query results into DataTable result sets: one row per card or record, under the
 * column set for its print source from asset_print_columns, so each row's cells must follow that
 * set's order. The query tables end with a 合计 row whose unused cells are left as default Cells,
 * and the card print table lists caption and value pairs followed by one line per piece of
 * equipment.
 */
#include "core/assets/asset_tables.h"

#include "core/assets/depreciation_method.h"
#include "core/ledgerdb/asset_print_columns.h"

namespace chenglan {
namespace {

using Row = std::vector<Cell>;

// Passes the value on as std::int64_t, so int fields such as expected enter a row with that type.
std::int64_t whole(std::int64_t v) {
    return v;
}

}  // namespace

DataTable cardListTable(const std::vector<AssetCard>& cards) {
    DataTable t{assetCardColumns(), {}};
    for (const AssetCard& c : cards)
        t.rows.push_back(Row{c.number, c.name, c.model, c.quantity, c.original, c.date,
                             whole(c.expected), c.residualRate});
    return t;
}

DataTable cardPrintTable(const AssetCard& c) {
    DataTable t{assetCardPrintColumns(), {}};
    // std::to_string writes six decimals; trailing zeros and then a bare point are removed:
    // 5.000000 gives "5", 2.500000 gives "2.5", 0.000000 gives "0".
    const auto number = [](double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    };
    const std::pair<const char*, std::string> lines[] = {
        {"固资编号", c.number},
        {"固资名称", c.name},
        {"固资类别", c.category},
        {"规格型号", c.model},
        {"所属部门", c.department},
        {"存放地点", c.location},
        {"增加方式", c.increaseWay},
        {"使用状况", c.condition},
        {"原值", c.original.toString()},
        {"累计折旧", c.accumulated.toString()},
        {"净值", c.netValue().toString()},
        {"入帐日期", c.date},
        {"预计净残值率", number(c.residualRate)},
        {"预计净残值", residualValue(c.original, c.residualRate).toString()},
        {"折旧方法", c.method},
        {"预计使用月份", std::to_string(c.expected)},
        {"已计提月份", std::to_string(c.used)},
        {"月折旧率", number(c.monthlyRate)},
        {"月折旧额", c.monthlyAmount.toString()},
        {"对应折旧科目", c.expenseAccount},
        {"数量", c.quantity}};
    for (const auto& [caption, value] : lines) t.rows.push_back(Row{std::string(caption), value});
    // Each piece of equipment is one space-joined line; quantity and unit are joined without a
    // space, so 2 and 台 give "2台".
    for (const Equipment& e : c.equipment)
        t.rows.push_back(Row{std::string("附属设备"),
                             e.name + " " + e.model + " " + number(e.quantity) + e.unit + " " +
                                 e.amount.toString() + " " + e.date + " " + e.remark});
    return t;
}

DataTable assetQueryTable(const AssetQuery& query) {
    DataTable t = cardListTable(query.cards);
    // Eight cells, with the total under the original value column.
    t.rows.push_back(Row{std::string("合计"), {}, {}, {}, query.original, {}, {}, {}});
    return t;
}

DataTable depreciationQueryTable(const DepreciationQuery& q) {
    DataTable t{depreciationQueryColumns(), {}};
    for (const DepreciationQueryRow& r : q.rows)
        t.rows.push_back(Row{r.department, r.number, r.name, r.original, r.openingAccumulated,
                             r.ratePercent, r.amount, r.accumulated, r.net, r.residual});
    // Rate, net and residual are left blank, since a sum of them is not given.
    t.rows.push_back(Row{std::string("合计"),
                         {},
                         {},
                         q.original,
                         q.openingAccumulated,
                         {},
                         q.amount,
                         q.accumulated,
                         {},
                         {}});
    return t;
}

DataTable workloadQueryTable(const std::vector<WorkloadQueryRow>& rows) {
    DataTable t{workloadQueryColumns(), {}};
    for (const WorkloadQueryRow& r : rows)
        t.rows.push_back(Row{std::to_string(r.month) + "月", r.number, r.name, whole(r.expected),
                             whole(r.amount), whole(r.closing)});
    return t;
}

}  // namespace chenglan
