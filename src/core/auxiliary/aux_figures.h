#pragma once
// The opening and movement sums of the auxiliary ledgers for every (code,
// account) pair of one dimension and year, read with one grouped query over
// the voucher lines and one over the opening table, then rolled up in memory:
// a pair sums the rows whose account begins with the pair's account and whose
// code belongs to the pair's code (itself and its sub-codes; projects equal).

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/auxiliary/aux_ledger.h"
#include "core/auxiliary/code_list.h"

namespace chenglan {

struct PairFigures {
    Money opening;  // Q: the year's opening from the opening table
    // Movements by month (index 1..12); `lines` counts the lines found.
    std::array<Money, 13> debit{}, credit{};
    std::array<int, 13> lines{};

    bool anyLine(int firstMonth, int lastMonth) const;
    Money debitOf(int firstMonth, int lastMonth) const;
    Money creditOf(int firstMonth, int lastMonth) const;
};

// The codes and accounts a query covers, in code order.
struct AuxPairs {
    std::vector<AuxCode> codes;
    std::vector<FlaggedAccount> accounts;
};

// The dictionary codes and flagged accounts of the query, each limited to the
// query's code or account when it names one. Throws DbError.
AuxPairs auxPairsOf(Database& db, const AuxLedgerQuery& query);

class Statement;

// jzbz >= this: posted lines only, or every saved line (包括未记帐).
inline int auxPostedFloor(const AuxLedgerQuery& query) {
    return query.includeUnposted ? 0 : 1;
}

// " AND ..." limiting the code column and itembm to the query's code (with
// its sub-codes; projects equal) and account (with its sub-accounts), as
// parameters ?3 to ?6 that bindAuxLimits fills; always the same parameters,
// so that the numbering of a statement does not depend on the query.
std::string auxLimitSql(const DimensionInfo& info, const AuxLedgerQuery& query);
void bindAuxLimits(Statement& st, const AuxLedgerQuery& query);

// The year's lines of the dimension grouped by code, account and month (?1
// year, ?2 posted floor, ?7 last month), and the lines themselves in ledger
// order (?7 and ?8 first and last month). Both read the partial index on the
// code column: `column <> ''` is its condition, and the months are written
// +kjyf so that the voucher index, which would read every line of the year,
// does not look cheaper to the planner.
std::string auxMovementSql(const DimensionInfo& info, const AuxLedgerQuery& query);
std::string auxLineSql(const DimensionInfo& info, const AuxLedgerQuery& query);

class AuxFigures {
  public:
    // Reads the opening table and the lines of months 1..query.lastMonth.
    // Throws DbError.
    AuxFigures(Database& db, const AuxLedgerQuery& query, const AuxPairs& pairs);

    // The pair's figures; all zero when nothing matched.
    const PairFigures& of(std::size_t codeIndex, std::size_t accountIndex) const;

    // Whether a pair shows at all: a non-zero opening or a line in months
    // 1..lastMonth.
    bool shows(std::size_t codeIndex, std::size_t accountIndex, int lastMonth) const;

    // The balance before `month` in the account's own direction: the opening
    // moved by the months before.
    Money balanceBefore(std::size_t codeIndex, std::size_t accountIndex, int month,
                        bool debitSide) const;

    // Every (code, account) index pair a line of `code` on `account` counts
    // for: the pair's code is the line's code or one of its ancestors
    // (projects: equal), the pair's account the line's account or an ancestor.
    void forEachPair(std::string_view code, std::string_view account,
                     const std::function<void(std::size_t, std::size_t)>& visit) const;

  private:
    PairFigures& at(std::size_t codeIndex, std::size_t accountIndex);

    const DimensionInfo& info_;
    std::size_t accountCount_;
    std::unordered_map<std::string, std::size_t> codeIndex_, accountIndex_;
    std::unordered_map<std::size_t, PairFigures> figures_;
};

// A balance moved by a debit and a credit in the account's own direction.
inline Money moved(Money balance, Money debit, Money credit, bool debitSide) {
    return debitSide ? balance + debit - credit : balance - debit + credit;
}

// 借 or 贷 by the account's side; 平 for a zero balance.
std::string sideWord(Money balance, bool debitSide);

}  // namespace chenglan
