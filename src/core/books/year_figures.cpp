/*
 * Reads an account's yearly figures from accountcount and derives balances from them. The figures
 * are the opening balance, the carried-in totals, the quantity fields, and twelve monthly debit
 * and credit amounts in both home and foreign currency. YearFigures::load keeps every row of a
 * year keyed by code, while readFiguresRow reads a single row; both use the same column list and
 * decoder. openingFrom and monthEndBalances turn a row into the figures before a month or at each
 * month end, signed by the account's direction.
 */
#include "core/books/year_figures.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/setup/openings.h"

namespace chenglan {
namespace {

// The columns in the order readRow() takes them.
std::string figureColumns() {
    // The ten fixed columns take indexes 0 to 9. The loop then appends jf1..jf12, df1..df12,
    // wbjf1..wbjf12 and wbdf1..wbdf12, which readRow reads at 10, 22, 34 and 46 plus the month
    // index.
    std::string cols = "itembm, ncye, wbncye, ljjf, ljdf, wbljjf, wbljdf, yl4, yl3, yl5";
    for (const char* prefix : {"jf", "df", "wbjf", "wbdf"})
        for (int m = 1; m <= 12; ++m) cols += fmt::format(", {}{}", prefix, m);
    return cols;
}

FiguresRow readRow(const Statement& st) {
    FiguresRow r;
    r.opening = st.money(1);
    r.foreignOpening = st.money(2);
    r.carriedDebit = st.money(3);
    r.carriedCredit = st.money(4);
    r.foreignCarriedDebit = st.money(5);
    r.foreignCarriedCredit = st.money(6);
    r.keepsQuantity = st.integer(7) == 1;
    r.openingQuantity = openingQuantity(st.text(8));
    r.quantityBalance = st.real(9);
    for (int m = 0; m < 12; ++m) {
        r.debit[m] = st.money(10 + m);
        r.credit[m] = st.money(22 + m);
        r.foreignDebit[m] = st.money(34 + m);
        r.foreignCredit[m] = st.money(46 + m);
    }
    return r;
}

}  // namespace

Direction directionOf(int jhd) {
    // Only a jhd of 1 means debit; every other value reads as credit.
    return jhd == 1 ? Direction::Debit : Direction::Credit;
}

const char* directionWord(Direction d) {
    return d == Direction::Debit ? "借" : "贷";
}

const char* balanceWord(Direction d, Money balance) {
    // A zero balance reads 平 whatever the direction.
    return balance.isZero() ? "平" : directionWord(d);
}

OpeningFigures openingFrom(const FiguresRow& row, int month, Direction d) {
    OpeningFigures o;
    o.debit = row.carriedDebit;
    o.credit = row.carriedCredit;
    o.foreignDebit = row.foreignCarriedDebit;
    o.foreignCredit = row.foreignCarriedCredit;
    // Adds only the months before `month`. Month 1 gives the carried totals alone, and any month
    // above 12 counts all twelve months.
    for (int m = 1; m < month && m <= 12; ++m) {
        o.debit += row.debit[m - 1];
        o.credit += row.credit[m - 1];
        o.foreignDebit += row.foreignDebit[m - 1];
        o.foreignCredit += row.foreignCredit[m - 1];
    }
    const bool debitSide = d == Direction::Debit;
    // For example, a credit account opening at 1000, with debits of 200 and credits of 600 before
    // the month, has a balance of 1000 + 600 - 200 = 1400.
    o.balance = row.opening + (debitSide ? o.debit - o.credit : o.credit - o.debit);
    o.foreignBalance = row.foreignOpening + (debitSide ? o.foreignDebit - o.foreignCredit
                                                       : o.foreignCredit - o.foreignDebit);
    return o;
}

std::array<Money, 12> monthEndBalances(const FiguresRow* row, Direction d) {
    std::array<Money, 12> out{};
    // A null row gives twelve zero balances.
    if (!row) return out;
    // Starts from the opening plus the carried totals, then adds each month's net movement in
    // turn, so out[2] is the balance at the end of month 3.
    Money balance = openingFrom(*row, 1, d).balance;
    for (std::size_t m = 0; m < 12; ++m) {
        const Money move = row->debit[m] - row->credit[m];
        balance += d == Direction::Debit ? move : -move;
        out[m] = balance;
    }
    return out;
}

YearFigures YearFigures::load(Database& db, int year) {
    YearFigures f;
    f.year_ = year;
    Statement st = db.prepare("SELECT " + figureColumns() + " FROM accountcount WHERE kjnf = ?");
    st.bind(1, year);
    while (st.step()) f.rows_.emplace(st.text(0), readRow(st));
    return f;
}

const FiguresRow* YearFigures::find(std::string_view code) const {
    auto it = rows_.find(code);
    return it == rows_.end() ? nullptr : &it->second;
}

std::optional<OpeningFigures> YearFigures::opening(std::string_view code, int month,
                                                   Direction d) const {
    const FiguresRow* row = find(code);
    if (!row) return std::nullopt;
    return openingFrom(*row, month, d);
}

std::optional<FiguresRow> readFiguresRow(Database& db, int year, std::string_view code) {
    Statement st = db.prepare("SELECT " + figureColumns() +
                              " FROM accountcount WHERE kjnf = ? AND itembm = ?");
    st.bindAll(year, code);
    // Returns nullopt when the year has no row for the code.
    if (!st.step()) return std::nullopt;
    return readRow(st);
}

}  // namespace chenglan
