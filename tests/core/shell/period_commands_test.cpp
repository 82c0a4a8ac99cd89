// Reverse review and the checks before voucher entry, reverse posting and
// reverse closing.

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/command_catalog.h"
#include "core/shell/operation_log.h"
#include "core/shell/period_commands.h"
#include "temp_home.h"

namespace chenglan {
namespace {

// Each test creates a set and opens it by code X001, which the fixture expects to be the code of
// the set just created.
class PeriodCommands : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        createSet("甲", 2026, 1);
        set_.emplace(openSet("X001"));
        session_.info = set_->info;
        // The commands act on the session's current month, which is set to March to match the
        // lines added below.
        session_.info.currentMonth = 3;
        session_.operatorName = "管理员";
    }
    // Each line is one row of voucher number pzbh in the given month; a reviewed line also carries
    // a reviewer name in fh, and posted sets jzbz.
    void addLine(int month, int pzbh, bool reviewed, bool posted) {
        set_->db.execute(
            "INSERT INTO account(kjnf, kjyf, pzbh, pzfl, itembm, jfje, fhbz, fh, jzbz) "
            "VALUES (2026, ?, ?, 1, '1001', 100, ?, ?, ?)",
            month, pzbh, reviewed, reviewed ? "张三" : "", posted);
    }
    std::optional<OpenedAccountSet> set_;
    Session session_;
};

// Of the four lines only March voucher 1 is both reviewed and unposted; after the command two
// reviewed lines remain, the posted March one and the February one.
TEST_F(PeriodCommands, ReverseReviewClearsOnlyReviewedUnpostedLinesOfTheMonth) {
    addLine(3, 1, true, false);
    addLine(3, 2, true, true);   // posted: stays reviewed
    addLine(2, 1, true, false);  // another month
    addLine(3, 3, false, false);
    std::vector<Question> asked;
    auto yes = [&](const Question& q) {
        asked.push_back(q);
        return true;
    };
    Outcome o = reverseReview(set_->db, session_, yes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.message, "反复核完成！   ");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "确认进行反复核吗？  ");
    EXPECT_TRUE(asked[0].defaultYes);
    EXPECT_EQ(set_->db.queryInt("SELECT count(*) FROM account WHERE fhbz = 1"), 2);
    EXPECT_EQ(set_->db.queryInt("SELECT count(*) FROM account WHERE kjyf = 3 AND pzbh = 1 AND "
                                "fhbz = 0 AND fh = ''"),
              1);
    EXPECT_EQ(listOperationLog(set_->db).at(0).title, "完成反复核:2026-3");

    // Nothing left to unreview: the message, and nothing changes.
    Outcome again = reverseReview(set_->db, session_, yes);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "如果凭证已登帐，请先进行反登帐操作！");
}

TEST_F(PeriodCommands, ReverseReviewAnsweredNoChangesNothing) {
    addLine(3, 1, true, false);
    // Answering No gives ok false with no message, and the line stays reviewed.
    Outcome o = reverseReview(set_->db, session_, [](const Question&) { return false; });
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.empty());
    EXPECT_EQ(set_->db.queryInt("SELECT count(*) FROM account WHERE fhbz = 1"), 1);
}

// Each refusal is a message, or nothing when the step is allowed; closing March through
// setMonthStatus makes both voucher entry and reverse posting refuse.
TEST_F(PeriodCommands, ClosedMonthGates) {
    EXPECT_FALSE(voucherEntryRefusal(set_->db, session_));
    EXPECT_FALSE(reversePostingRefusal(set_->db, session_));
    setMonthStatus(set_->db, 2026, 3, true);
    EXPECT_EQ(voucherEntryRefusal(set_->db, session_), "此期间已经月结,无法录入凭证!");
    EXPECT_EQ(reversePostingRefusal(set_->db, session_), "此月份已经月结,请先反月结后在做此处理!");
    // Whether cash-flow opening values are refused depends only on the session's start month; with
    // startMonth set to 4 they are allowed.
    EXPECT_EQ(cashFlowOpeningRefusal(session_), "年初起用的帐套不用设置初值  ");
    session_.info.startMonth = 4;
    EXPECT_FALSE(cashFlowOpeningRefusal(session_));
}

