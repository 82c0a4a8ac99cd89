/*
 * Works out and writes what the year-end closing carries into the next year. prepareAuxOpenings
 * fills two maps keyed by (account, dimension code): the year's openings and the year's debit and
 * credit totals. It then walks every code of the dimension's dictionary against every flagged
 * detail account and turns each pair into a closing balance. writeNextYearFigures upserts the
 * accountcount rows from the closing balances. writeNextYearAuxOpenings replaces the next year's
 * rows in the dimension's opening table with the prepared list.
 */
#include "core/periodend/year_end_openings.h"

#include <map>
#include <utility>

#include "core/ledgerdb/database.h"
#include "core/vouchers/books_figures.h"

namespace chenglan {
namespace {

using PairKey = std::pair<std::string, std::string>;  // account, code

// Debit and credit totals of one account and code over months 1 to 12.
struct Movement {
    Money debit, credit;
};

// A flagged account with the side its balance grows on, which decides the sign of the year's
// movement.
struct FlaggedAccount {
    std::string code;
    Direction direction;
};

// The detail accounts flagged for the dimension, in code order.
std::vector<FlaggedAccount> flaggedDetailAccounts(Database& db, const AuxDimension& d) {
    // Every account is read, not only flagged ones, so that a flagged parent with unflagged
    // children is still seen as a parent and left out.
    std::vector<FlaggedAccount> all;
    std::vector<bool> flagged;
    Statement st = db.prepare(std::string("SELECT itembm, jhd, ") + d.chartFlag +
                              " FROM iteminfo ORDER BY itembm");
    while (st.step()) {
        all.push_back({st.text(0), directionOf(st.integer(1))});
        flagged.push_back(st.integer(2) == 1);
    }
    std::vector<FlaggedAccount> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Sorted by code, an account with children is followed by its first child.
        const bool leaf = i + 1 == all.size() || !(all[i + 1].code.size() > all[i].code.size() &&
                                                   all[i + 1].code.starts_with(all[i].code));
        if (flagged[i] && leaf) out.push_back(all[i]);
    }
    return out;
}

}  // namespace

std::vector<AuxOpening> prepareAuxOpenings(Database& db, const AuxDimension& d, int year) {
    const std::string code = d.codeColumn;
    // Sums qcye per account and code for the closing year, so several opening rows of one pair add
    // up.
    std::map<PairKey, Money> openings;
    {
        Statement st = db.prepare("SELECT itembm, " + code + ", SUM(qcye) FROM " + d.openingTable +
                                  " WHERE kjnf = ? GROUP BY itembm, " + code);
        st.bind(1, year);
        while (st.step()) openings[{st.text(0), st.text(1)}] = st.money(2);
    }
    std::map<PairKey, Movement> movements;
    {
        // Lines of any level of a flagged account are summed, but only pairs of the detail
        // accounts are looked up later.
        Statement st = db.prepare("SELECT itembm, " + code +
                                  ", SUM(jfje), SUM(dfje) FROM account WHERE kjnf = ? AND kjyf "
                                  "BETWEEN 1 AND 12 AND itembm IN (SELECT itembm FROM iteminfo "
                                  "WHERE " +
                                  d.chartFlag + " = 1) GROUP BY itembm, " + code);
        st.bind(1, year);
        while (st.step()) movements[{st.text(0), st.text(1)}] = {st.money(2), st.money(3)};
    }
    const auto accounts = flaggedDetailAccounts(db, d);
    std::vector<AuxOpening> out;
    // The dictionary table has the same name as the code column. Blank codes are skipped, and a
    // pair whose code is not in the dictionary never reaches the output.
    Statement codes = db.prepare("SELECT DISTINCT " + code + " FROM " + code + " WHERE " + code +
                                 " <> '' ORDER BY " + code);
    while (codes.step()) {
        const std::string c = codes.text(0);
        for (const FlaggedAccount& a : accounts) {
            const PairKey key{a.code, c};
            const auto o = openings.find(key);
            const auto m = movements.find(key);
            const Money opening = o == openings.end() ? Money() : o->second;
            // A zero opening with lines is kept even when the result is zero, because only a
            // missing line total skips the pair.
            if (opening.isZero() && m == movements.end()) continue;
            Money balance = opening;
            if (m != movements.end()) {
                // Example: opening 100, debits 30, credits 50 gives a move of -20. A debit account
                // closes at 80, and a credit account closes at 120.
                const Money move = m->second.debit - m->second.credit;
                balance += a.direction == Direction::Debit ? move : -move;
            }
            out.push_back({c, a.code, balance});
        }
    }
    return out;
}

void writeNextYearFigures(Database& db, const ClosingBalances& balances) {
    // On conflict, columns not listed keep their values. The new yl5 is the new quantity plus the
    // old yl5 minus the old opening in yl3. For example, old yl3 "10", old yl5 14 and new quantity
    // 12 give 16.
    Statement st = db.prepare(
        "INSERT INTO accountcount(kjnf, itembm, ncye, wbncye, yl3, yl4, yl5) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(kjnf, itembm) DO UPDATE SET "
        "ncye = excluded.ncye, wbncye = excluded.wbncye, yl3 = excluded.yl3, yl4 = excluded.yl4, "
        "yl5 = excluded.yl5 + COALESCE(accountcount.yl5, 0) - "
        "COALESCE(CAST(accountcount.yl3 AS REAL), 0)");
    for (const ClosingBalance& b : balances.rows) {
        // The one prepared statement is reset and rebound for each row.
        st.reset();
        st.bindAll(balances.year + 1, b.code, b.balance, b.foreignBalance, quantityText(b.quantity),
                   b.quantityFlag, b.quantity);
        st.run();
    }
}

void writeNextYearAuxOpenings(Database& db, const AuxDimension& d, int nextYear,
                              const std::vector<AuxOpening>& openings) {
    // Deleting the year's rows first means pairs that no longer have an opening do not linger from
    // an earlier closing run.
    db.execute(std::string("DELETE FROM ") + d.openingTable + " WHERE kjnf = ?", nextYear);
    Statement st = db.prepare(std::string("INSERT INTO ") + d.openingTable + "(kjnf, " +
                              d.codeColumn + ", itembm, qcye) VALUES (?, ?, ?, ?)");
    for (const AuxOpening& o : openings) {
        st.reset();
        st.bindAll(nextYear, o.code, o.account, o.balance);
        st.run();
    }
}

}  // namespace chenglan
