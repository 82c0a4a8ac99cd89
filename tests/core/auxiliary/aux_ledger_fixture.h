/*
 * Opens a temporary account set for 2026 with December as its current month, so any month of the
 * year can be queried. Its helpers write chart accounts, dictionary codes, opening balances and
 * voucher lines for one auxiliary dimension straight into the tables. Table and column names come
 * from dimensionInfo, so one helper serves every dimension. Tests write their figures first, then
 * build an AuxLedgerQuery through query().
 */
#pragma once
// An account set whose auxiliary codes, openings and voucher lines the test
// writes straight into the tables, so that the ledgers are checked against
// figures worked out by hand.

#include <gtest/gtest.h>

#include <string>

#include "core/auxiliary/aux_ledger.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {

class AuxLedgerTest : public TempHomeWithSet {
  protected:
    static constexpr int kYear = 2026;

    void SetUp() override {
        TempHomeWithSet::SetUp();
        // kjyf = 12 makes December the current month; a general ledger query ending after it would
        // be refused.
        db().execute("UPDATE ztxx SET kjnf = ?, kjyf = 12", kYear);
    }

    // An account (debit side unless told) with the dimension's flag set; a
    // new one joins the chart's tree below its parent.
    void account(const std::string& code, const std::string& name, Dimension d,
                 bool debitSide = true) {
        const CodeStructure codes = CodeStructure::read(db());
        // INSERT OR IGNORE keeps an existing code, which then only gets its side and flag from the
        // update below. A new one takes the next id and its level from the code structure, plus
        // the parent's id and zl, or −1 and 1 when the parent is not in the chart.
        db().execute(
            "INSERT OR IGNORE INTO iteminfo (itembm, itemmc, jhd, kmjc, zl, id, parent) SELECT ?1, "
            "?2, ?3, ?4, COALESCE((SELECT zl FROM iteminfo WHERE itembm = ?5), 1), (SELECT "
            "max(id) + 1 FROM iteminfo), COALESCE((SELECT id FROM iteminfo WHERE itembm = ?5), -1)",
            code, name, debitSide ? 1 : 0, codes.levelOf(code), codes.parentOf(code));
        db().execute("UPDATE iteminfo SET jhd = ?, " + std::string(dimensionInfo(d).chartFlag) +
                         " = 1 WHERE itembm = ?",
                     debitSide ? 1 : 0, code);
    }
    // A dictionary code; tree dictionaries number their nodes by position.
    void code(Dimension d, const std::string& c, const std::string& name) {
        const DimensionInfo& info = dimensionInfo(d);
        const std::string table(info.table), nameColumn(info.nameColumn);
        // Tree nodes get ids 1, 2, 3 ... in the order written, all with parent −1; the code column
        // bears the table's name.
        if (info.tree)
            db().execute("INSERT INTO " + table + " (" + table + ", " + nameColumn +
                             ", id, parent) VALUES (?, ?, ?, -1)",
                         c, name, ++nodes_);
        else
            db().execute(
                "INSERT INTO " + table + " (" + table + ", " + nameColumn + ") VALUES (?, ?)", c,
                name);
    }
    void opening(Dimension d, const std::string& c, const std::string& account,
                 std::int64_t cents) {
        const DimensionInfo& info = dimensionInfo(d);
        // The opening is in cents, so 100000 reads 1000.00.
        db().execute("INSERT INTO " + std::string(info.openingTable) + " (kjnf, " +
                         std::string(info.table) + ", itembm, qcye) VALUES (?, ?, ?, ?)",
                     kYear, c, account, cents);
    }
    struct Line {
        int month = 1, day = 1, number = 1;
        std::string account;
        std::int64_t debit = 0, credit = 0;  // cents
        std::string code;
        bool posted = true;
    };
    void put(Dimension d, const Line& l) {
        // Eleven chars hold YYYY-MM-DD and its terminator.
        char date[11];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", kYear, l.month, l.day);
        // Each line gets the next lines_ value in pzfl, and 凭证 with its voucher number as summary;
        // jzbz holds the posted flag.
        db().execute(
            "INSERT INTO account (kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, jzbz, "
            "fhbz, pzzy, " +
                std::string(dimensionInfo(d).table) +
                ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
            kYear, l.month, std::string(date), l.number, ++lines_, l.account, l.debit, l.credit,
            l.posted ? 1 : 0, "凭证" + std::to_string(l.number), l.code);
    }

    // The query covers the whole dimension; code and account stay unset unless the test sets them.
    AuxLedgerQuery query(Dimension d, int first, int last) {
        AuxLedgerQuery q;
        q.dimension = d;
        q.year = kYear;
        q.firstMonth = first;
        q.lastMonth = last;
        return q;
    }

  private:
    int nodes_ = 0, lines_ = 0;
};

}  // namespace chenglan::testing
