#include "core/assets/asset_tables.h"

#include "core/ledgerdb/asset_print_columns.h"

namespace chenglan {
namespace {

using Row = std::vector<Cell>;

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

DataTable assetQueryTable(const AssetQuery& query) {
    DataTable t = cardListTable(query.cards);
    t.rows.push_back(Row{std::string("合计"), {}, {}, {}, query.original, {}, {}, {}});
    return t;
}

DataTable depreciationQueryTable(const DepreciationQuery& q) {
    DataTable t{depreciationQueryColumns(), {}};
    for (const DepreciationQueryRow& r : q.rows)
        t.rows.push_back(Row{r.department, r.number, r.name, r.original, r.openingAccumulated,
                             r.ratePercent, r.amount, r.accumulated, r.net, r.residual});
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
