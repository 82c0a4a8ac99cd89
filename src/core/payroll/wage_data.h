#pragma once
// The monthly wage rows (gz_data): one per employee and month with the
// employee's department and the amounts je1..je90, one column per item.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/payroll/wage_items.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgBeforeStart = "不能小于开帐日期";
inline constexpr const char* kMsgAskCopyPrevious = "是否复制上月工资？   ";
inline constexpr const char* kMsgAskRecalculate = "确实要重新计算吗?   ";
inline constexpr const char* kMsgAskDeleteRow = "确实要删除吗?   ";
inline constexpr const char* kLogRecalculated = "工资公式重新计算";
inline constexpr const char* kMsgComputedItem = "该项目由公式计算,不能录入。";

struct WageMonth {
    int year = 0, month = 0;
    int number() const { return year * 12 + month; }
    WageMonth previous() const {
        return month == 1 ? WageMonth{year - 1, 12} : WageMonth{year, month - 1};
    }
};

struct WageRow {
    std::string number;                           // ygbh
    std::string name;                             // the employee's name
    std::string department;                       // bmbm of the row
    std::string departmentName;                   // bmmc
    std::array<Money, kLastField + 1> amounts{};  // by field id; [0] unused
};

// Refuses a month outside 1..12, before the account set's first period or
// after December of the year after the current one. Every operation on a
// month's wages checks it first.
Outcome checkWageMonth(Database& db, WageMonth month);

bool monthHasWageRows(Database& db, WageMonth month);
// The month's rows by number; a non-empty prefix keeps the rows whose
// department begins with it (a parent department shows its sub-departments).
std::vector<WageRow> loadWageRows(Database& db, WageMonth month,
                                  const std::string& departmentPrefix = {},
                                  bool byDepartment = false);

// Copies every row of the previous month into an empty month, amounts and
// all, in one transaction.
Outcome copyPreviousMonth(Database& db, WageMonth month, const ErrorSink& onError = {});

// Sets one hand-entered amount of an employee's row (created for an employed
// employee without one). Items with a formula and the totals are refused.
Outcome setWageAmount(Database& db, WageMonth month, const std::string& number,
                      const std::string& itemName, Money amount, const ErrorSink& onError = {});

Outcome deleteWageRow(Database& db, WageMonth month, const std::string& number, const Asker& ask,
                      const ErrorSink& onError = {});

// The recalculation, in one transaction: in the current month and later ones
// the staff are brought in line first (leavers' rows go, rows take the
// employee's department, employed staff without a row get one); then the
// addition formulas, gross pay, the deduction formulas, total deductions and
// net pay, every value rounded to cents when stored. A formula that cannot be
// evaluated for a row (a zero divisor, an item not in use) stops everything
// with the item, the employee and the reason; nothing is kept.
struct RecalcResult {
    Outcome outcome;
    int rows = 0;
};
RecalcResult recalculateMonth(Database& db, WageMonth month, WageMonth current,
                              const std::string& operatorName, const ErrorSink& onError = {});

}  // namespace chenglan
