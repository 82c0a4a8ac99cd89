#pragma once
// The profit-and-loss carry-forward (结转损益): a generated voucher that
// carries the month-end balances of the profit-and-loss detail accounts to a
// profit account, either by the configured pairs or all of class 5 to the
// 本年利润 account. The voucher is handed back unsaved; the caller shows it
// or saves it through saveVoucher.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/shell/outcome.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan {

struct Settings;

inline constexpr const char* kCarrySource = "sys_jzsy";  // pzly of its lines
inline constexpr const char* kMsgCarryUnposted = "凭证没有全部登帐。   ";
inline constexpr const char* kMsgCarryDone = "结转凭证已生成过，如有必要删除后再结转。";
inline constexpr const char* kMsgCarryNoPair = "请选择要转的科目!";
inline constexpr const char* kMsgCarryNothing = "本月没有要结转的数据。    ";
inline constexpr const char* kMsgCarryNoProfitAccount =
    "没有找到本年利润科目(名称含\"本年利润\"或编码321、3131),无法结转。";
inline constexpr const char* kCarryAutoSummary = "结转本年利润";

enum class CarryMode { Pairs = 0, Automatic = 1 };  // Set/JzFlag

struct CarryOptions {
    CarryMode mode = CarryMode::Automatic;
    bool keepRed = false;                    // Set/JZSY 1: amounts stay on their side
    std::string pairSummary = "收支转结余";  // Set/szzjyZY
    std::vector<int> checkedPairs;           // pairs mode: the ids, in list order

    static CarryOptions fromSettings(const Settings& settings);
};

// One carried account's line: the side and amount that take its balance
// `balance` (in its own direction) away.
VoucherLine carryLine(const std::string& code, bool debitAccount, Money balance, bool keepRed);
// The target line of a group whose running profit is `profit`.
VoucherLine profitLine(const std::string& code, Money profit);

struct CarryResult {
    Outcome outcome;
    bool declined = false;              // the open-months question was answered No
    std::optional<VoucherDraft> draft;  // the voucher, not saved
};

// Builds the carry-forward voucher of the entry context's month: the checks
// in order, the groups, a draft dated the month's last day with the month's
// next number and every line marked sys_jzsy; logs "结转损益成功:Y-M".
CarryResult buildCarryForward(EntryContext& ctx, const CarryOptions& options, const Asker& ask);

}  // namespace chenglan
