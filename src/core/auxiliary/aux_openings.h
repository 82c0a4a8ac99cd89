#pragma once
// The split of an account's year-opening balance by the codes of one
// auxiliary dimension (windows "部门期初", "项目期初", "往来单位期初",
// "统计期初"; tables bmqc, xmqc, khqc, tjqc). Its sum becomes the account's
// year opening in the opening-balance window.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/auxiliary/dimension.h"
#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgAuxCodeNotOffered = "编码不存在或不是末级编码!";
inline constexpr const char* kMsgAuxAmountDecimals = "期初余额最多两位小数。";
inline constexpr const char* kMsgAuxAmountInvalid = "期初余额不是有效的金额。";

// "该科目不核算部门!" and so on.
std::string auxNotCarriedMessage(Dimension dimension);

struct AuxOpeningRow {
    std::string code, name;
    Money balance;        // on the account's own side
    bool offered = true;  // false: stored for a code no longer offered (now a parent, or gone)
};

struct AuxOpeningSplit {
    Dimension dimension = Dimension::Department;
    std::string account;
    std::string accountName;  // code, two blanks and the names from the top level down
    int year = 0;
    std::vector<AuxOpeningRow> rows;  // in code order
    // Why the account cannot be split by the dimension; rows are then empty.
    std::optional<std::string> refusal;

    // What the account's year opening becomes: every row with a balance.
    Money total() const;
    AuxOpeningRow* find(std::string_view code);
    // The balance of a listed code; any other code is refused.
    Outcome setBalance(std::string_view code, Money balance);
};

// Why `account` cannot carry a split by the dimension: unknown, a summary
// account, or not flagged for the dimension; nullopt when it can.
std::optional<std::string> auxOpeningRefusal(Database& db, Dimension dimension,
                                             std::string_view account);

// The stored rows of the account and year, and a row with 0 for every code
// offered without one: the leaf codes of the tree dictionaries, every
// project. Stored rows of codes no longer offered stay listed: they still
// count in the opening. Throws DbError.
AuxOpeningSplit loadAuxOpening(Database& db, Dimension dimension, std::string_view account,
                               int year, const ErrorSink& onError = {});

// A balance as typed: thousands separators allowed, empty = 0, never rounded.
Outcome readAuxAmount(std::string_view text, Money& amount);

// "确定&Y": stores the rows with a balance and removes every other row of the
// account and year, all in one transaction. Refused while the year's
// openings cannot be edited and for a total beyond the openings' range.
// `info` gives the editing rights of the year, as in the opening-balance
// window. Throws DbError.
Outcome saveAuxOpening(Database& db, const AccountSetInfo& info, const AuxOpeningSplit& split);

// As saveAuxOpening, and the total becomes the account's year opening, rolled
// up to its ancestors as a typed opening is, in the same transaction.
Outcome saveAuxOpeningWithAccount(Database& db, const AccountSetInfo& info,
                                  const AuxOpeningSplit& split, const ErrorSink& onError = {});

}  // namespace chenglan
