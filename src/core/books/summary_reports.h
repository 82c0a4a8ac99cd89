#pragma once
// Two short reports: the account summary (the debits and credits of the
// voucher lines of a date range per level-1 account) and the trial balance
// of one month (posted figures of every account down to a level).

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/money.h"
#include "core/vouchers/voucher_query.h"  // MarkFilter

namespace chenglan {

class Database;
struct AccountSetInfo;

inline constexpr const char* kMsgMonthBeforeStart = "月份不能小于开帐日期";
inline constexpr const char* kMsgMonthAfterCurrent = "月份不能大于当前会计月份";
inline constexpr const char* kTrialBalanceTotal = "合计";
// The name of the total row: what its balance columns add up, since a crossed
// balance counts there with a minus sign where the balance table moves it.
inline constexpr const char* kTrialBalanceTotalNote = "一级科目合计(反向余额为负数)";

struct AccountSummaryRequest {
    std::string fromDate, toDate;      // YYYY-MM-DD, both inclusive
    int fromNumber = 0, toNumber = 0;  // 0: no bound
    MarkFilter reviewed = MarkFilter::All, posted = MarkFilter::All;
};
struct AccountSummaryRow {
    std::string code, name;  // the level-1 account
    Money debit, credit;
};
// Every line in the date range counts, whatever its year and month.
std::vector<AccountSummaryRow> accountSummary(Database& db, const AccountSummaryRequest& request);

struct TrialBalanceRow {
    int sequence = 0;  // hh: the account's running number in the scan
    std::string code, name;
    Money openingDebit, openingCredit;  // qcjf, qcdf: in the account's direction's column
    Money monthDebit, monthCredit;      // bqjf, bqdf
    Money closingDebit, closingCredit;  // qmjf, qmdf
    Money yearDebit, yearCredit;        // bnjf, bndf
};
struct TrialBalance {
    std::optional<std::string> refusal;
    std::vector<TrialBalanceRow> rows;  // accounts with a figure, then "合计"
};
// Balances keep the account's own sign, so a balance that crossed sides
// shows negative in the column of the account's direction; the total adds
// the level-1 accounts.
TrialBalance trialBalance(Database& db, const AccountSetInfo& info, int year, int month,
                          int maxLevel);

}  // namespace chenglan
