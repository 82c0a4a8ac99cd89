/*
 * Computes the account summary and the monthly trial balance. accountSummary aggregates voucher
 * lines by their level-1 code prefix directly in SQL, with optional voucher-number bounds and
 * review and posting filters. trialBalance checks the month against the set's start and current
 * period. It then derives each account's opening, month, closing and year-to-date amounts from the
 * year's figures, and appends a total over the level-1 accounts.
 */
#include "core/books/summary_reports.h"

#include "core/books/chart_index.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"

namespace chenglan {
namespace {

std::string markCondition(const char* column, MarkFilter f) {
    // All adds no condition. Yes requires the flag column to be 1, and No requires it to be 0.
    if (f == MarkFilter::All) return {};
    return std::string(" AND ") + column + (f == MarkFilter::Yes ? " = 1" : " = 0");
}

}  // namespace

std::vector<AccountSummaryRow> accountSummary(Database& db, const AccountSummaryRequest& r) {
    const int l1 = CodeStructure::read(db).lengthOf(1);
    // Dates are compared on the first ten characters of rq, so text order matches date order for
    // YYYY-MM-DD values. A pzbh bound of 0 or less is ignored.
    Statement st = db.prepare(
        "SELECT substr(a.itembm, 1, ?1) AS top, sum(a.jfje), sum(a.dfje), "
        "(SELECT itemmc FROM iteminfo WHERE itembm = substr(a.itembm, 1, ?1)) "
        "FROM account a WHERE substr(a.rq, 1, 10) >= ?2 AND substr(a.rq, 1, 10) <= ?3 "
        "AND (?4 <= 0 OR a.pzbh >= ?4) AND (?5 <= 0 OR a.pzbh <= ?5)" +
        markCondition("a.fhbz", r.reviewed) + markCondition("a.jzbz", r.posted) +
        " GROUP BY top ORDER BY top");
    st.bindAll(l1, r.fromDate, r.toDate, r.fromNumber, r.toNumber);
    std::vector<AccountSummaryRow> out;
    while (st.step())
        out.push_back(
            {st.text(0), st.isNull(3) ? std::string() : st.text(3), st.money(1), st.money(2)});
    return out;
}

TrialBalance trialBalance(Database& db, const AccountSetInfo& info, int year, int month,
                          int maxLevel) {
    TrialBalance out;
    if (month < 1 || month > 12) {
        out.refusal = "月份应在1到12之间";
        return out;
    }
    // Periods count months from year zero, so one comparison covers both year and month: a start
    // of July 2023 becomes 2023*12+7 = 24283.
    const int period = year * 12 + month;
    if (period < info.startYear * 12 + info.startMonth) {
        out.refusal = kMsgMonthBeforeStart;
        return out;
    }
    if (period > info.periodNumber()) {
        out.refusal = kMsgMonthAfterCurrent;
        return out;
    }
    const ChartIndex chart = ChartIndex::load(db);
    const YearFigures figures = YearFigures::load(db, year);
    Statement st = db.prepare("SELECT itembm FROM accountcount WHERE kjnf = ? ORDER BY itembm");
    st.bind(1, year);
    TrialBalanceRow total;
    total.code = kTrialBalanceTotal;
    total.name = kTrialBalanceTotalNote;
    int sequence = 0;
    while (st.step()) {
        const std::string code = st.text(0);
        const IndexedAccount* account = chart.find(code);
        // Accounts deeper than maxLevel are skipped before they take a sequence number.
        if (!account || account->level > maxLevel) continue;  // unknown accounts are skipped
        // The codes come from the same accountcount rows of the year that YearFigures::load read,
        // so the row is found.
        const FiguresRow& f = *figures.find(code);
        const OpeningFigures o = openingFrom(f, month, account->direction);
        // j and k are this month's debit and credit; openingFrom covers only the months before it.
        const Money j = f.debit[month - 1], k = f.credit[month - 1];
        // Opening and closing go only in the column of the account's direction, and closing adds
        // the month's net movement in that direction. A debit account opening at 100, with a debit
        // of 30 and a credit of 50, closes at 80.
        const bool debitSide = account->direction == Direction::Debit;
        TrialBalanceRow row;
        row.sequence = sequence++;
        row.code = code;
        row.name = account->name;
        (debitSide ? row.openingDebit : row.openingCredit) = o.balance;
        (debitSide ? row.closingDebit : row.closingCredit) =
            o.balance + (debitSide ? j - k : k - j);
        row.monthDebit = j;
        row.monthCredit = k;
        row.yearDebit = o.debit + j;
        row.yearCredit = o.credit + k;
        // Only level-1 rows add to the total, so sub-accounts are not counted twice.
        if (account->level == 1) {
            total.openingDebit += row.openingDebit;
            total.openingCredit += row.openingCredit;
            total.monthDebit += row.monthDebit;
            total.monthCredit += row.monthCredit;
            total.closingDebit += row.closingDebit;
            total.closingCredit += row.closingCredit;
            total.yearDebit += row.yearDebit;
            total.yearCredit += row.yearCredit;
        }
        const bool any = !row.openingDebit.isZero() || !row.openingCredit.isZero() || !j.isZero() ||
                         !k.isZero() || !row.closingDebit.isZero() || !row.closingCredit.isZero() ||
                         !row.yearDebit.isZero() || !row.yearCredit.isZero();
        // An account whose figures are all zero is left out after it has taken a sequence number,
        // so the shown sequences can have gaps.
        if (any) out.rows.push_back(std::move(row));
    }
    // The total row's sequence equals the count of accounts scanned.
    total.sequence = sequence;
    out.rows.push_back(std::move(total));
    return out;
}

}  // namespace chenglan
