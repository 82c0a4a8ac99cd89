/*
 * Builds the balance table for the accounts of a code range. Each account's opening comes from the
 * year's figures. Its period movement comes from the figures' month columns when only posted lines
 * count, and otherwise from a grouped query over the lines. The closing balance is the opening
 * plus that movement, taken in the account's direction. Records are then linked into a tree by the
 * chart's id and parent, each summary record with kept children is replaced by their sums, and the
 * tree is laid out parent first. A grand total sums the top rows. A request refused by the period
 * or range checks returns only the refusal.
 */
#include "core/books/balance_table.h"

#include <map>

#include "core/books/chart_index.h"
#include "core/books/year_figures.h"
#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// any marks that a movement was found; skipIdle uses it to tell an idle account from an active
// one.
struct Movement {
    Money debit, credit;
    bool any = false;
};

// The period's lines booked on exactly each code.
std::map<std::string, Movement> lineMovements(Database& db, const BalanceTableRequest& r) {
    // A line with a nonzero jfje counts as a debit only, and dfje counts only when jfje is 0, the
    // same test the book uses to pick a line's side.
    Statement st = db.prepare(
        "SELECT itembm, sum(CASE WHEN jfje <> 0 THEN jfje ELSE 0 END), "
        "sum(CASE WHEN jfje = 0 THEN dfje ELSE 0 END) FROM account "
        "WHERE kjnf = ? AND kjyf >= ? AND kjyf <= ? AND jzbz >= ? GROUP BY itembm");
    st.bindAll(r.period.year, r.period.firstMonth, r.period.lastMonth, r.postedOnly ? 1 : 0);
    std::map<std::string, Movement> out;
    while (st.step()) out[st.text(0)] = {st.money(1), st.money(2), true};
    return out;
}

// Posted lines only: the month columns of the detail accounts' figures say
// the same as their lines, without reading them. Lines are only ever booked
// on detail accounts, so a summary account moves by its children alone.
std::map<std::string, Movement> postedMovements(const ChartIndex& chart, const YearFigures& figures,
                                                const std::vector<RangeAccount>& accounts,
                                                const BalanceTableRequest& r) {
    std::map<std::string, Movement> out;
    for (const RangeAccount& a : accounts) {
        const IndexedAccount* c = chart.find(a.code);
        const FiguresRow* row = figures.find(a.code);
        // Summary accounts, codes the chart lacks and codes without a figures row get no entry.
        if (!c || !c->leaf || !row) continue;
        Movement m;
        // Month m is at index m - 1, so months 3 to 5 sum indexes 2, 3 and 4.
        for (int month = r.period.firstMonth; month <= r.period.lastMonth; ++month) {
            m.debit += row->debit[month - 1];
            m.credit += row->credit[month - 1];
        }
        m.any = !m.debit.isZero() || !m.credit.isZero();
        if (m.any) out.emplace(a.code, m);
    }
    return out;
}

void addColumns(BalanceRecord& to, const BalanceRecord& from) {
    to.openingDebit += from.openingDebit;
    to.openingCredit += from.openingCredit;
    to.periodDebit += from.periodDebit;
    to.periodCredit += from.periodCredit;
    to.yearDebit += from.yearDebit;
    to.yearCredit += from.yearCredit;
    to.closingDebit += from.closingDebit;
    to.closingCredit += from.closingCredit;
}

}  // namespace

std::pair<Money, Money> splitBalance(bool debitDirection, Money balance) {
    if (debitDirection)
        return balance.cents() > 0 ? std::pair{balance, Money{}} : std::pair{Money{}, -balance};
    return balance.cents() > 0 ? std::pair{Money{}, balance} : std::pair{-balance, Money{}};
}

