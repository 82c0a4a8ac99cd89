#pragma once
// Commands of the main window that work on the current period directly:
// reverse review of the month, and the checks that come before voucher entry,
// reverse posting and reverse closing.

#include <optional>
#include <string>
#include <utility>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgAskReverseReview = "确认进行反复核吗？  ";
inline constexpr const char* kMsgNothingToUnreview = "如果凭证已登帐，请先进行反登帐操作！";
inline constexpr const char* kMsgReverseReviewDone = "反复核完成！   ";
inline constexpr const char* kMsgReverseReviewFailed = "反复核失败！     ";
inline constexpr const char* kMsgMonthClosedNoEntry = "此期间已经月结,无法录入凭证!";
inline constexpr const char* kMsgMonthClosedUnpost = "此月份已经月结,请先反月结后在做此处理!";
inline constexpr const char* kMsgNoCashFlowOpening = "年初起用的帐套不用设置初值  ";

// Takes the review mark off every reviewed, unposted line of the session's
// month after asking. A refusal or a No answer changes nothing.
Outcome reverseReview(Database& db, const Session& session, const Asker& ask,
                      const ErrorSink& onError = {});

// nullopt when voucher entry may open for the session's month.
std::optional<std::string> voucherEntryRefusal(Database& db, const Session& session);
// nullopt when reverse posting may open for the session's month.
std::optional<std::string> reversePostingRefusal(Database& db, const Session& session);
// nullopt when the cash-flow opening may be set (not for a set started in January).
std::optional<std::string> cashFlowOpeningRefusal(const Session& session);

// The month reverse closing reopens: the one before the current month.
std::pair<int, int> monthToReopen(int currentYear, int currentMonth);

}  // namespace chenglan
