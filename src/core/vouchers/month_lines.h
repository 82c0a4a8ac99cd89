#pragma once
// The unposted lines of one month as the review list and the posting dialog
// show them, and their result sets for printing and the spreadsheet.

#include <string>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/money.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;
class CodeStructure;

// The print source of the review list.
inline constexpr const char* kReviewListSource = "pzsh";

struct MonthLine {
    VoucherKey key;
    int line = 0;      // pzfl
    std::string date;  // YYYY-MM-DD
    std::string code;
    // The level-1 account's name, "/" and the account's own name (only the
    // own name for a level-1 account; empty for a code the chart lacks).
    std::string accountName;
    std::string summary;
    Money debit, credit;
    bool reviewed = false, posted = false;
    std::string maker;
    double debitQuantity = 0, creditQuantity = 0;
};

// Which unposted lines of the month to list.
struct MonthLineFilter {
    bool unreviewed = true;
    bool reviewed = true;
};

// The month's unposted lines passing the filter, ordered by voucher number
// and line.
std::vector<MonthLine> listMonthLines(Database& db, const CodeStructure& codes, int year, int month,
                                      MonthLineFilter filter);

// The name rule of the lists for one code, from a map of the chart's names.
std::string listedAccountName(const CodeStructure& codes, const std::string& code,
                              const std::string& ownName, const std::string& levelOneName);

// The review list as its print source's result set ("pzsh").
DataTable reviewListTable(const std::vector<MonthLine>& lines);
// The posting dialog's grid: the quantities beside their amounts.
DataTable postingListTable(const std::vector<MonthLine>& lines);

// Index of the first line of the voucher in the listing, -1 when absent.
int firstLineOf(const std::vector<MonthLine>& lines, const VoucherKey& key);

}  // namespace chenglan