// January goes back to December of the year before: (2026, 1) gives (2025, 12).
TEST(ReverseClosing, ReopensThePreviousMonth) {
    EXPECT_EQ(monthToReopen(2026, 1), (std::pair{2025, 12}));
    EXPECT_EQ(monthToReopen(2026, 7), (std::pair{2026, 6}));
}

// itemForKey gives the item bound to a function key on a page, or nullptr when that key has no
// item.
TEST(Navigator, FunctionKeysFollowThePage) {
    const auto& pages = navigatorPages();
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_EQ(itemForKey(pages[5], 1)->command, "操作员及授权");
    EXPECT_EQ(itemForKey(pages[6], 1)->command, "科目字典维护");
    EXPECT_EQ(itemForKey(pages[4], 6), nullptr);
    EXPECT_EQ(itemForKey(pages[2], 9), nullptr);
    // Every navigator command is a menu command.
    for (const auto& page : pages)
        for (const auto& item : page.items) {
            bool found = false;
            for (const auto& menu : mainMenu())
                for (auto c : menu.commands) found = found || c == item.command;
            EXPECT_TRUE(found) << item.command;
        }
}

}  // namespace
}  // namespace chenglan

#include "core/shell/reminders.h"

namespace chenglan {
namespace {

// With the time 09:30:00 and the date 2026-12-14, a due reminder has to be found only at the exact
// second: one second or one minute later it is not due.
TEST(Reminders, FireAtTheirSecondOnly) {
    Settings s;
    s.reminderTime = "09:30:00";
    s.reminderDate = "2026-12-14";
    struct Case {
        int type;
        LocalTime now;
        bool due;
        int seconds;
    };
    const Case cases[] = {
        {0, {2026, 12, 14, 10, 0, 0}, false, 0},
        {1, {2026, 12, 14, 10, 0, 0}, true, 8},
        {1, {2026, 12, 14, 10, 0, 1}, false, 0},
        {2, {2026, 12, 15, 9, 30, 0}, true, 6000},
        {2, {2026, 12, 15, 9, 31, 0}, false, 0},
        {3, {2026, 12, 14, 9, 30, 0}, true, 6000},
        {3, {2026, 12, 15, 9, 30, 0}, false, 0},
    };
    for (const auto& c : cases) {
        s.reminderType = c.type;
        auto due = reminderDue(s, c.now);
        EXPECT_EQ(due.has_value(), c.due) << c.type;
        if (due) {
            EXPECT_EQ(due->showFor.count(), c.seconds);
        }
    }
    // Type 3 fires only on its date and is marked once; clearing it turns the type back to 0 and
    // empties the date.
    s.reminderType = 3;
    EXPECT_TRUE(reminderDue(s, {2026, 12, 14, 9, 30, 0})->once);
    clearOnceReminder(s);
    EXPECT_EQ(s.reminderType, 0);
    EXPECT_TRUE(s.reminderDate.empty());
}

}  // namespace
}  // namespace chenglan

#include "core/shell/uncaught_error.h"

namespace chenglan {
namespace {

// A date error from the text gets a plain message and leaves timers running; any other error is
// logged with an "Application:" prefix and stops timers, and with the second argument true it also
// asks for the database notice.
TEST(UncaughtErrors, DateAndFileErrorsAreShownOthersLoggedAndTimersStopped) {
    auto date = classifyUncaughtError("'2026-13-01' is not a valid date: Invalid Date", false);
    EXPECT_EQ(date.plainMessage, "请输入有效日期!");
    EXPECT_FALSE(date.stopTimers);
    auto other = classifyUncaughtError("disk full", true);
    EXPECT_EQ(other.errorLogText, "Application:disk full");
    EXPECT_TRUE(other.stopTimers);
    EXPECT_TRUE(other.databaseNotice);
}

}  // namespace
}  // namespace chenglan
