#pragma once
// Renumbering the vouchers of a month ("重排凭证号"): the gaps that deleted
// vouchers left are closed by numbering the vouchers 1, 2, 3 ... in the order
// of their old numbers. Lines keep their review and posting marks; the
// vouchers' cash-flow split rows move with them.

#include <string>
#include <string_view>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kRenumberExplain1 = "凭证号重排的功能只对当月凭证处理，如发现";
inline constexpr const char* kRenumberExplain2 =
    "凭证断号的情况，自动将断点后凭证的凭证号向前顺延。";
inline constexpr const char* kMsgNoNumberGap = "没有发现本月凭证出现断号的现象，不能重排凭证号。";
inline constexpr const char* kMsgRenumbered = "重排凭证号完成。";
inline constexpr const char* kMsgRenumberFailed = "重排凭证号失败!";
inline constexpr const char* kLogRenumberOpened = "重排凭证号";

// The question at the first gap: k vouchers are numbered 1..k, the next is not k + 1.
std::string renumberQuestion(int numberedBefore);

// Renumbers the vouchers of year-month after asking at the first gap (a No
// is a failure without message). No gap (an empty month too) is a failure
// with "没有发现本月凭证出现断号的现象，不能重排凭证号。". All lines are written in one
// transaction; success logs "重排凭证编号," + year + "-" + month. A database
// error rolls back, goes to the error log as "Tcppzh.cp_pzh--" and answers
// "重排凭证号失败!".
Outcome renumberVouchers(Database& db, int year, int month, std::string_view operatorName,
                         const Asker& ask, const ErrorSink& onError = {});

}  // namespace chenglan
