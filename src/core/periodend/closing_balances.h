#pragma once
// The balances month-end closing works on: every figures row of the year with
// its balance at the end of the month being closed, the checks of those
// balances, and (at year end) the quantity each account starts the next year
// with. Read from the posted figures (accountcount) and the chart only.

#include <optional>
#include <string>
#include <vector>

#include "core/books/year_figures.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;

struct ClosingBalance {
    std::string code;
    Direction direction = Direction::Credit;  // an account missing from the chart reads as credit
    int accountClass = 0;                     // iteminfo zl
    Money balance, foreignBalance;            // at the end of the month, in the account's direction
    Money monthDebit, monthCredit;            // jf<M>, df<M>
    int quantityFlag = 0;                     // accountcount yl4, copied to the new year
    double quantity = 0;                      // at the start of the next year (year end only)
    std::vector<std::size_t> children;        // rows on the next level below, in code order
};

struct ClosingBalances {
    int year = 0, month = 0;
    std::vector<ClosingBalance> rows;  // code order
};

// Reads the year's figures rows. With `quantities` (the December closing)
// each account's quantity for the next year is worked out: the opening
// quantity plus the year's posted quantities in and out (one grouped query
// for the year), and for a summary account the sum of its children's, each
// added when its direction is the parent's and subtracted otherwise.
ClosingBalances readClosingBalances(Database& db, const CodeStructure& codes, int year, int month,
                                    bool quantities);

inline constexpr const char* kMsgChildrenMismatch = "科目余额与下级科目余额汇总不符,相差";
inline constexpr const char* kMsgLevelOneUnbalanced = "余额不平,相差";

// The first failed check, as its message: a parent whose balance is not the
// sum of its children's, then the level-1 balance of assets against the rest.
std::optional<std::string> balanceCheckRefusal(const ClosingBalances& b,
                                               const CodeStructure& codes);

// Whether a profit-and-loss balance is left that the carry-forward should
// have taken: with jzFlag 1 a level-1 account of class 5, with jzFlag 0 an
// account listed as a source of a carry-forward pair (t_szzjy).
bool profitAndLossLeft(Database& db, const ClosingBalances& b, const CodeStructure& codes,
                       int jzFlag);

// The first level-1 profit-and-loss account (code beginning with "5") whose
// debit and credit totals of the month differ.
std::optional<std::string> unevenProfitAndLossAccount(const ClosingBalances& b,
                                                      const CodeStructure& codes);

}  // namespace chenglan
