#pragma once
// Posting (登帐) of the current month and its reversal (反登帐).
//
// Posting adds each line's amounts to the month columns of `accountcount`
// for its account and every ancestor, moves the quantity balance (yl5) of
// the line's own account, and marks the lines posted. The lines are summed
// per account in memory and each touched row is written once; everything
// happens in one transaction, so a failure leaves the month as it was.
//
// Foreign amounts: a line keeps its foreign amount in wbjf whichever side it
// is on; it goes to wbjf<M> for a debit line (jfje not 0) and to wbdf<M>
// otherwise.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"
#include "core/shell/period_commands.h"

namespace chenglan {

class Database;
struct Session;

inline constexpr const char* kMsgPosted = "登帐成功    ";
inline constexpr const char* kMsgPostingFailed = "登帐失败";
inline constexpr const char* kMsgUnposted = "反登帐成功    ";
inline constexpr const char* kMsgUnpostingFailed = "登帐失败   ";
inline constexpr const char* kMsgNothingToUnpost = "没有找到要反登帐的凭证    ";
// Posting into a closed month is refused as reverse posting is.
inline constexpr const char* kMsgMonthClosedPosting = kMsgMonthClosedUnpost;
inline constexpr const char* kCaptionError = "错误信息";
inline constexpr const char* kCaptionInfo = "提示信息";
inline constexpr const char* kPostingListCaption = "以下是当前会计月份复核过未登帐的凭证：";

// "总账没有打开,因为" + (year - 1) + "年度没有进行结账!": the year has no
// accountcount row because the year before was never closed.
std::string noYearFiguresMessage(int year);

// Percent done, 0 to 100, for a progress bar or a terminal line.
using PostingProgress = std::function<void(int percent)>;

struct PostingContext {
    Database& db;
    std::string operatorName;
    int year = 0, month = 0;             // the session's accounting month
    bool postUnreviewedAllowed = false;  // ztxx bz5
    CodeStructure codes;
    ErrorSink onError;  // the error log

    static PostingContext fromSession(Database& db, const Session& session, ErrorSink onError = {});
};

enum class PostingStatus { Done, Nothing, Refused, Failed };
struct PostingResult {
    PostingStatus status = PostingStatus::Nothing;
    Outcome outcome;
    std::string caption;  // of the message box
    std::int64_t lines = 0;
    std::string detail;  // the error behind a failure, as logged
    bool done() const { return status == PostingStatus::Done; }
};

// "登帐&D": posts the month's reviewed unposted lines (all unposted lines when
// bz5 is set). Nothing to post is PostingStatus::Nothing without a text. A
// closed month and a year without accountcount rows are refused; any error,
// including a line whose account is not in the chart or a total beyond the
// amount range, fails the whole month with "登帐失败".
PostingResult postMonth(PostingContext& ctx, const PostingProgress& progress = {});

// "确定(&Y)" of "恢复登帐": takes every posted line of the month back, moves
// the quantities back and sets the month's columns of every accountcount row
// of the year to 0. Refused for a closed month.
PostingResult unpostMonth(PostingContext& ctx, const PostingProgress& progress = {});

}  // namespace chenglan
