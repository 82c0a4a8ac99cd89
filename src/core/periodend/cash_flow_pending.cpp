/*
 * Builds the list of vouchers waiting for a cash-flow split. pendingRefusal first checks the
 * months against the account set's start. pendingSplits then reads the matching voucher lines,
 * keeps every voucher that has at least one line on a cash-flow account, and numbers those
 * vouchers in turn.
 */
#include "core/periodend/cash_flow_pending.h"

#include <set>

#include "core/ledgerdb/database.h"
#include "core/periodend/cash_flow_split.h"
#include "core/shell/account_set_info.h"

namespace chenglan {

std::optional<std::string> pendingRefusal(const AccountSetInfo& info, const PendingConditions& c) {
    if (c.firstMonth < 1 || c.lastMonth > 12 || c.firstMonth > c.lastMonth) return kMsgSplitMonths;
    // Only the first month is compared with the start: with a start in month 7, a year equal to
    // the start year with first month 3 is refused.
    if (c.year < info.startYear || (c.year == info.startYear && c.firstMonth < info.startMonth))
        return kMsgSplitBeforeStart;
    return std::nullopt;
}

std::vector<PendingLine> pendingSplits(Database& db, const PendingConditions& c) {
    Statement st = db.prepare(
        "SELECT kjnf, kjyf, pzbh, pzfl, substr(rq, 1, 10), itembm, pzzy, jfje, dfje, xjllcf "
        "FROM account WHERE kjnf = ?1 AND kjyf >= ?2 AND kjyf <= ?3 AND "
        "coalesce(xjllcf, 0) <= ?4 ORDER BY kjnf, kjyf, pzbh, pzfl");
    // The last bound value caps xjllcf. A value of 0 keeps unmarked lines, with NULL counting as
    // 0; a value of 1 also admits lines marked 1.
    st.bindAll(c.year, c.firstMonth, c.lastMonth, c.includeSplit ? 1 : 0);
    std::vector<PendingLine> lines;
    while (st.step()) {
        PendingLine l;
        l.key = {st.integer(0), st.integer(1), st.integer(2)};
        l.line = st.integer(3);
        l.date = st.text(4);
        l.account = st.text(5);
        l.summary = st.text(6);
        l.debit = st.money(7);
        l.credit = st.money(8);
        l.split = st.integer(9) == 1;
        lines.push_back(std::move(l));
    }
    const auto accounts = cashFlowAccounts(db);
    const std::set<std::string> cash(accounts.begin(), accounts.end());
    std::set<std::tuple<int, int, int>> touching;
    for (const auto& l : lines)
        if (cash.count(l.account)) touching.insert({l.key.year, l.key.month, l.key.number});

    std::vector<PendingLine> out;
    int ordinal = 0;
    for (auto& l : lines) {
        if (!touching.count({l.key.year, l.key.month, l.key.number})) continue;
        // Lines arrive sorted by voucher, so the ordinal rises on each change of key: kept
        // vouchers 3 and 7 get 1 and 2, whatever lies between them.
        if (out.empty() || !(out.back().key == l.key)) ++ordinal;
        l.ordinal = ordinal;
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace chenglan
