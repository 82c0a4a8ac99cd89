// The log viewer's condition: filtering, deleting, the proposed dates and
// "只查看此类问题", on a real account set.

#include "core/shell/log_filter.h"

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "temp_home.h"

namespace chenglan {
namespace {

using namespace std::chrono;
using Ids = std::vector<std::int64_t>;

// Builds a std::chrono calendar date. It does not check the date, so an impossible day yields a
// date whose ok() is false rather than an error.
year_month_day ymd(int y, unsigned m, unsigned d) {
    return year{y} / month{m} / day{d};
}

// Each test gets a fresh home holding one account set, 甲公司, whose sjlog table starts empty. This
// way the expected id lists below depend only on the rows the test adds.
class LogFilterTest : public testing::TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        // The opened set is kept in an optional so that TearDown can close the database before the
        // base TearDown runs.
        set_.emplace(openSet(createSet("甲公司")));
        db().exec("DELETE FROM sjlog");
    }
    void TearDown() override {
        set_.reset();
        TempHome::TearDown();
    }
    Database& db() { return set_->db; }

    // Inserts one row with an explicit id. The time is stored as text in the form yyyy-mm-dd
    // hh:mm, and the date conditions compare against that text.
    void add(std::int64_t id, const std::string& czy, const std::string& title,
             const std::string& rq) {
        db().execute("INSERT INTO sjlog(id, czy, title, rq) VALUES (?, ?, ?, ?)", id, czy, title,
                     rq);
    }
    // Keeps the ids in the order they were returned, so each comparison checks both which rows
    // were selected and how they are ordered.
    static Ids ids(const std::vector<LogEntry>& entries) {
        Ids out;
        for (const auto& e : entries) out.push_back(e.id);
        return out;
    }
    // An empty LogFilter selects every row, so this lists all rows still in the table.
    Ids remaining() { return ids(filterOperationLog(db(), {})); }

    std::optional<OpenedAccountSet> set_;
};

