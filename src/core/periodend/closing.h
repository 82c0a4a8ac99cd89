#pragma once
// Month-end closing (月末结帐) of the session's period and reverse closing
// (反结帐) of the period before it.
//
// Closing checks the month (vouchers present, earlier periods closed, all
// lines posted, voucher numbers without gaps, parent balances equal to their
// children's, level-1 balances even, profit and loss carried forward), then
// in ONE transaction moves the account set's period (ztxx) on and writes the
// period marks; December also writes the next year's openings there. Reverse
// closing sets the period back the same way and, from January, removes the
// new year's openings. Nothing is reported done before the commit.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;
struct Session;
struct Settings;

inline constexpr const char* kMsgAlreadyClosed = "此月份已经月结!";
inline constexpr const char* kAskEmptyMonth = "此月没有凭证录入,是否做空月结?";
inline constexpr const char* kMsgNotAllPosted = "本月凭证没有全部登帐。    ";
inline constexpr const char* kAskProfitAndLossLeft = "发现本月还有损益科目没有结转，是否继续？";
inline constexpr const char* kMsgMonthClosed = "月结成功！   ";
inline constexpr const char* kMsgYearClosed = "年结成功！    ";
inline constexpr const char* kMsgYearCloseFailed = "年结失败！    ";
inline constexpr const char* kMsgClosingError = "月结出现异常!\r";
inline constexpr const char* kClosingErrorTag = "Tymjz.BitBtn2Click--";

inline constexpr const char* kMsgReopenNotClosed = "此期间还未做月结,无法反结账!";
inline constexpr const char* kMsgReopenBeforeStart = "不能恢复到开帐前的期间。    ";
inline constexpr const char* kMsgReopenedYear = "反结帐成功！    ";
inline constexpr const char* kMsgReopenedMonth = "反结帐成功！   ";
// Closing or reopening from a session in another month than the set's.
std::string notCurrentPeriodMessage(int currentYear, int currentMonth, int year, int month);
inline constexpr const char* kMsgReopenFailed = "反结帐失败！    ";
inline constexpr const char* kReopenErrorTag = "Tfymjz.BitBtn2Click--";

// "此月份之前还有未结账期间!\r未结账月份:" ... "是否继续进行月结操作?"
std::string earlierOpenQuestion(const std::string& year, const std::string& month);
// "第" + number + "号凭证后出现断号。    "
std::string numberGapMessage(int lastBeforeGap);
// "损益科目" + code + "借贷不平,请重新修改凭证!"
std::string unevenProfitAndLossMessage(const std::string& code);
// "请使用反登帐恢复期间:" + year-month + "的凭证登帐前状态。"
std::string unpostFirstMessage(int year, int month);

struct ClosingContext {
    Database& db;
    std::string setCode;  // the account set's code: decides the profit-and-loss totals check
    std::string operatorName;
    int year = 0, month = 0;            // the session's period
    int startYear = 0, startMonth = 0;  // the account set's first period
    CodeStructure codes;
    int jzFlag = 1;  // Config.ini Set/JzFlag: how profit and loss is carried forward
    ErrorSink onError;

    static ClosingContext fromSession(Database& db, const Session& session,
                                      const Settings& settings, ErrorSink onError = {});
};

enum class ClosingStatus { Done, Refused, Cancelled, Failed };

struct ClosingResult {
    ClosingStatus status = ClosingStatus::Refused;
    Outcome outcome;           // the message to show (empty when the user said No)
    bool closeDialog = false;  // the dialog closes after the message
    bool yearEnd = false;
    // Done: the account set's period now; the session takes it over.
    int newYear = 0, newMonth = 0;
    // Done reverse closing: the operator logs in again and picks the period.
    bool loginAgain = false;

    bool done() const { return status == ClosingStatus::Done; }
};

// "确定(&Y)" of "月末结帐": closes the context's period. Questions go through `ask`.
ClosingResult closeMonth(ClosingContext& ctx, const Asker& ask);

// "确定" of "反结帐": reopens the period before the context's period.
ClosingResult reopenMonth(ClosingContext& ctx);

// One period of the closing dialogs' list.
struct PeriodRow {
    int year = 0, month = 0;
    bool closed = false;
    std::string text() const;    // "2026-03"
    std::string status() const;  // "已结账" / "未结账"
};
// Every period mark, newest first.
std::vector<PeriodRow> listPeriods(Database& db);

}  // namespace chenglan
