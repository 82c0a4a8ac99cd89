#pragma once
// The account balance table: per account of a range its opening balance,
// the period's and the year's debits and credits, and its closing balance,
// each balance on the side where it actually lies. Summary accounts show the
// sums of their sub-accounts' columns; a grand total closes the table.

#include <optional>
#include <string>
#include <vector>

#include "core/books/book_conditions.h"
#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;
struct AccountSetInfo;

inline constexpr const char* kBalanceTotalLabel = "    合   计";

struct BalanceRecord {
    std::string code, name;
    int level = 0;
    int depth = 0;    // in the table's tree: 0 at the top
    int parent = -1;  // index of the parent record in the table, -1 at the top
    bool hasChildren = false;
    Money openingDebit, openingCredit;
    Money periodDebit, periodCredit;
    Money yearDebit, yearCredit;
    Money closingDebit, closingCredit;
};

struct BalanceTableRequest {
    BookPeriod period;
    std::string from, to;
    bool postedOnly = true;
    bool skipIdle = false;  // 无发生不显示
};

struct BalanceTable {
    std::optional<std::string> refusal;
    std::vector<BalanceRecord> rows;  // tree order: each parent before its children
    BalanceRecord total;              // "    合   计": the sums of the top-level rows
};

// A balance B signed in the account's direction, as (debit, credit) columns.
std::pair<Money, Money> splitBalance(bool debitDirection, Money balance);

BalanceTable buildBalanceTable(Database& db, const AccountSetInfo& info,
                               const BalanceTableRequest& request);

}  // namespace chenglan
