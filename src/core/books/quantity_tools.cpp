/*
 * Builds two small reports straight from the database. tAccountReport groups a month's voucher
 * lines under their level-1 code prefix and lists each line's voucher number and amount on its
 * debit or credit side. It sums the sides per account and overall. quantityAccounts reads the
 * year's figure rows flagged as keeping quantities and derives each one's opening unit price.
 */
#include "core/books/quantity_tools.h"

#include <fmt/format.h>

#include "core/books/account_book.h"
#include "core/books/book_conditions.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/setup/openings.h"

namespace chenglan {

TAccountReport tAccountReport(Database& db, const std::string& setName, int year, int month,
                              bool includeUnposted) {
    TAccountReport report;
    report.title = fmt::format("{}丁字帐  会计期间:{}-{}", setName, year, month);
    // This is the code length of level 1, used to cut each line's code down to its top account.
    const int l1 = CodeStructure::read(db).lengthOf(1);
    // jzbz >= 0 takes every line, while >= 1 takes posted lines only.
    const int minPosted = includeUnposted ? 0 : 1;
    Statement groups = db.prepare(
        "SELECT substr(a.itembm, 1, ?1) AS top, count(*), "
        "(SELECT itemmc FROM iteminfo WHERE itembm = substr(a.itembm, 1, ?1)) FROM account a "
        "WHERE a.kjnf = ?2 AND a.kjyf = ?3 AND a.jzbz >= ?4 GROUP BY top "
        "ORDER BY count(*) DESC, top");
    groups.bindAll(l1, year, month, minPosted);
    // Prepared once, then reset and rebound for each top account. Its code range takes the account
    // and every code under it.
    Statement lines = db.prepare(
        "SELECT pzbh, jfje, dfje FROM account WHERE kjnf = ?1 AND +kjyf = ?2 AND jzbz >= ?3 "
        "AND itembm >= ?4 AND itembm < ?5 ORDER BY pzbh, pzfl");
    while (groups.step()) {
        TAccount t;
        t.code = groups.text(0);
        t.name = groups.isNull(2) ? std::string() : groups.text(2);
        lines.reset();
        lines.bindAll(year, month, minPosted, t.code, pastCodePrefix(t.code));
        while (lines.step()) {
            const Money debit = lines.money(1);
            // A line with any debit goes on the left. Every other line goes on the right, even
            // when its credit is zero too.
            if (!debit.isZero()) {
                t.debits.push_back({lines.integer(0), debit});
                t.debitTotal += debit;
            } else {
                t.credits.push_back({lines.integer(0), lines.money(2)});
                t.creditTotal += lines.money(2);
            }
        }
        report.debits += t.debitTotal;
        report.credits += t.creditTotal;
        report.accounts.push_back(std::move(t));
    }
    const std::string debits = report.debits.format("#,##0.00");
    const std::string credits = report.credits.format("#,##0.00");
    // The totals are compared as formatted text, so they agree when they are equal to the cent.
    // Otherwise the debit-minus-credit difference is appended.
    report.summary = "借：" + debits + " 贷：" + credits +
                     (debits == credits ? "  提示：借贷相等"
                                        : "  警告：借贷不等, 差额：" +
                                              (report.debits - report.credits).format("0.00"));
    return report;
}

std::vector<QuantityAccountRow> quantityAccounts(Database& db, int year) {
    Statement st = db.prepare(
        "SELECT a.itembm, b.itemmc, b.jhd, COALESCE(a.yl5, 0), COALESCE(a.yl3, ''), a.ncye "
        "FROM accountcount a JOIN iteminfo b ON a.itembm = b.itembm "
        "WHERE a.yl4 = 1 AND a.kjnf = ? ORDER BY a.itembm");
    st.bind(1, year);
    std::vector<QuantityAccountRow> out;
    while (st.step()) {
        QuantityAccountRow r;
        r.code = st.text(0);
        r.name = st.text(1);
        r.directionWord = st.integer(2) == 1 ? "借" : "贷";
        r.quantity = st.real(3);
        r.openingQuantity = openingQuantity(st.text(4));
        r.openingAmount = st.money(5);
        // An opening of 1234.50 over 3 units gives 123450 / 100 / 3 = 411.5 before roundPrice.
        // Without an opening quantity, the price stays 0.
        if (r.openingQuantity != 0)
            r.openingPrice = roundPrice(static_cast<double>(r.openingAmount.cents()) / 100.0 /
                                        r.openingQuantity);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace chenglan
