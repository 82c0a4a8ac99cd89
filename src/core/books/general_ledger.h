#pragma once
// The general ledger: for each account of a code range up to a level, its
// opening balance and, for every month of the period, the posted month
// totals, the year-to-date totals and the balance. Read from the account
// figures alone, so it shows posted vouchers only.

#include <optional>
#include <string>
#include <vector>

#include "core/books/account_book.h"
#include "core/books/book_conditions.h"

namespace chenglan {

class Database;
struct AccountSetInfo;

inline constexpr const char* kMsgNoAccountFigures = "没找到相应的科目数据!";

struct GeneralLedgerRequest {
    BookPeriod period;
    std::string from, to;  // either may be empty, not both
    int maxLevel = 6;
    bool skipIdle = false;  // 无发生不显示
};

struct GeneralLedgerRow {
    BookRowKind kind = BookRowKind::Opening;
    int sequence = 0;        // hh: the account's place in this ledger, from 0
    std::string code, name;  // itembm, kmmc: opening row only
    std::string account;     // yl3: the account on every row
    std::string monthText;   // yf
    std::string summary;     // pzzy
    Money debit, credit, balance;
    std::string word;  // jhdmc
};

struct GeneralLedger {
    std::optional<std::string> refusal;
    std::vector<GeneralLedgerRow> rows;
};

// The range includes every account below the to-account.
GeneralLedger buildGeneralLedger(Database& db, const AccountSetInfo& info,
                                 const GeneralLedgerRequest& request);

}  // namespace chenglan
