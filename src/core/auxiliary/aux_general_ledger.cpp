/*
 * Builds the general ledger rows. It lists the code and account pairs once, reads all their
 * figures in one pass through AuxFigures, then walks the codes in order and, within each code, the
 * accounts in order. Every pair that shows gets one row per month of the range, with the balance
 * carried from month to month.
 */
#include "core/auxiliary/aux_figures.h"

namespace chenglan {

std::vector<AuxGeneralRow> auxGeneralLedger(Database& db, const AuxLedgerQuery& query,
                                            const AuxProgress& progress) {
    const AuxPairs pairs = auxPairsOf(db, query);
    const AuxFigures figures(db, query, pairs);
    std::vector<AuxGeneralRow> rows;
    const std::size_t total = pairs.codes.size() * pairs.accounts.size();
    std::size_t done = 0;
    for (std::size_t c = 0; c < pairs.codes.size(); ++c) {
        // Only pairs that show advance this, so a code's blocks are numbered 0, 1, 2 with no gaps.
        int block = 0;
        for (std::size_t a = 0; a < pairs.accounts.size(); ++a, ++done) {
            // Asked before every pair, shown or not. A false reply returns the rows built so far
            // and skips the final report.
            if (progress && !progress(done, total)) return rows;
            if (!figures.shows(c, a, query.lastMonth)) continue;
            const FlaggedAccount& account = pairs.accounts[a];
            const PairFigures& f = figures.of(c, a);
            Money balance = figures.balanceBefore(c, a, query.firstMonth, account.debitSide);
            for (int m = query.firstMonth; m <= query.lastMonth; ++m) {
                const Money opening = balance;
                // For a debit-side balance of 100 with a debit of 30 and a credit of 10, the month
                // closes at 120, which then opens the next month.
                balance = moved(balance, f.debit[m], f.credit[m], account.debitSide);
                AuxGeneralRow row{block,       account.code, pairs.codes[c].code,
                                  m,           opening,      f.debit[m],
                                  f.credit[m], balance,      sideWord(balance, account.debitSide)};
                rows.push_back(std::move(row));
            }
            ++block;
        }
    }
    if (progress) progress(total, total);
    return rows;
}

}  // namespace chenglan