BalanceTable buildBalanceTable(Database& db, const AccountSetInfo& info,
                               const BalanceTableRequest& r) {
    BalanceTable table;
    // The assignment inside the condition stores the refusal and returns at once with no rows.
    if ((table.refusal = periodRefusal(info, r.period))) return table;
    if ((table.refusal = rangeRefusal(r.from, r.to))) return table;
    const std::vector<RangeAccount> accounts = accountsInRange(db, r.from, r.to, false);
    const ChartIndex chart = ChartIndex::load(db);
    const YearFigures figures = YearFigures::load(db, r.period.year);
    const auto movements = r.postedOnly ? postedMovements(chart, figures, accounts, r)
                                        : lineMovements(db, r);

    // One record per account; `filled` as the single-account reader tells it.
    std::vector<BalanceRecord> records;
    std::vector<bool> filled;
    std::map<std::int64_t, int> byId;
    for (const RangeAccount& a : accounts) {
        const IndexedAccount* c = chart.find(a.code);
        // An account the chart lacks is treated as debit-direction.
        const bool debitDirection = !c || c->direction == Direction::Debit;
        const auto opening = figures.opening(a.code, r.period.firstMonth,
                                             debitDirection ? Direction::Debit : Direction::Credit);
        const OpeningFigures o = opening.value_or(OpeningFigures{});
        auto m = movements.find(a.code);
        const Movement move = m == movements.end() ? Movement{} : m->second;
        BalanceRecord rec;
        rec.code = a.code;
        rec.name = a.name;
        rec.level = a.level;
        std::tie(rec.openingDebit, rec.openingCredit) = splitBalance(debitDirection, o.balance);
        rec.periodDebit = move.debit;
        rec.periodCredit = move.credit;
        // Year columns add the period to the year's figures before it: 500 of debits before the
        // period and 200 in it give a year debit of 700.
        rec.yearDebit = o.debit + move.debit;
        rec.yearCredit = o.credit + move.credit;
        // Example on a credit account: opening 1000, period debit 300 and credit 100 give a
        // closing of 800, shown as (0, 800).
        const Money closing =
            o.balance + (debitDirection ? move.debit - move.credit : move.credit - move.debit);
        std::tie(rec.closingDebit, rec.closingCredit) = splitBalance(debitDirection, closing);
        byId[a.id] = static_cast<int>(records.size());
        records.push_back(std::move(rec));
        // With skipIdle off every record counts as filled; with it on, only records with a
        // movement or a nonzero opening balance.
        filled.push_back(!r.skipIdle || move.any || !o.balance.isZero());
    }
    // The tree by the chart's id and parent; an absent parent puts a record at the top.
    std::vector<std::vector<int>> children(records.size());
    std::vector<int> tops;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        auto p = byId.find(accounts[i].parent);
        // A record goes to the top when its parent is -1, lies outside the range or is the record
        // itself.
        if (accounts[i].parent != -1 && p != byId.end() && p->second != static_cast<int>(i))
            children[p->second].push_back(static_cast<int>(i));
        else
            tops.push_back(static_cast<int>(i));
    }
    // Children first: a parent's columns become the sums of its children's;
    // a record is kept when it or something below it is filled.
    std::vector<bool> kept(records.size(), false);
    // A parent with any kept child takes the sums of those children's columns, dropping its own
    // figures, and is kept even when idle. A parent with no kept child keeps its own figures.
    const auto rollUp = [&](auto&& self, int i) -> void {
        bool keep = filled[i];
        BalanceRecord sums;
        bool anyChild = false;
        for (int c : children[i]) {
            self(self, c);
            if (!kept[c]) continue;
            anyChild = true;
            addColumns(sums, records[c]);
        }
        if (anyChild) {
            sums.code = records[i].code;
            sums.name = records[i].name;
            sums.level = records[i].level;
            records[i] = std::move(sums);
            keep = true;
        }
        kept[i] = keep;
    };
    for (int t : tops) rollUp(rollUp, t);

    // Skips unkept records along with their whole subtree; children record the row index of their
    // parent, and hasChildren is set once the children are placed.
    const auto place = [&](auto&& self, int i, int parent, int depth) -> void {
        if (!kept[i]) return;
        BalanceRecord rec = records[i];
        rec.depth = depth;
        rec.parent = parent;
        const int at = static_cast<int>(table.rows.size());
        table.rows.push_back(std::move(rec));
        bool anyChild = false;
        for (int c : children[i]) {
            anyChild = anyChild || kept[c];
            self(self, c, at, depth + 1);
        }
        table.rows[at].hasChildren = anyChild;
    };
    for (int t : tops) {
        place(place, t, -1, 0);
        // Only top rows feed the total, because each of them already sums the kept rows below it.
        if (kept[t]) addColumns(table.total, records[t]);
    }
    table.total.name = kBalanceTotalLabel;
    return table;
}

}  // namespace chenglan
