#pragma once
// The depreciation voucher of the month: one debit line per expense account
// (and department, where the account keeps them) with the month's
// depreciation, and one credit line on the accumulated-depreciation account.
// The voucher is handed back unsaved; the caller shows or saves it.

#include <optional>
#include <string>

#include "core/shell/outcome.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan {

class Database;

inline constexpr const char* kDepreciationSource = "sys_jzzj";  // pzly of its lines
inline constexpr const char* kMsgVoucherNoRun = "本月还没有折旧。   ";
inline constexpr const char* kMsgVoucherDone = "本月折旧凭证已生成过，如有必要删除后再做。";
inline constexpr const char* kMsgVoucherNoCreditAccount =
    "没有累计折旧的明细科目，请先在科目代码中建立名为“累计折旧”（或设累计折旧标志）的明细科目，"
    "如1602累计折旧。";
inline constexpr const char* kLogVoucherEntry = "进入制作折旧凭证";
inline constexpr const char* kCreditSummary = "折旧费用";
inline constexpr const char* kDebitSummary = "计提折旧费用";

// The saved depreciation voucher of the period, if any.
std::optional<VoucherKey> savedDepreciationVoucher(Database& db, int period);

// The credit account: the detail account with the greatest code among those
// flagged as accumulated depreciation (iteminfo.ljzj) or named 累计折旧, and
// the detail accounts below them. Voucher saving takes detail accounts only.
std::optional<std::string> depreciationCreditAccount(Database& db);

struct DepreciationVoucherResult {
    Outcome outcome;
    std::optional<VoucherKey> existing;  // the voucher already made, to open instead
    std::optional<VoucherDraft> draft;   // the new voucher; none when every amount is 0
};
// The refusals in order ("本月还没有折旧。   ", the voucher already saved, no
// credit account), then the draft dated the month's last day with the
// month's next number.
DepreciationVoucherResult buildDepreciationVoucher(EntryContext& ctx);

}  // namespace chenglan
