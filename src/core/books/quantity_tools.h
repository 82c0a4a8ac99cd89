#pragma once
// Two small tools beside the books: the T-account report of a month (every
// level-1 account with lines, debits left and credits right) and the list
// of quantity accounts of a year.

#include <string>
#include <vector>

#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;

struct TAccountEntry {
    int number = 0;  // the voucher number, shown as "(n)"
    Money amount;
};
struct TAccount {
    std::string code, name;  // a level-1 account
    std::vector<TAccountEntry> debits, credits;
    Money debitTotal, creditTotal;
};
struct TAccountReport {
    std::string title;               // set name + "丁字帐  会计期间:" + year + "-" + month
    std::vector<TAccount> accounts;  // the accounts with the most lines first
    Money debits, credits;
    std::string summary;  // "借：…  贷：…" and whether they agree
};
TAccountReport tAccountReport(Database& db, const std::string& setName, int year, int month,
                              bool includeUnposted);

struct QuantityAccountRow {
    std::string code, name;
    std::string directionWord;   // 借 or 贷
    double quantity = 0;         // yl5: on hand
    double openingQuantity = 0;  // yl3
    Money openingAmount;         // ncye
    double openingPrice = 0;     // ncye / yl3 to four decimals; 0 without a quantity
};
std::vector<QuantityAccountRow> quantityAccounts(Database& db, int year);

}  // namespace chenglan
