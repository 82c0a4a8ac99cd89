/*
 * Writes the account set's books as a plain-text journal: first an opening transaction built from
 * each detail account's balance at the opening month, then one transaction per voucher from the
 * voucher lines. The chart index supplies each code's parents, its leaf flag and its direction,
 * and YearFigures supplies the balances. Every posting is an account path with a signed amount. A
 * difference line closes the opening block so that it sums to zero.
 */
#include "core/books/ledger_export.h"

#include <fmt/format.h>

#include <ostream>

#include "core/books/chart_index.h"
#include "core/books/year_figures.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"

namespace chenglan {
namespace {

constexpr const char* kOpeningDifference = "期初差额";

// Prefixes the code with each ancestor in turn until parentOf returns empty, so the top-level
// ancestor ends up first and the code itself last.
std::string path(const CodeStructure& codes, const std::string& code) {
    std::string out = code;
    for (std::string p = codes.parentOf(code); !p.empty(); p = codes.parentOf(p))
        out = p + ":" + out;
    return out;
}

std::string amount(Money m) {
    return m.toString() + " CNY";
}

// Text of a payee line: one line, no comment marks.
std::string payee(std::string text) {
    for (char& c : text)
        if (c == ';' || c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

}  // namespace

void writeLedgerJournal(Database& db, std::ostream& out, int year, int month) {
    const AccountSetInfo info = readAccountSetInfo(db);
    const ChartIndex chart = ChartIndex::load(db);
    const CodeStructure& codes = chart.codes();
    // Year 0 takes the set's first year. Only the first year opens at the set's start month; any
    // later year opens at month 1.
    const int openingYear = year != 0 ? year : info.startYear;
    const int openingMonth = openingYear == info.startYear ? info.startMonth : 1;

    // The openings of the detail accounts, signed debit positive.
    const YearFigures figures = YearFigures::load(db, openingYear);
    Statement accounts = db.prepare("SELECT itembm FROM iteminfo ORDER BY itembm");
    std::string opening;
    Money difference;
    while (accounts.step()) {
        const std::string code = accounts.text(0);
        const IndexedAccount* a = chart.find(code);
        const FiguresRow* row = figures.find(code);
        if (!a || !a->leaf || !row) continue;
        // The balance comes signed by the account's own direction. A credit account's balance is
        // negated below, so a credit balance of 300 posts as -300.
        const Money b = openingFrom(*row, openingMonth, a->direction).balance;
        if (b.isZero()) continue;
        const Money debit = a->direction == Direction::Debit ? b : -b;
        opening += fmt::format("    {}  {}\n", path(codes, code), amount(debit));
        // difference collects minus the sum of all openings. Postings of +500 and -300 leave -200,
        // which is written under kOpeningDifference so the opening transaction balances.
        difference -= debit;
    }
    // Nothing is written when every detail account opens at zero.
    if (!opening.empty()) {
        out << fmt::format("{:04}/{:02}/01 期初余额\n", openingYear, openingMonth) << opening;
        if (!difference.isZero())
            out << fmt::format("    {}  {}\n", kOpeningDifference, amount(difference));
        out << '\n';
    }

    Statement lines = db.prepare(
        "SELECT kjnf, kjyf, pzbh, substr(rq, 1, 10), pzzy, itembm, jfje, dfje FROM account "
        "WHERE (?1 = 0 OR kjnf = ?1) AND (?2 = 0 OR kjyf = ?2) "
        "ORDER BY kjnf, kjyf, pzbh, pzfl, IDCode");
    // Both ?1 and ?2 treat 0 as no bound, so year 0 with month 0 selects every voucher line.
    lines.bindAll(year, month);
    std::tuple<int, int, int> voucher{0, 0, 0};
    bool first = true;
    while (lines.step()) {
        const std::tuple<int, int, int> key{lines.integer(0), lines.integer(1), lines.integer(2)};
        // A new transaction starts whenever the year, month or voucher number changes. Its date
        // and summary come from that voucher's first line in the query order.
        if (first || key != voucher) {
            if (!first) out << '\n';
            first = false;
            voucher = key;
            std::string date = lines.text(3);
            for (char& c : date)
                if (c == '-') c = '/';
            out << fmt::format("{} 记-{} {}\n", date, std::get<2>(key), payee(lines.text(4)));
        }
        // Each line posts debit minus credit, so a credit-only line is negative.
        out << fmt::format("    {}  {}\n", path(codes, lines.text(5)),
                           amount(lines.money(6) - lines.money(7)));
    }
    // Ends the last transaction with its blank line.
    if (!first) out << '\n';
}

}  // namespace chenglan
