/*
 * Reads and edits the carry-forward pairs table t_szzjy, and loads the chart as CarryChart, a
 * code-sorted vector whose leaf flags are set while loading. find and leavesUnder rely on that
 * sort for binary search, which assumes the SQL order of itembm agrees with std::string
 * comparison. addCarryPair checks the source and target against the chart and the stored pairs
 * before inserting inside a transaction. deleteCarryPair checks that the id exists inside its
 * transaction before deleting.
 */
#include "core/periodend/carry_pairs.h"

#include <algorithm>

#include "core/ledgerdb/database.h"

namespace chenglan {

std::vector<CarryPair> listCarryPairs(Database& db) {
    std::vector<CarryPair> out;
    Statement st = db.prepare(
        "SELECT id, COALESCE(yKmbm, ''), COALESCE(yKmmc, ''), COALESCE(mKmbm, ''), "
        "COALESCE(mKmmc, '') FROM t_szzjy ORDER BY id");
    while (st.step())
        out.push_back({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4)});
    return out;
}

CarryChart CarryChart::load(Database& db) {
    CarryChart chart;
    Statement st = db.prepare(
        "SELECT itembm, COALESCE(itemmc, ''), COALESCE(jhd, 0), COALESCE(zl, 0) FROM iteminfo "
        "ORDER BY itembm");
    while (st.step()) {
        // Every account starts as a leaf; the next row clears the flag when it extends the code.
        // For example, 5101 followed by 510101 makes 5101 a non-leaf.
        CarryAccount a{st.text(0), st.text(1), directionOf(st.integer(2)), st.integer(3), true};
        // Sorted by code, an account with children is followed by its first child.
        if (!chart.accounts_.empty()) {
            CarryAccount& previous = chart.accounts_.back();
            if (a.code.size() > previous.code.size() && a.code.starts_with(previous.code))
                previous.leaf = false;
        }
        chart.accounts_.push_back(std::move(a));
    }
    return chart;
}

const CarryAccount* CarryChart::find(std::string_view code) const {
    // Binary search by code; only an exact match is returned.
    auto it = std::ranges::lower_bound(accounts_, code, {}, &CarryAccount::code);
    return it != accounts_.end() && it->code == code ? &*it : nullptr;
}

std::vector<const CarryAccount*> CarryChart::leavesUnder(std::string_view code) const {
    std::vector<const CarryAccount*> out;
    // An empty code would match the whole chart, so it returns nothing instead.
    if (code.empty()) return out;
    // Codes sharing the prefix sort together right after it, so the walk stops at the first code
    // without the prefix.
    for (auto it = std::ranges::lower_bound(accounts_, code, {}, &CarryAccount::code);
         it != accounts_.end() && it->code.starts_with(code); ++it)
        if (it->leaf) out.push_back(&*it);
    return out;
}

namespace {

bool overlaps(std::string_view a, std::string_view b) {
    // For example, 51 and 5101 overlap, while 5101 and 5102 do not.
    return a.starts_with(b) || b.starts_with(a);
}

AddPairResult refused(std::string message) {
    return {Outcome::failure(std::move(message)), std::nullopt};
}

}  // namespace

AddPairResult addCarryPair(Database& db, std::string_view sourceCode, std::string_view targetCode) {
    const CarryChart chart = CarryChart::load(db);
    const CarryAccount* source = chart.find(sourceCode);
    if (!source) return refused("源科目" + std::string(sourceCode) + "不存在");
    // Only profit and loss is carried forward and starts each month from nothing.
    if (source->accountClass != kProfitAndLossClass)
        return refused("源科目" + source->code + "不是损益类科目");
    const CarryAccount* target = chart.find(targetCode);
    if (!target) return refused("目标科目" + std::string(targetCode) + "不存在");
    if (!target->leaf) return refused(kMsgPickDetailTarget);
    // Refuses a target equal to the source or lying below it.
    if (target->code.starts_with(source->code)) return refused("目标科目不能是源科目或其下级科目");
    for (const CarryPair& p : listCarryPairs(db))
        if (overlaps(p.sourceCode, source->code))
            return refused("源科目" + source->code + "与已有结转对的源科目" + p.sourceCode +
                           "重叠,同一科目不能结转两次");

    Transaction tx(db);
    // The new id is the largest id plus 10: an empty table gives 10 through the COALESCE, and
    // value_or covers a missing result.
    const int id =
        static_cast<int>(db.queryInt("SELECT COALESCE(MAX(id), 0) + 10 FROM t_szzjy").value_or(10));
    db.execute("INSERT INTO t_szzjy (id, yKmbm, yKmmc, mKmbm, mKmmc) VALUES (?, ?, ?, ?, ?)", id,
               source->code, source->name, target->code, target->name);
    tx.commit();
    return {Outcome::success(), id};
}

Outcome deleteCarryPair(Database& db, int id) {
    try {
        Transaction tx(db);
        // A missing id returns before commit, so nothing is changed.
        if (!db.queryInt("SELECT COUNT(*) FROM t_szzjy WHERE id = ?", id).value_or(0))
            return Outcome::failure(kMsgPairDeleteFailed);
        db.execute("DELETE FROM t_szzjy WHERE id = ?", id);
        tx.commit();
    } catch (const DbError&) {
        // Any database error gives the same delete-failed message.
        return Outcome::failure(kMsgPairDeleteFailed);
    }
    return Outcome::success();
}

}  // namespace chenglan
