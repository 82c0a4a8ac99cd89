/*
 * Builds the general ledger from the year's account figures alone, without reading vouchers. The
 * period and range are checked first. The codes with figures that year are then read in code
 * order. Each code kept by the idle and level filters gets an opening row, then a month-total and
 * a year-to-date row for every month of the period, with the running balance carried through them.
 */
#include "core/books/general_ledger.h"

#include <fmt/format.h>

#include "core/books/chart_index.h"
#include "core/ledgerdb/database.h"

namespace chenglan {

GeneralLedger buildGeneralLedger(Database& db, const AccountSetInfo& info,
                                 const GeneralLedgerRequest& r) {
    GeneralLedger out;
    // With compareLast, the last month must not be after the current accounting month.
    if ((out.refusal = periodRefusal(info, r.period, true))) return out;
    // The same range rule as the other books: an empty range is not "all".
    if ((out.refusal = rangeRefusal(r.from, r.to))) return out;
    const BookPeriod& p = r.period;
    const ChartIndex chart = ChartIndex::load(db);
    const YearFigures figures = YearFigures::load(db, p.year);

    // The from end compares whole codes and the to end compares prefixes, so every account below
    // the to-account is kept.
    Statement st = db.prepare(
        "SELECT itembm FROM accountcount WHERE kjnf = ?1 "
        "AND (?2 = '' OR itembm >= ?2) AND (?3 = '' OR substr(itembm, 1, length(?3)) <= ?3) "
        "ORDER BY itembm");
    st.bindAll(p.year, r.from, r.to);
    std::vector<std::string> codes;
    while (st.step()) codes.push_back(st.text(0));
    if (codes.empty()) {
        out.refusal = kMsgNoAccountFigures;
        return out;
    }

    int sequence = 0;
    for (const std::string& code : codes) {
        // This assumes every code read from accountcount has a row in the year's figures.
        const FiguresRow& f = *figures.find(code);
        // An account is idle when every month of the period has zero debit and zero credit; months
        // outside the period are not counted.
        if (r.skipIdle) {
            bool idle = true;
            for (int m = p.firstMonth; m <= p.lastMonth; ++m)
                if (!f.debit[m - 1].isZero() || !f.credit[m - 1].isZero()) idle = false;
            if (idle) continue;
        }
        const IndexedAccount* account = chart.find(code);
        // An account missing from the chart takes its level from the code structure and the debit
        // direction.
        const int level = account ? account->level : chart.codes().levelOf(code);
        if (level > r.maxLevel) continue;
        const Direction dir = account ? account->direction : Direction::Debit;
        const OpeningFigures o = openingFrom(f, p.firstMonth, dir);
        // The balance and the year-to-date totals start from the figures before the first month.
        Money balance = o.balance, yearDebit = o.debit, yearCredit = o.credit;

        // The lambda captures balance by reference, so each row takes the balance as it stands
        // when the row is made.
        const auto row = [&](BookRowKind kind, int month, const char* summary) {
            GeneralLedgerRow g;
            g.kind = kind;
            g.sequence = sequence;
            g.account = code;
            g.monthText = fmt::format("{:02}", month);
            g.summary = summary;
            g.balance = balance;
            g.word = balanceWord(dir, balance);
            return g;
        };
        GeneralLedgerRow first = row(BookRowKind::Opening, p.firstMonth, kRowOpening);
        first.code = code;
        first.name = account ? account->name : std::string();
        out.rows.push_back(std::move(first));
        for (int m = p.firstMonth; m <= p.lastMonth; ++m) {
            const Money debit = f.debit[m - 1], credit = f.credit[m - 1];
            yearDebit += debit;
            yearCredit += credit;
            // For a credit-direction account with an opening of 100, a month with debit 30 and
            // credit 50 gives 120.
            balance += dir == Direction::Debit ? debit - credit : credit - debit;
            GeneralLedgerRow month = row(BookRowKind::MonthTotal, m, kRowMonthTotal);
            month.debit = debit;
            month.credit = credit;
            out.rows.push_back(std::move(month));
            GeneralLedgerRow year = row(BookRowKind::YearToDate, m, kRowYearToDate);
            year.debit = yearDebit;
            year.credit = yearCredit;
            out.rows.push_back(std::move(year));
        }
        // The sequence counts only the accounts kept, so skipped accounts leave no gaps. Each kept
        // account adds 1 + 2 × months rows; months 3..5 give 7.
        ++sequence;
    }
    return out;
}

}  // namespace chenglan
