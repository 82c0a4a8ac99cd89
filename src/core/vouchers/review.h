#pragma once
// Review (复核) of vouchers: one voucher from the voucher window or the
// command line, and the batch of a month's listed lines. Review marks every
// line of a voucher fhbz = 1 with the reviewer's name in fh. Reverse review of
// the month is a main-window command (core/shell/period_commands.h).

#include <optional>
#include <string>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;
struct AccountSetInfo;
struct Session;
struct VoucherDraft;

inline constexpr const char* kMsgReviewSaveFirst = "修改保存后再复核   ";
inline constexpr const char* kMsgReviewPosted = "该凭证已经登帐   ";
inline constexpr const char* kMsgReviewTwice = "该凭证已经复核过   ";
inline constexpr const char* kMsgReviewerIsMaker = "复核、制单不能是同一个人   ";
inline constexpr const char* kMsgBatchSkippedOwn = "制证、审核不能是同一个人！  ";
inline constexpr const char* kMsgMonthBeforeStart = "月份不能小于开帐日期";

// Who reviews, under which option.
struct ReviewContext {
    Database& db;
    std::string operatorName;
    bool sameReviewerAllowed = false;  // ztxx bz1: maker and reviewer may be one person
    ErrorSink onError;                 // the error log

    static ReviewContext fromSession(Database& db, const Session& session, ErrorSink onError = {});
};

enum class ReviewStatus { Reviewed, Nothing, Refused, Failed };
struct ReviewResult {
    ReviewStatus status = ReviewStatus::Nothing;
    Outcome outcome;
    bool reviewed() const { return status == ReviewStatus::Reviewed; }
};

// "复核(&F)" of the voucher window: nothing for an empty voucher, a refusal for
// unsaved changes, then as reviewStored. On success the draft shows the
// reviewer.
ReviewResult reviewDraft(ReviewContext& ctx, VoucherDraft& draft);

// One stored voucher, checked in this order: it exists, it is not posted, not
// reviewed, and (option bz1 off) not made by the reviewer.
ReviewResult reviewStored(ReviewContext& ctx, const VoucherKey& key);

struct BatchReviewResult {
    Outcome outcome;    // kMsgBatchSkippedOwn when lines were skipped
    long reviewed = 0;  // lines marked
    long skipped = 0;   // lines of the reviewer's own vouchers left alone
};
// "批量审核&L": every unposted, unreviewed line of the month, except (option
// bz1 off) the reviewer's own, in one transaction: on failure nothing is marked.
BatchReviewResult batchReview(ReviewContext& ctx, int year, int month);

// "选择月份": a month before the account set's start is refused.
std::optional<std::string> reviewMonthRefusal(const AccountSetInfo& info, int year, int month);

}  // namespace chenglan
