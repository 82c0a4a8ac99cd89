/*
 * Lists the auxiliary detail ledger: for each shown pair of auxiliary code and flagged account, an
 * opening row, every voucher line with its running balance, and a total row per month with lines.
 * AuxFigures supplies the openings and monthly sums and PairLines the lines; both assign rows to
 * pairs through AuxFigures::forEachPair, so a pair's balance runs over the same lines its sums
 * count. The progress callback may stop the walk, which then returns the rows made so far.
 */
#include <chrono>

#include "core/auxiliary/aux_figures.h"
#include "core/ledgerdb/database.h"
#include "core/shell/login.h"

namespace chenglan {
namespace {

struct StoredLine {
    int month = 0, number = 0;
    std::string date, summary;
    Money debit, credit;
};

std::string firstDay(int year, int month) {
    return isoDate(std::chrono::year{year} / std::chrono::month{unsigned(month)} / 1);
}

std::string lastDay(int year, int month) {
    return isoDate(std::chrono::year_month_day{
        std::chrono::year{year} / std::chrono::month{unsigned(month)} / std::chrono::last});
}

// The lines of months first..last, in the order a ledger lists them, and for
// each (code, account) pair the positions of the lines that count for it:
// the same rule as the sums, so a parent code or a summary account runs its
// balance over the lines of its sub-codes and sub-accounts.
class PairLines {
  public:
    PairLines(Database& db, const AuxLedgerQuery& query, const AuxFigures& figures,
              std::size_t accountCount)
        : accountCount_(accountCount) {
        Statement st = db.prepare(auxLineSql(dimensionInfo(query.dimension), query));
        // Parameter numbers follow auxLineSql: 1 the year, 2 the posted floor, 7 and 8 the months,
        // 3 to 6 bound by bindAuxLimits.
        st.bind(1, query.year).bind(2, auxPostedFloor(query));
        st.bind(7, query.firstMonth).bind(8, query.lastMonth);
        bindAuxLimits(st, query);
        while (st.step()) {
            const std::size_t at = lines_.size();
            // Only the first 10 characters of rq are kept as the date. Each line is stored once,
            // but its position is listed under every pair forEachPair visits.
            lines_.push_back({st.integer(2), st.integer(4),
                              std::string(st.textView(3).substr(0, 10)), st.text(5), st.money(6),
                              st.money(7)});
            figures.forEachPair(st.textView(0), st.textView(1), [&](std::size_t c, std::size_t a) {
                // c * accountCount_ + a is unique per pair because a stays below accountCount_.
                byPair_[c * accountCount_ + a].push_back(at);
            });
        }
    }

    template <typename Visit>
    void forEach(std::size_t codeIndex, std::size_t accountIndex, Visit visit) const {
        auto it = byPair_.find(codeIndex * accountCount_ + accountIndex);
        if (it == byPair_.end()) return;
        // Lines come in the query's order: month, date, voucher number.
        for (std::size_t at : it->second) visit(lines_[at]);
    }

  private:
    std::size_t accountCount_;
    std::vector<StoredLine> lines_;
    std::unordered_map<std::size_t, std::vector<std::size_t>> byPair_;
};

}  // namespace

std::vector<AuxDetailRow> auxDetailLedger(Database& db, const AuxLedgerQuery& query,
                                          const AuxProgress& progress) {
    const AuxPairs pairs = auxPairsOf(db, query);
    const AuxFigures figures(db, query, pairs);
    const PairLines lines(db, query, figures, pairs.accounts.size());
    std::vector<AuxDetailRow> rows;
    const std::size_t total = pairs.codes.size() * pairs.accounts.size();
    std::size_t done = 0;
    for (std::size_t c = 0; c < pairs.codes.size(); ++c) {
        const std::string& code = pairs.codes[c].code;
        for (std::size_t a = 0; a < pairs.accounts.size(); ++a, ++done) {
            // done counts pairs, skipped ones included, so progress reaches total at the end.
            if (progress && !progress(done, total)) return rows;
            // Lines of months before firstMonth also make a pair shown, since shows looks from
            // month 1.
            if (!figures.shows(c, a, query.lastMonth)) continue;
            const FlaggedAccount& account = pairs.accounts[a];
            const bool debitSide = account.debitSide;
            Money balance = figures.balanceBefore(c, a, query.firstMonth, debitSide);
            // balance is captured by reference, so each row takes the running balance at the
            // moment it is added; line rows get their voucher number right after.
            const auto row = [&](AuxDetailRow::Kind kind, int month, std::string date,
                                 std::string summary, Money debit, Money credit) {
                rows.push_back({kind, query.year, month, std::move(date), 0, std::move(summary),
                                account.code, code, debit, credit, balance,
                                sideWord(balance, debitSide)});
            };
            row(AuxDetailRow::Kind::Opening, query.firstMonth,
                firstDay(query.year, query.firstMonth), "期初余额", {}, {});
            int month = query.firstMonth;
            Money monthDebit, monthCredit;
            lines.forEach(c, a, [&](const StoredLine& l) {
                // A month change closes the previous month. month starts at firstMonth, so with
                // firstMonth 3 and lines only in month 5 a zero total for month 3 comes first, and
                // month 4 gets no row.
                if (l.month != month) {
                    row(AuxDetailRow::Kind::MonthTotal, month, lastDay(query.year, month),
                        "本月合计", monthDebit, monthCredit);
                    month = l.month;
                    monthDebit = monthCredit = Money{};
                }
                balance = moved(balance, l.debit, l.credit, debitSide);
                monthDebit += l.debit;
                monthCredit += l.credit;
                row(AuxDetailRow::Kind::Line, l.month, l.date, l.summary, l.debit, l.credit);
                rows.back().voucherNumber = l.number;
            });
            // Closes the last month; with no lines in range this is one zero total for firstMonth.
            row(AuxDetailRow::Kind::MonthTotal, month, lastDay(query.year, month), "本月合计",
                monthDebit, monthCredit);
        }
    }
    if (progress) progress(total, total);
    return rows;
}

}  // namespace chenglan
