#pragma once
// What every book's conditions dialog checks, and the account list of a
// code range.

#include <optional>
#include <string>
#include <vector>

namespace chenglan {

class Database;
struct AccountSetInfo;

inline constexpr const char* kMsgBeforeStart = "起始月份不能小于开帐日期";
inline constexpr const char* kMsgFirstAfterCurrent = "起始月份不能大于当前会计月份";
inline constexpr const char* kMsgLastAfterCurrent = "终止月份不能大于当前会计月份";
inline constexpr const char* kMsgChooseRange = "请选择科目范围    ";
inline constexpr const char* kMsgRangeOrder = "选择科目范围应按从小到大的次序";
inline constexpr const char* kMsgChooseAccount = "请选择科目    ";

struct BookPeriod {
    int year = 0, firstMonth = 1, lastMonth = 1;
};

// Checks a period against the account set: not before its start; the first
// month (or, with `compareLast`, the last month) not after the current
// accounting month. Also refuses months outside 1..12 or a first month
// after the last.
std::optional<std::string> periodRefusal(const AccountSetInfo& info, const BookPeriod& p,
                                         bool compareLast = false);

// An account range's refusal: both ends empty, or from after to.
std::optional<std::string> rangeRefusal(const std::string& from, const std::string& to);

// The smallest text above every code that starts with `code`: the codes of
// a subtree are those >= code and < this, a range the index serves.
std::string pastCodePrefix(std::string code);

struct RangeAccount {
    std::string code, name;
    int level = 0;
    std::int64_t id = 0, parent = -1;
};
// The accounts of a range in code order. `wholeCodes` compares whole codes;
// otherwise each end compares the code's prefix of that end's length, so
// that every account below the to-account is included. Either end may be
// empty.
std::vector<RangeAccount> accountsInRange(Database& db, const std::string& from,
                                          const std::string& to, bool wholeCodes);

}  // namespace chenglan