// The titles hold a quote, a percent sign, an underscore and a backslash. These check that the
// keyword is matched as plain text, not as a LIKE pattern.
TEST_F(LogFilterTest, ConditionsSelectAndOrderNewestFirst) {
    add(1, "张三", "进入录入凭证", "2026-05-01 09:00");
    add(2, "李四", "完成备份:d:\\a.bak", "2026-05-10 10:00");
    add(3, "张三", "用户权限更改:O'Brien", "2026-05-20 00:00");
    add(4, "张三", "打开100%报表", "2026-05-20 08:30");
    add(5, "李四", "a_b项目", "2026-05-21 12:00");
    add(6, "李四", "axb项目", "2026-04-30 23:59");
    add(7, "李四", "AXB项目", "2026-05-10 10:00");  // same minute as 2: higher id first

    struct Case {
        const char* what;
        LogFilter filter;
        Ids expected;
    };
    // Filters are given as operator, from date, to date and keyword. Rows come newest first, and
    // rows with equal times come higher id first. For example, rows 7 and 2 share 2026-05-10
    // 10:00, so 7 comes before 2. In "ASCII case is ignored", axb matches rows 6 and 7, but not
    // row 5's a_b, because the underscore is not a wildcard.
    const Case cases[] = {
        {"everything", {}, {5, 4, 3, 7, 2, 1, 6}},
        {"one operator", {"张三", {}, {}, ""}, {4, 3, 1}},
        {"全体人员 is everyone", {"全体人员", {}, {}, ""}, {5, 4, 3, 7, 2, 1, 6}},
        {"unknown operator", {"张", {}, {}, ""}, {}},
        {"from a date's midnight", {"", ymd(2026, 5, 1), {}, ""}, {5, 4, 3, 7, 2, 1}},
        // The end date counts whole: 00:00 and 08:30 are in, the next day is out.
        {"through the end date", {"", {}, ymd(2026, 5, 20), ""}, {4, 3, 7, 2, 1, 6}},
        {"one day", {"", ymd(2026, 5, 10), ymd(2026, 5, 10), ""}, {7, 2}},
        {"the last minute of the day", {"", ymd(2026, 4, 30), ymd(2026, 4, 30), ""}, {6}},
        {"quote", {"", {}, {}, "O'Brien"}, {3}},
        {"lone quote", {"", {}, {}, "'"}, {3}},
        {"percent is literal", {"", {}, {}, "%"}, {4}},
        {"underscore is literal", {"", {}, {}, "a_b"}, {5}},
        {"backslash is literal", {"", {}, {}, ":\\a"}, {2}},
        {"ASCII case is ignored", {"", {}, {}, "axb"}, {7, 6}},
        {"all together", {"李四", ymd(2026, 5, 1), ymd(2026, 5, 31), "项目"}, {5, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(filterOperationLog(db(), c.filter)), c.expected) << c.what;
}

// The end date takes the whole day. With the end date 2026-05-20, rows 1 to 4 (05-19 23:59 to
// 05-20 23:59) are counted and deleted, and row 5 at 05-21 00:00 stays.
TEST_F(LogFilterTest, DeletingUpToTodayTakesAllOfTodayAndCountsFirst) {
    add(1, "张三", "yesterday", "2026-05-19 23:59");
    add(2, "张三", "at midnight", "2026-05-20 00:00");
    add(3, "张三", "a minute later", "2026-05-20 00:01");
    add(4, "张三", "evening", "2026-05-20 23:59");
    add(5, "张三", "tomorrow", "2026-05-21 00:00");
    const LogFilter upToToday{"", ymd(2026, 4, 1), ymd(2026, 5, 20), ""};
    EXPECT_EQ(countOperationLog(db(), upToToday), 4);
    EXPECT_EQ(remaining().size(), 5u);  // counting deletes nothing
    EXPECT_EQ(deleteOperationLog(db(), upToToday), 4);
    EXPECT_EQ(remaining(), (Ids{5}));
    EXPECT_EQ(countOperationLog(db(), upToToday), 0);
}

// The proposed filter range ends today, so the entry from 09:15 today shows and the one from
// January does not.
TEST_F(LogFilterTest, TheProposedFilterShowsTodaysEntries) {
    const year_month_day today = ymd(2026, 5, 20);
    add(1, "张三", "系统登录", "2026-05-20 09:15");
    add(2, "张三", "long ago", "2026-01-01 09:15");
    const DateRange r = proposedFilterRange(today);
    EXPECT_EQ(ids(filterOperationLog(db(), {"", r.from, r.to, ""})), Ids{1});
}

// The single quote matches only the O'Brien row. "0%" matches "100% done" but not "1000 done",
// because % is literal. An unknown operator deletes nothing. Rows 4 and 2 remain, with the higher
// id first because their times are equal.
TEST_F(LogFilterTest, DeleteRemovesOnlyWhatTheKeywordMatches) {
    add(1, "张三", "用户权限更改:O'Brien", "2026-05-01 09:00");
    add(2, "张三", "用户权限更改:OBrien", "2026-05-01 09:00");
    add(3, "李四", "100% done", "2026-05-01 09:00");
    add(4, "李四", "1000 done", "2026-05-01 09:00");
    EXPECT_EQ(deleteOperationLog(db(), {"", {}, {}, "'"}), 1);
    EXPECT_EQ(deleteOperationLog(db(), {"", {}, {}, "0%"}), 1);
    EXPECT_EQ(deleteOperationLog(db(), {"王五", {}, {}, ""}), 0);
    EXPECT_EQ(remaining(), (Ids{4, 2}));
}

// Titles are compared on their first six UTF-8 characters. "系统登录:2026-05-09" gives the prefix
// "系统登录:2", which matches rows 1 and 2 but not row 4's "系统登录:1". "Backup done" matches row 5 only,
// so case counts here, unlike in the keyword filter. "100%_x" does not match row 8, which shows
// the prefix is taken literally.
TEST_F(LogFilterTest, SameKindMeansTheSameFirstSixCharacters) {
    add(1, "a", "系统登录:2026-05-01;软件版本:67", "2026-05-01 09:00");
    add(2, "a", "系统登录:2026-05-02;软件版本:67", "2026-05-02 09:00");
    add(3, "a", "系统设置修改", "2026-05-03 09:00");  // shares 6 bytes, not 6 characters
    add(4, "a", "系统登录:1999", "2026-05-04 09:00");
    add(5, "a", "Backup done", "2026-05-05 09:00");
    add(6, "a", "backup done", "2026-05-06 09:00");
    add(7, "a", "100%_x", "2026-05-07 09:00");
    add(8, "a", "100abc", "2026-05-08 09:00");
    struct Case {
        std::string title;
        Ids expected;
    };
    const Case cases[] = {
        {"系统登录:2026-05-09", {2, 1}},
        {"Backup done", {5}},
        {"100%_x", {7}},
        {"系统", {4, 3, 2, 1}},  // shorter than six: the whole title is the prefix
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(sameKindEntries(db(), c.title)), c.expected) << c.title;
}

// The count is in code points: with 2, "a😀b" keeps "a😀", and the four-byte emoji is never split.
TEST(Utf8Prefix, CutsOnCharacterBoundaries) {
    EXPECT_EQ(utf8Prefix("系统登录:2026", 6), "系统登录:2");
    EXPECT_EQ(utf8Prefix("abc", 6), "abc");
    EXPECT_EQ(utf8Prefix("", 6), "");
    EXPECT_EQ(utf8Prefix("a😀b", 2), "a😀");
}

// The filter looks back 92 days: 2026-05-20 minus 92 days is 2026-02-17. The delete range starts
// at the oldest entry and ends at whichever comes first, today or the oldest date plus 90 days.
// From 02-18 that gives 05-19, and from 01-01 it gives 04-01. Without entries the range is today
// alone.
TEST(ProposedDates, FilterLooksBack92DaysDeleteSpansAtMost90) {
    EXPECT_EQ(proposedFilterRange(ymd(2026, 5, 20)).from, ymd(2026, 2, 17));
    EXPECT_EQ(proposedFilterRange(ymd(2026, 5, 20)).to, ymd(2026, 5, 20));
    struct Case {
        std::optional<year_month_day> oldest;
        year_month_day from, to;
    };
    const year_month_day today = ymd(2026, 5, 20);
    const Case cases[] = {
        {ymd(2026, 5, 1), ymd(2026, 5, 1), today},
        {ymd(2026, 2, 19), ymd(2026, 2, 19), today},  // exactly 90 days
        {ymd(2026, 2, 18), ymd(2026, 2, 18), ymd(2026, 5, 19)},
        {ymd(2026, 1, 1), ymd(2026, 1, 1), ymd(2026, 4, 1)},
        {std::nullopt, today, today},
    };
    for (const auto& c : cases) {
        const DateRange r = proposedDeleteRange(c.oldest, today);
        EXPECT_EQ(r.from, c.from);
        EXPECT_EQ(r.to, c.to);
    }
}

// The earliest time is picked whatever the order of the entries, and only its date is kept. An
// empty list gives nullopt.
TEST(ProposedDates, OldestEntryDateIsTheEarliestTime) {
    const std::vector<LogEntry> entries = {{1, "", "", "2026-05-03 08:00"},
                                           {2, "", "", "2026-04-30 23:59"},
                                           {3, "", "", "2026-05-01 00:00"}};
    EXPECT_EQ(oldestEntryDate(entries), ymd(2026, 4, 30));
    EXPECT_EQ(oldestEntryDate({}), std::nullopt);
}

}  // namespace
}  // namespace chenglan
