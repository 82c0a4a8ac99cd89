#pragma once
// The carry-forward pairs (t_szzjy): a profit-and-loss source account whose
// detail accounts are carried, and the detail account they are carried to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/books/year_figures.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgPickDetailTarget = "请选择明细科目!";
inline constexpr const char* kMsgPairDeleteFailed = "删除失败!";
inline constexpr const char* kMsgPairsUnreadable = "初始化失败,请重新启动软件!";
inline constexpr int kProfitAndLossClass = 5;  // zl of 损益 accounts

struct CarryPair {
    int id = 0;
    std::string sourceCode, sourceName;  // yKmBm, yKmMc
    std::string targetCode, targetName;  // mKmbm, mKmmc
};

// The pairs in id order. Throws DbError.
std::vector<CarryPair> listCarryPairs(Database& db);

// One account of the chart as the carry-forward needs it.
struct CarryAccount {
    std::string code, name;
    Direction direction = Direction::Debit;
    int accountClass = 0;  // zl
    bool leaf = true;
};

// The chart in code order. Throws DbError.
class CarryChart {
  public:
    static CarryChart load(Database& db);
    const CarryAccount* find(std::string_view code) const;
    // The detail accounts whose code begins with `code` (itself included), in
    // code order: a prefix test over the chart, never a pattern.
    std::vector<const CarryAccount*> leavesUnder(std::string_view code) const;
    const std::vector<CarryAccount>& accounts() const { return accounts_; }

  private:
    std::vector<CarryAccount> accounts_;  // by code
};

struct AddPairResult {
    Outcome outcome;
    std::optional<int> id;  // the new pair's number
};
// Stores a pair with the next number (the largest plus 10). Refused: a
// source or target not in the chart, a source that is no profit-and-loss
// account, a target with sub-accounts, a target
// inside the source, and a source that overlaps the source of a stored pair
// (one code begins with the other), which would carry an account twice.
AddPairResult addCarryPair(Database& db, std::string_view sourceCode, std::string_view targetCode);

// Removes the pair; "删除失败!" when it cannot (also for a number not stored).
Outcome deleteCarryPair(Database& db, int id);

}  // namespace chenglan
