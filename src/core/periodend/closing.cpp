/*
 * Closes the current accounting month or year and reopens the previous one. closeMonth runs
 * checkAndClose, whose checks and questions come in a fixed order. Then closeOneMonth or closeYear
 * writes the new current period, month statuses and statistics in one transaction. reopenMonth
 * undoes the last close and drops year-keyed figures when stepping back from January. Each path
 * returns a ClosingResult whose status, outcome and flags tell the dialog what to show, whether to
 * close and whether to log in again; the operation log is written only after a commit.
 */
#include "core/periodend/closing.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/ledgerdb/planner_statistics.h"
#include "core/periodend/closing_balances.h"
#include "core/periodend/year_end_openings.h"
#include "core/shell/account_set_info.h"
#include "core/shell/operation_log.h"
#include "core/shell/period_commands.h"
#include "core/shell/settings.h"

namespace chenglan {
namespace {

// closeDialog marks refusals after which the dialog should not stay open.
ClosingResult refused(std::string message, bool closeDialog = false) {
    ClosingResult r;
    r.status = ClosingStatus::Refused;
    r.outcome = Outcome::failure(std::move(message));
    r.closeDialog = closeDialog;
    return r;
}

ClosingResult cancelled() {
    ClosingResult r;
    r.status = ClosingStatus::Cancelled;
    // An empty failure message marks a No answer, which needs nothing shown.
    r.outcome = Outcome::failure({});
    return r;
}

ClosingResult failed(ClosingContext& ctx, const char* tag, const std::string& error,
                     std::string message) {
    // The tagged error goes to the sink, while the user sees only message.
    report(ctx.onError, tag + error);
    ClosingResult r;
    r.status = ClosingStatus::Failed;
    r.outcome = Outcome::failure(std::move(message));
    return r;
}

std::string errorText(const std::exception& e) {
    // Database errors give the engine's own text; other exceptions give what().
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->engineMessage();
    return e.what();
}

bool hasLines(Database& db, int year, int month) {
    return db.queryInt("SELECT 1 FROM account WHERE kjnf = ? AND kjyf = ? LIMIT 1", year, month)
        .has_value();
}

// The oldest open period before the one being closed, as stored.
std::optional<std::pair<std::string, std::string>> earlierOpenPeriod(Database& db, int year,
                                                                     int month) {
    // Only open rows count (yl5 = 0; listPeriods reads yl5 = 1 as closed). yl1 and yl2 are cast
    // because they are compared as numbers with the bound year and month.
    Statement st = db.prepare(
        "SELECT yl1, yl2 FROM ylTable WHERE yl7 = 1 AND yl5 = 0 AND ((CAST(yl1 AS INTEGER) = ? "
        "AND CAST(yl2 AS INTEGER) < ?) OR CAST(yl1 AS INTEGER) < ?) ORDER BY idCode LIMIT 1");
    st.bindAll(year, month, year);
    if (!st.step()) return std::nullopt;
    return std::pair{st.text(0), st.text(1)};
}

// The last voucher number before the first gap in the month's numbers.
std::optional<int> numberGap(Database& db, int year, int month) {
    Statement st =
        db.prepare("SELECT DISTINCT pzbh FROM account WHERE kjnf = ? AND kjyf = ? ORDER BY pzbh");
    st.bindAll(year, month);
    std::int64_t expected = 1;
    while (st.step()) {
        // Numbers must run 1, 2, 3 and so on: 1, 2, 4 returns 2, and a month whose first number is
        // 3 returns 0.
        if (st.int64(0) != expected) return static_cast<int>(expected - 1);
        ++expected;
    }
    return std::nullopt;
}

bool setCodeChecksProfitAndLoss(const std::string& code) {
    return code.starts_with("T") || code.starts_with("X");
}

ClosingResult closeOneMonth(ClosingContext& ctx) {
    const int y = ctx.year, m = ctx.month;
    Transaction tx(ctx.db);
    // m is below 12 here, so m + 1 is a valid month.
    ctx.db.execute("UPDATE ztxx SET kjnf = ?, kjyf = ?", y, m + 1);
    writeMonthStatus(ctx.db, y, m, true);
    writeMonthStatus(ctx.db, y, m + 1, false);
    refreshPlannerStatistics(ctx.db);  // a closed month's lines are all in
    tx.commit();
    // Logged after commit, so a failed close leaves no log entry.
    appendOperationLog(ctx.db, ctx.operatorName, fmt::format("月结成功:{}-{}", y, m));
    ClosingResult r;
    r.status = ClosingStatus::Done;
    r.outcome = Outcome::success(kMsgMonthClosed);
    r.newYear = y;
    r.newMonth = m + 1;
    r.closeDialog = true;
    return r;
}

ClosingResult closeYear(ClosingContext& ctx, const ClosingBalances& balances) {
    const int y = ctx.year, next = ctx.year + 1;
    try {
        std::vector<std::vector<AuxOpening>> aux;
        // The auxiliary openings are prepared before the transaction, so the write phase only
        // writes.
        for (const AuxDimension& d : kAuxDimensions)
            aux.push_back(prepareAuxOpenings(ctx.db, d, y));
        Transaction tx(ctx.db);
        // The new period, figures, auxiliary openings and statuses commit together or not at all.
        ctx.db.execute("UPDATE ztxx SET kjyf = 1, kjnf = ?", next);
        writeNextYearFigures(ctx.db, balances);
        for (std::size_t i = 0; i < kAuxDimensions.size(); ++i)
            writeNextYearAuxOpenings(ctx.db, kAuxDimensions[i], next, aux[i]);
        writeMonthStatus(ctx.db, y, 12, true);
        writeMonthStatus(ctx.db, next, 1, false);
        refreshPlannerStatistics(ctx.db);
        tx.commit();
    } catch (const std::exception& e) {
        return failed(ctx, kClosingErrorTag, errorText(e), kMsgYearCloseFailed);
    }
    appendOperationLog(ctx.db, ctx.operatorName, fmt::format("年结成功:{}-{}", y, ctx.month));
    ClosingResult r;
    r.status = ClosingStatus::Done;
    r.outcome = Outcome::success(kMsgYearClosed);
    r.yearEnd = true;
    r.newYear = next;
    r.newMonth = 1;
    r.closeDialog = true;
    return r;
}

// Only the set's own current month moves forward or back: closing any other
// would skip months or a year-end, and they could never be closed again.
std::optional<std::string> notCurrentPeriod(const ClosingContext& ctx) {
    Statement st = ctx.db.prepare("SELECT kjnf, kjyf FROM ztxx");
    // Without a ztxx row there is no period to compare with, so nothing is refused.
    if (!st.step()) return std::nullopt;
    const int year = st.integer(0), month = st.integer(1);
    if (year == ctx.year && month == ctx.month) return std::nullopt;
    return notCurrentPeriodMessage(year, month, ctx.year, ctx.month);
}

ClosingResult checkAndClose(ClosingContext& ctx, const Asker& ask) {
    Database& db = ctx.db;
    const int y = ctx.year, m = ctx.month;
    if (isMonthClosed(db, y, m, ctx.onError)) return refused(kMsgAlreadyClosed);
    if (auto refusal = notCurrentPeriod(ctx)) return refused(*refusal);
    // These questions pass true as the third field, and the profit-and-loss one passes false; the
    // header describes delete's false as default No.
    if (!hasLines(db, y, m) && !ask(Question{kAskEmptyMonth, "操作确认", true})) return cancelled();
    if (auto open = earlierOpenPeriod(db, y, m))
        if (!ask(Question{earlierOpenQuestion(open->first, open->second), "操作确认", true}))
            return cancelled();
    // Lines with jzbz NULL count as not posted.
    if (db.queryInt("SELECT 1 FROM account WHERE COALESCE(jzbz, 0) <> 1 AND kjnf = ? AND "
                    "kjyf = ? LIMIT 1",
                    y, m))
        return refused(kMsgNotAllPosted);
    // A number gap also closes the dialog.
    if (auto gap = numberGap(db, y, m)) return refused(numberGapMessage(*gap), true);
    // The last argument is true only for month 12, the year-end read.
    const ClosingBalances balances = readClosingBalances(db, ctx.codes, y, m, m == 12);
    // This is computed before the balance check but only asked about after it passes, so an
    // unbalanced set is refused without a question.
    const bool profitAndLoss = profitAndLossLeft(db, balances, ctx.codes, ctx.jzFlag);
    if (auto refusal = balanceCheckRefusal(balances, ctx.codes)) return refused(*refusal);
    if (profitAndLoss && !ask(Question{kAskProfitAndLossLeft, "操作确认", false}))
        return cancelled();
    // Only sets whose code starts with T or X have their profit-and-loss accounts checked for an
    // uneven balance.
    if (setCodeChecksProfitAndLoss(ctx.setCode))
        if (auto code = unevenProfitAndLossAccount(balances, ctx.codes))
            return refused(unevenProfitAndLossMessage(*code), true);
    // December goes through the year-end close; every other month moves one month forward.
    return m < 12 ? closeOneMonth(ctx) : closeYear(ctx, balances);
}

}  // namespace

std::string earlierOpenQuestion(const std::string& year, const std::string& month) {
    return "此月份之前还有未结账期间!\r未结账月份:" + year + "-" + month +
           "\r如果继续月结,可能会出现问题!\r是否继续进行月结操作?";
}

std::string notCurrentPeriodMessage(int currentYear, int currentMonth, int year, int month) {
    return fmt::format(
        "帐套的当前会计期间是{}-{:02d},登录期间是{}-{:02d}。\r月结和反结帐只能在当前会计期间进行,"
        "请以当前期间的日期登录。",
        currentYear, currentMonth, year, month);
}

std::string numberGapMessage(int lastBeforeGap) {
    return fmt::format("第{}号凭证后出现断号。    ", lastBeforeGap);
}

std::string unevenProfitAndLossMessage(const std::string& code) {
    return "损益科目" + code + "借贷不平,请重新修改凭证!";
}

std::string unpostFirstMessage(int year, int month) {
    return fmt::format("请使用反登帐恢复期间:{}-{}的凭证登帐前状态。", year, month);
}

ClosingContext ClosingContext::fromSession(Database& db, const Session& session,
                                           const Settings& settings, ErrorSink onError) {
    // Fields are listed in ClosingContext's member order; onError is moved in.
    return ClosingContext{db,
                          session.setCode,
                          session.operatorName,
                          session.info.currentYear,
                          session.info.currentMonth,
                          session.info.startYear,
                          session.info.startMonth,
                          session.info.codes(),
                          settings.jzFlag,
                          std::move(onError)};
}

ClosingResult closeMonth(ClosingContext& ctx, const Asker& ask) {
    try {
        return checkAndClose(ctx, ask);
    } catch (const std::exception& e) {
        const std::string error = errorText(e);
        // Any exception escaping the checks, including those from questions or balance reads,
        // becomes a failure with the engine or exception text appended.
        return failed(ctx, kClosingErrorTag, error, kMsgClosingError + error);
    }
}

ClosingResult reopenMonth(ClosingContext& ctx) {
    Database& db = ctx.db;
    const int y = ctx.year, m = ctx.month;
    // py and pm are the period closed last, which becomes current again.
    const auto [py, pm] = monthToReopen(y, m);
    try {
        if (!isMonthClosed(db, py, pm, ctx.onError)) return refused(kMsgReopenNotClosed, true);
        if (auto refusal = notCurrentPeriod(ctx)) return refused(*refusal, true);
        // The start period has no closed period before it to go back to.
        if (y == ctx.startYear && m == ctx.startMonth) return refused(kMsgReopenBeforeStart, true);
        // From January the whole new year's figures go: a posted line in any
        // of its months would be lost with them.
        const auto posted =
            m == 1 ? db.queryInt("SELECT MIN(kjyf) FROM account WHERE kjnf = ? AND jzbz = 1", y)
                   : db.queryInt(
                         "SELECT kjyf FROM account WHERE kjnf = ? AND kjyf = ? AND "
                         "jzbz = 1 LIMIT 1",
                         y, m);
        // From January, the earliest posted month of the year is named; otherwise only the current
        // month is checked and named.
        if (posted) return refused(unpostFirstMessage(y, static_cast<int>(*posted)));
        Transaction tx(db);
        // Only when stepping back from January are year y's rows removed from these five tables;
        // any other month keeps them.
        if (m == 1)
            for (const char* table : {"accountcount", "bmqc", "xmqc", "khqc", "tjqc"})
                db.execute(std::string("DELETE FROM ") + table + " WHERE kjnf = ?", y);
        db.execute("UPDATE ztxx SET kjnf = ?, kjyf = ?", py, pm);
        // Only the reopened period's status changes; the status row of the month being left is not
        // touched.
        writeMonthStatus(db, py, pm, false);
        tx.commit();
    } catch (const std::exception& e) {
        return failed(ctx, kReopenErrorTag, errorText(e), kMsgReopenFailed);
    }
    appendOperationLog(db, ctx.operatorName, fmt::format("反结账成功:{}-{}", py, pm));
    ClosingResult r;
    r.status = ClosingStatus::Done;
    r.outcome = Outcome::success(m == 1 ? kMsgReopenedYear : kMsgReopenedMonth);
    r.yearEnd = m == 1;
    r.newYear = py;
    r.newMonth = pm;
    r.closeDialog = true;
    // The current period has changed, so the session must log in again.
    r.loginAgain = true;
    return r;
}

std::string PeriodRow::text() const {
    return fmt::format("{}-{:02d}", year, month);
}

std::string PeriodRow::status() const {
    return closed ? "已结账" : "未结账";
}

std::vector<PeriodRow> listPeriods(Database& db) {
    std::vector<PeriodRow> out;
    Statement st = db.prepare(
        "SELECT CAST(yl1 AS INTEGER), CAST(yl2 AS INTEGER), yl5 FROM ylTable WHERE yl7 = 1 "
        "ORDER BY CAST(yl1 AS INTEGER) DESC, CAST(yl2 AS REAL) DESC, idCode DESC");
    while (st.step()) out.push_back({st.integer(0), st.integer(1), st.int64(2) == 1});
    return out;
}

}  // namespace chenglan
