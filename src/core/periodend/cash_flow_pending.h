#pragma once
// The overview of vouchers to split (现金流量拆分): the lines of the vouchers
// of a span of months that touch a cash-flow account, unsplit ones only
// unless asked otherwise, each voucher numbered in turn.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/money.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;
struct AccountSetInfo;

inline constexpr const char* kMsgSplitBeforeStart = "起始月份不能小于开帐日期";
inline constexpr const char* kMsgSplitMonths = "月份为1到12，起始月份不能大于终止月份。";

struct PendingConditions {
    int year = 0, firstMonth = 1, lastMonth = 1;
    bool includeSplit = false;  // 包括已拆分凭证
};

// A year or first month before the account set's start, or months outside
// 1..12 or out of order.
std::optional<std::string> pendingRefusal(const AccountSetInfo& info, const PendingConditions& c);

struct PendingLine {
    VoucherKey key;
    int line = 0;      // pzfl
    std::string date;  // rq, YYYY-MM-DD
    std::string account, summary;
    Money debit, credit;
    bool split = false;  // xjllcf
    int ordinal = 0;     // hh: 1, 2, 3 ... per voucher; odd ones are shaded
};

// The lines of the vouchers that have a line on a cash-flow account, in
// voucher and line order.
std::vector<PendingLine> pendingSplits(Database& db, const PendingConditions& c);

}  // namespace chenglan
