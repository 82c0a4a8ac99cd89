#pragma once
// The wage-cost voucher: allocation lines (gz_ftxm) that each sum a formula
// over a department's wage rows of the month and carry the amount from a
// credit account to a debit account. The voucher is handed back unsaved,
// every line marked sys_jzgz; the caller shows it or saves it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/shell/outcome.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan {

class Database;

inline constexpr const char* kWageVoucherSource = "sys_jzgz";  // pzly of its lines
inline constexpr const char* kWageVoucherSummary = "结转工资费用";
inline constexpr const char* kMsgWageVoucherDone = "工资结转凭证已生成过，如有必要删除后再结转。";
inline constexpr const char* kMsgWageVoucherNothing = "没有要结转的数据，请检查分摊定义是否正确。";
inline constexpr const char* kMsgAskMerge = "是否需要合并相同的科目?  ";
inline constexpr const char* kLogWageVoucher = "进入制作工资凭证";

struct Allocation {
    int id = 0;
    std::string department;                   // bmbm: its rows and those of its sub-departments
    std::string formula;                      // over the names of the wage items in use
    std::string debitAccount, creditAccount;  // jfkm, dfkm
    Money amount;                             // je: the last computed amount
};

// In id order. Throws DbError.
std::vector<Allocation> listAllocations(Database& db);

// Replaces the allocation lines by `lines` in their order, ids 1, 2, 3 ...
// Every line is checked first (department, formula, accounts); a refusal
// names the line. One transaction.
Outcome saveAllocations(Database& db, const std::vector<Allocation>& lines,
                        const ErrorSink& onError = {});

struct WageVoucherResult {
    Outcome outcome;
    bool declined = false;                // a question answered No
    std::vector<Allocation> allocations;  // with the amounts computed
    std::optional<VoucherDraft> draft;    // not saved
};

// Builds the voucher of the entry context's month on `date`: refused when a
// sys_jzgz voucher exists in the month; the amounts are computed and stored;
// the merge question is asked; one credit and one debit line per allocation
// with an amount (merged by account when asked).
WageVoucherResult buildWageVoucher(EntryContext& ctx, std::chrono::year_month_day date,
                                   const Asker& ask);

}  // namespace chenglan
