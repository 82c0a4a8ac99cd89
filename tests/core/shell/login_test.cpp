// Operator login: passwords, the login-date rules, rights and what a login leaves behind.

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/password.h"
#include "temp_home.h"

namespace chenglan {
namespace {

using namespace std::chrono;
using Login = testing::TempHome;

// Builds a calendar date without checking it.
year_month_day ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// Setting 1 proposes today. Setting 0 moves today's day into the given year and month, and falls
// back to today when that day does not exist there. For example, December 31 with April has no
// April 31, so the result is 2026-12-31.
TEST(ProposedLoginDate, FollowsTheSettingAndFallsBackToToday) {
    struct Case {
        int setting, year, month;
        year_month_day today, expected;
    };
    const Case cases[] = {
        {1, 2026, 3, ymd(2026, 12, 14), ymd(2026, 12, 14)},   // today
        {0, 2026, 3, ymd(2026, 12, 14), ymd(2026, 3, 14)},    // today's day in the period
        {0, 2026, 4, ymd(2026, 12, 31), ymd(2026, 12, 31)},   // April has no 31st
        {0, 2026, 2, ymd(2026, 12, 29), ymd(2026, 12, 29)},   // nor February the 29th
        {0, 2024, 2, ymd(2026, 12, 29), ymd(2024, 2, 29)},    // except in a leap year
    };
    // Each failure is labelled with that case's today date.
    for (const auto& c : cases)
        EXPECT_EQ(proposedLoginDate(c.setting, c.year, c.month, c.today), c.expected)
            << isoDate(c.today);
}

// Only the year and month are compared with the start period, so 2013-04-01 passes while
// 2013-03-31 is refused. The message has a \r line break and the month without padding.
TEST(LoginDateCheck, RefusesDatesBeforeTheStartPeriod) {
    AccountSetInfo info;
    info.startYear = 2013;
    info.startMonth = 4;
    EXPECT_FALSE(checkLoginDate(info, ymd(2013, 4, 1)));
    EXPECT_FALSE(checkLoginDate(info, ymd(2014, 1, 1)));
    EXPECT_EQ(checkLoginDate(info, ymd(2013, 3, 31)), "登陆时间不准小于开账时间!\r开账时间:2013-4");
    EXPECT_EQ(checkLoginDate(info, ymd(2012, 12, 1)), "登陆时间不准小于开账时间!\r开账时间:2013-4");
}

// Hashes are salted, so hashing the same password twice gives different strings. An empty password
// is stored as an empty string and matches only an empty input. A stored value that is plain text
// never verifies, even against the same text.
TEST(Passwords, AreSaltedHashesAndEmptyMeansNone) {
    const std::string h1 = hashPassword("abc123"), h2 = hashPassword("abc123");
    EXPECT_NE(h1, h2);  // salted
    EXPECT_EQ(h1.find("abc123"), std::string::npos);
    EXPECT_TRUE(verifyPassword("abc123", h1));
    EXPECT_FALSE(verifyPassword("abc124", h1));
    EXPECT_FALSE(verifyPassword("", h1));
    EXPECT_EQ(hashPassword(""), "");
    EXPECT_TRUE(verifyPassword("", ""));
    EXPECT_FALSE(verifyPassword("x", ""));
    // Clear text in the column never matches, even the same text.
    EXPECT_FALSE(verifyPassword("abc123", "abc123"));
    EXPECT_FALSE(verifyPassword("a", "pbkdf2-sha256$1$zz$00"));
}

// Operator 2 (bz2 = 1) is given only the query right. The test logs in twice. Each success counts
// one more login in Config.ini and writes one log entry. The period follows the login date:
// 2026*12+5 = 24317.
TEST_F(Login, SuccessBuildsTheSessionCountsAndLogs) {
    createSet("甲", 2026, 3);
    OpenedAccountSet s = openSet("X001");
    // An operator with only the query right and a password.
    s.db.execute("INSERT INTO czyxx(id, name, mm, bz2) VALUES (2, ?, ?, 1)", std::string("王'会计"),
                 hashPassword("pw"));
    for (int round = 0; round < 2; ++round) {
        // The credentials are the operator id, the password and the login date.
        LoginResult r = login(s.db, home(), "X001", "甲", s.info, {2, "pw", ymd(2026, 5, 20)});
        ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
        const Session& session = *r.session;
        EXPECT_EQ(session.operatorName, "王'会计");
        EXPECT_EQ(session.info.currentYear, 2026);
        EXPECT_EQ(session.info.currentMonth, 5);
        EXPECT_EQ(session.periodNumber(), 2026 * 12 + 5);
        EXPECT_EQ(session.info.startMonth, 3);
        EXPECT_FALSE(session.voucherEntryRight());
        EXPECT_TRUE(commandAllowed(session.rights, "明细帐查询"));
        EXPECT_FALSE(commandAllowed(session.rights, "会计凭证录入"));
        EXPECT_FALSE(commandAllowed(session.rights, "凭证登帐"));
        EXPECT_TRUE(commandAllowed(session.rights, "修改密码"));  // no right controls it
    }
    EXPECT_EQ(IniFile::load(home().configFile()).getInt("NoConnected", "Count", 0), 2);
    auto log = listOperationLog(s.db);
    ASSERT_EQ(log.size(), 2u);
    // The log title is the login date in ISO form followed by the software version field.
    EXPECT_EQ(log[0].title, "系统登录:2026-05-20;软件版本:67");
    EXPECT_EQ(log[0].operatorName, "王'会计");
}

// The test covers a wrong password, a date before the 2026-3 start and an unknown operator id 42.
// None of them yields a session, raises the login count or writes a log entry.
TEST_F(Login, RefusalsChangeNothing) {
    createSet("甲", 2026, 3);
    OpenedAccountSet s = openSet("X001");
    LoginResult wrong = login(s.db, home(), "X001", "甲", s.info, {1, "x", ymd(2026, 3, 1)});
    // The message is compared exactly, including the full-width exclamation mark and the trailing
    // spaces.
    EXPECT_EQ(wrong.outcome.message, "请重新输入密码！   ");
    LoginResult early = login(s.db, home(), "X001", "甲", s.info, {1, "", ymd(2026, 2, 28)});
    EXPECT_EQ(early.outcome.message, "登陆时间不准小于开账时间!\r开账时间:2026-3");
    LoginResult nobody = login(s.db, home(), "X001", "甲", s.info, {42, "", ymd(2026, 3, 1)});
    EXPECT_FALSE(nobody.outcome.ok);
    EXPECT_FALSE(wrong.session || early.session || nobody.session);
    EXPECT_EQ(IniFile::load(home().configFile()).getInt("NoConnected", "Count", 0), 0);
    EXPECT_TRUE(listOperationLog(s.db).empty());
}

// In a new set, operator 1 logs in with an empty password and holds every command of every right
// definition.
TEST_F(Login, AdministratorHoldsEveryRight) {
    createSet("甲", 2026, 1);
    OpenedAccountSet s = openSet("X001");
    LoginResult r = login(s.db, home(), "X001", "甲", s.info, {1, "", ymd(2026, 1, 2)});
    ASSERT_TRUE(r.session);
    for (const auto& def : rightDefinitions())
        for (auto command : def.commands) EXPECT_TRUE(commandAllowed(r.session->rights, command));
    EXPECT_TRUE(r.session->voucherEntryRight());
}

}  // namespace
}  // namespace chenglan
