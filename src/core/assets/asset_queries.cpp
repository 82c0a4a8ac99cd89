/*
 * Builds the three asset queries: the depreciation records of a month with their card data, the
 * cards in service in a month, and the workload rows over a range of months in one year. The
 * filter is applied in code after each row is read, and the totals sum only the rows kept.
 */
#include "core/assets/asset_queries.h"

#include "core/assets/depreciation_method.h"
#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// The department must start with the prefix, so "01" keeps "0102" but not "1001"; the category
// must match exactly.
bool keeps(const AssetFilter& f, const std::string& department, const std::string& category) {
    if (!f.departmentPrefix.empty() && department.rfind(f.departmentPrefix, 0) != 0) return false;
    if (!f.category.empty() && category != f.category) return false;
    return true;
}

}  // namespace

DepreciationQuery queryDepreciation(Database& db, int period, const AssetFilter& filter) {
    // A record whose card is gone still shows, with an empty name and a zero original and residual
    // rate.
    Statement st = db.prepare(
        "SELECT z.bmbm, z.gzbh, COALESCE(k.gzmc, ''), COALESCE(k.gzyz, 0), z.y_ljzj, z.yzjl, "
        "z.yzje, z.ljzj, COALESCE(k.yjczl, 0), z.lbbm FROM gdzc_zjjl z "
        "LEFT JOIN gdzc_kp k ON k.gzbh = z.gzbh WHERE z.yue = ? ORDER BY z.bmbm, z.gzbh");
    st.bind(1, period);
    DepreciationQuery q;
    while (st.step()) {
        if (!keeps(filter, st.text(0), st.text(9))) continue;
        DepreciationQueryRow r;
        r.department = st.text(0);
        r.number = st.text(1);
        r.name = st.text(2);
        r.original = st.money(3);
        r.openingAccumulated = st.money(4);
        r.ratePercent = st.real(5);
        r.amount = st.money(6);
        r.accumulated = st.money(7);
        // Net uses the record's ljzj, not the card's current accumulated depreciation.
        r.net = r.original - r.accumulated;
        r.residual = residualValue(r.original, st.real(8));
        q.original += r.original;
        q.openingAccumulated += r.openingAccumulated;
        q.amount += r.amount;
        q.accumulated += r.accumulated;
        q.rows.push_back(std::move(r));
    }
    return q;
}

AssetQuery queryAssets(Database& db, int period, const AssetFilter& filter) {
    AssetQuery q;
    for (AssetCard& c : listCards(db, period)) {
        // listCards already leaves out decreased cards; cards booked after the period are skipped
        // here.
        if (c.bookedPeriod > period || !keeps(filter, c.department, c.category)) continue;
        q.original += c.original;
        q.cards.push_back(std::move(c));
    }
    return q;
}

std::vector<WorkloadQueryRow> queryWorkload(Database& db, int year, int fromMonth, int toMonth) {
    Statement st = db.prepare(
        "SELECT g.yue, g.gzbh, COALESCE(k.gzmc, ''), COALESCE(k.yjyf, 0), g.gzl, g.qcgzl "
        "FROM gdzc_gzl g LEFT JOIN gdzc_kp k ON k.gzbh = g.gzbh WHERE g.yue BETWEEN ? AND ? "
        "ORDER BY g.yue, g.gzbh");
    // Months become period numbers, and BETWEEN includes both ends.
    st.bindAll(year * 12 + fromMonth, year * 12 + toMonth);
    std::vector<WorkloadQueryRow> out;
    while (st.step()) {
        const int yue = st.integer(0);
        // The month comes back from yue: 24291 gives (24290 % 12) + 1 = 3; the closing workload is
        // qcgzl plus gzl.
        out.push_back({(yue - 1) % 12 + 1, st.text(1), st.text(2), st.int64(3), st.int64(4),
                       st.int64(5) + st.int64(4)});
    }
    return out;
}

}  // namespace chenglan
