/*
 * Computes an account's figures for formulas from the year's posted totals. Each FiguresRow holds
 * an opening balance, carried debit and credit columns and twelve monthly debits and credits,
 * signed in the account's direction from the chart index. Years are loaded on first use and cached
 * in years_ for the reader's lifetime. value dispatches on the keyword in three ways: the
 * carried-profit keywords query sys_jzsy voucher lines directly, the children keywords walk the
 * detail accounts under a code, and the rest derive from one row through months and balanceAfter.
 */
#include "core/periodend/account_figures.h"

#include <algorithm>

#include "core/books/book_conditions.h"
#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

struct Span {
    Money debit, credit;
};

// Debits and credits of months a..b of a row (empty when a > b).
Span months(const FiguresRow& row, int a, int b) {
    Span s;
    // Months are clamped to 1..12, so months(row, 1, 0) adds nothing and a month of 13 or more is
    // never read.
    for (int m = std::max(a, 1); m <= std::min(b, 12); ++m) {
        s.debit += row.debit[m - 1];
        s.credit += row.credit[m - 1];
    }
    return s;
}

Money signedIn(Direction d, Money debit, Money credit) {
    // With debit 100 and credit 30, this gives 70 for a debit-direction account and -70 for a
    // credit-direction one.
    return d == Direction::Debit ? debit - credit : credit - debit;
}

// The balance after month `upTo` (0: the start of the year with the carried
// columns, as the opening of month 1 is).
Money balanceAfter(const FiguresRow& row, Direction d, int upTo) {
    // upTo 0 yields the opening plus the carried columns; upTo 3 adds months 1 to 3 on top of
    // those.
    const Span s = months(row, 1, upTo);
    return row.opening + signedIn(d, row.carriedDebit, row.carriedCredit) +
           signedIn(d, s.debit, s.credit);
}

}  // namespace

bool isAccountKeyword(std::string_view keyword) {
    return std::ranges::find(kAccountKeywords, keyword) != std::end(kAccountKeywords);
}

// The chart is loaded once at construction and is not reloaded afterwards.
AccountFigures::AccountFigures(Database& db) : db_(db), chart_(ChartIndex::load(db)) {}

const YearFigures& AccountFigures::year(int y) {
    auto it = years_.find(y);
    // Loads the year only when it is not yet in the cache.
    if (it == years_.end()) it = years_.emplace(y, YearFigures::load(db_, y)).first;
    return it->second;
}

Direction AccountFigures::directionOf(std::string_view code) const {
    const IndexedAccount* a = chart_.find(code);
    // A code missing from the chart is treated as debit-direction.
    return a ? a->direction : Direction::Debit;
}

Money AccountFigures::closingBalance(std::string_view code, int y, int month) {
    const FiguresRow* row = year(y).find(code);
    return row ? balanceAfter(*row, directionOf(code), month) : Money{};
}

Money AccountFigures::value(std::string_view code, int y, int first, std::string_view keyword,
                            int last) {
    // An account without a figures row has no figure of any kind.
    if (!year(y).find(code)) return {};
    // The carried-profit keywords read voucher lines, not the row; the row check above only gates
    // them. 本年 runs from month 1 to `last`.
    if (keyword == "本期损益结转") return carriedProfit(code, y, first, last);
    if (keyword == "本年损益结转") return carriedProfit(code, y, 1, last);
    // The start of the year uses upTo 0, the opening of the span uses `first - 1`, and the end
    // uses `last`.
    if (keyword == "下级科目年初借方余额") return childrenSide(code, y, 0, true);
    if (keyword == "下级科目年初贷方余额") return childrenSide(code, y, 0, false);
    if (keyword == "下级科目期初借方余额") return childrenSide(code, y, first - 1, true);
    if (keyword == "下级科目期初贷方余额") return childrenSide(code, y, first - 1, false);
    if (keyword == "下级科目期末借方余额") return childrenSide(code, y, last, true);
    if (keyword == "下级科目期末贷方余额") return childrenSide(code, y, last, false);

    const FiguresRow* row = year(y).find(code);
    const Direction d = directionOf(code);
    // 年初余额 is the opening column alone, without the carried columns that balanceAfter(…, 0) adds.
    if (keyword == "年初余额") return row->opening;
    if (keyword == "期初余额") return balanceAfter(*row, d, first - 1);
    if (keyword == "期末余额") return balanceAfter(*row, d, last);
    if (keyword == "本期借方累计") return months(*row, first, last).debit;
    if (keyword == "本期贷方累计") return months(*row, first, last).credit;
    // The year's totals add the carried columns to months 1..last.
    if (keyword == "本年借方累计") return row->carriedDebit + months(*row, 1, last).debit;
    if (keyword == "本年贷方累计") return row->carriedCredit + months(*row, 1, last).credit;
    return {};
}

Money AccountFigures::carriedProfit(std::string_view code, int y, int first, int last) {
    Statement st = db_.prepare(
        "SELECT COALESCE(SUM(jfje), 0), COALESCE(SUM(dfje), 0) FROM account "
        "WHERE pzly = 'sys_jzsy' AND kjnf = ?1 AND kjyf >= ?2 AND kjyf <= ?3 "
        "AND itembm >= ?4 AND itembm < ?5");
    // The itembm range is bounded by the code itself and pastCodePrefix of it.
    st.bindAll(y, first, last, std::string(code), pastCodePrefix(std::string(code)));
    if (!st.step()) return {};
    const Money debit = st.money(0), credit = st.money(1);
    // The carried amount is the reverse of the balance it took away.
    return directionOf(code) == Direction::Debit ? credit - debit : debit - credit;
}

Money AccountFigures::childrenSide(std::string_view code, int y, int upTo, bool debitSide) {
    Money debitTotal, creditTotal;
    // rowsFrom walks codes in order from `code`, so the first code without the prefix ends the run
    // of sub-accounts.
    for (const auto& [childCode, row] : year(y).rowsFrom(code)) {
        if (!childCode.starts_with(code)) break;
        const IndexedAccount* a = chart_.find(childCode);
        if (!a || !a->leaf) continue;
        const Money b = balanceAfter(row, a->direction, upTo);
        // A balance is placed on the side it actually lies on: for example, a debit-direction
        // child at -40 counts as 40 in the credit total. Only detail accounts in the chart are
        // counted.
        const bool onDebit = (a->direction == Direction::Debit) == (b >= Money{});
        if (onDebit)
            debitTotal += a->direction == Direction::Debit ? b : -b;
        else
            creditTotal += a->direction == Direction::Credit ? b : -b;
    }
    return debitSide ? debitTotal : creditTotal;
}

}  // namespace chenglan
