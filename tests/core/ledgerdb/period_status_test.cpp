// Month status marks in ylTable, the open-months check, quantity balances and
// the layout version.

#include "core/ledgerdb/period_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account_set_fixture.h"

namespace chenglan {
namespace {

using testing::AccountSetTest;
using PeriodStatus = AccountSetTest;

std::int64_t monthRows(Database& db) {
    return db.queryInt("SELECT count(*) FROM ylTable WHERE yl7 = 1").value_or(-1);
}

TEST_F(PeriodStatus, MonthWithoutRowIsOpen) {
    EXPECT_FALSE(isMonthClosed(db_, 2026, 4));
    EXPECT_FALSE(setYJstatus(db_, "2026", "4", MonthMode::Ask));
    EXPECT_EQ(monthRows(db_), 0);  // asking writes nothing
}

TEST_F(PeriodStatus, SettingTwiceKeepsOneRowAndChangesIt) {
    EXPECT_FALSE(setYJstatus(db_, "2026", "4", MonthMode::Closed));
    EXPECT_TRUE(isMonthClosed(db_, 2026, 4));
    EXPECT_FALSE(isMonthClosed(db_, 2026, 5));
    EXPECT_FALSE(isMonthClosed(db_, 2025, 4));

    EXPECT_FALSE(setYJstatus(db_, "2026", "4", MonthMode::Open));
    EXPECT_FALSE(isMonthClosed(db_, 2026, 4));
    EXPECT_EQ(monthRows(db_), 1);
    EXPECT_EQ(db_.queryInt("SELECT yl5 FROM ylTable WHERE yl7 = 1"), 0);

    setMonthStatus(db_, 2026, 4, true);
    EXPECT_EQ(monthRows(db_), 1);
    EXPECT_EQ(db_.queryInt("SELECT yl5 FROM ylTable WHERE yl7 = 1"), 1);
}

TEST_F(PeriodStatus, YearAndMonthTextsAreTrimmed) {
    setYJstatus(db_, " 2026 ", "  4", MonthMode::Closed);
    Statement st = db_.prepare("SELECT yl1, yl2 FROM ylTable WHERE yl7 = 1");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "2026");
    EXPECT_EQ(st.text(1), "4");
    EXPECT_TRUE(isMonthClosed(db_, 2026, 4));
    EXPECT_TRUE(setYJstatus(db_, "2026  ", " 4 ", MonthMode::Ask));

    setYJstatus(db_, "2026", "4 ", MonthMode::Open);  // the same row
    EXPECT_EQ(monthRows(db_), 1);
}

TEST_F(PeriodStatus, OtherKindsOfRowsAreNotMonthMarks) {
    // An opening-in-use mark and a backup slot that look like a closed April.
    db_.exec(
        "INSERT INTO ylTable(yl1, yl2, yl5, yl7) VALUES ('2026', '4', 1, 3), ('2026', '4', 1, 2)");
    EXPECT_FALSE(isMonthClosed(db_, 2026, 4));

    setMonthStatus(db_, 2026, 4, false);
    EXPECT_EQ(monthRows(db_), 1);
    EXPECT_EQ(db_.queryInt("SELECT count(*) FROM ylTable WHERE yl7 IN (2, 3) AND yl5 = 1"), 2);
    EXPECT_EQ(readLayoutVersion(db_), kCurrentLayoutVersion);

    // Nor are they open months.
    db_.exec("INSERT INTO ylTable(yl1, yl2, yl5, yl7) VALUES ('2025', '1', 0, 3)");
    EXPECT_EQ(otherOpenMonth(db_, 2026, 4), std::nullopt);
}

TEST_F(PeriodStatus, ErrorsReadAsNotClosed) {
    std::vector<std::string> errors;
    ErrorSink sink = [&](const std::string& text) { errors.push_back(text); };
    db_.exec("DROP TABLE ylTable");
    EXPECT_FALSE(isMonthClosed(db_, 2026, 4, sink));
    EXPECT_FALSE(setYJstatus(db_, "2026", "4", MonthMode::Closed, sink));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("setYJstatus--", 0), 0u) << errors[0];
}

// The open-months check with an asker that records its questions.
class OpenMonthsCheck : public AccountSetTest {
  protected:
    bool stops(int year, int month) {
        return openMonthsCheckStops(db_, year, month, [this](const Question& q) {
            questions_.push_back(q);
            return answer_;
        });
    }
    bool answer_ = true;
    std::vector<Question> questions_;
};

TEST_F(OpenMonthsCheck, NamesTheFirstWrittenOpenMonthOtherThanTheCurrent) {
    setMonthStatus(db_, 2026, 3, false);  // current month, open
    setMonthStatus(db_, 2026, 2, true);   // closed
    setMonthStatus(db_, 2026, 1, false);
    setMonthStatus(db_, 2025, 12, false);  // earlier by date, later by row

    answer_ = false;
    EXPECT_TRUE(stops(2026, 3));
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].text,
              "帐套中还有没做月结的月份,若进行当前会计期间的月结将可能导致数据有误,是否继续操作?"
              "\r\r没做结账账期:2026-1\r\r当前账期:2026-3");
    EXPECT_EQ(questions_[0].caption, "提示");

    answer_ = true;
    EXPECT_FALSE(stops(2026, 3));
    EXPECT_EQ(questions_.size(), 2u);
}

TEST_F(OpenMonthsCheck, OnlyTheCurrentOrClosedMonthsMeansNoQuestion) {
    EXPECT_FALSE(stops(2026, 3));  // no rows at all
    setMonthStatus(db_, 2026, 3, false);
    setMonthStatus(db_, 2026, 1, true);
    setMonthStatus(db_, 2026, 2, true);
    answer_ = false;
    EXPECT_FALSE(stops(2026, 3));
    EXPECT_TRUE(questions_.empty());

    // The same month of another year is another month.
    setMonthStatus(db_, 2025, 3, false);
    EXPECT_TRUE(stops(2026, 3));
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].text.find("没做结账账期:2025-3\r"), std::string::npos);
}

TEST_F(OpenMonthsCheck, DatabaseErrorMeansGoOn) {
    db_.exec("DROP TABLE ylTable");
    answer_ = false;
    EXPECT_FALSE(stops(2026, 3));
    EXPECT_TRUE(questions_.empty());
}

TEST(DealCount, FollowsDirectionAndPosting) {
    struct Case {
        int direction;
        bool posting;
        double balance, credit, debit, expected;
    };
    for (const auto& c : {
             Case{0, true, 10, 0, 5, 5},          // credit account, posting a debit: down
             Case{1, true, 100, 2, 5.5, 103.5},   // debit account, posting
             Case{1, false, 100, 2, 5.5, 96.5},   // debit account, reversing
             Case{0, true, 100, 2, 5.5, 96.5},    // credit account, posting
             Case{0, false, 100, 2, 5.5, 103.5},  // credit account, reversing
         }) {
        EXPECT_DOUBLE_EQ(dealCount(c.direction, c.posting, c.balance, c.credit, c.debit),
                         c.expected)
            << "direction " << c.direction << " posting " << c.posting;
    }
}

TEST_F(PeriodStatus, LayoutVersion) {
    EXPECT_EQ(readLayoutVersion(db_), kCurrentLayoutVersion);
    db_.exec("UPDATE ylTable SET yl5 = 3 WHERE yl7 = 999");
    EXPECT_EQ(readLayoutVersion(db_), 3);

    Database oldest = createDatabase("oldest.db", -1);
    EXPECT_FALSE(oldest.tableExists("ylTable"));
    EXPECT_EQ(readLayoutVersion(oldest), -1);

    Database noRow = createDatabase("v0.db", 0);
    EXPECT_EQ(readLayoutVersion(noRow), 0);
    // Month marks are no version row.
    setMonthStatus(noRow, 2026, 1, true);
    EXPECT_EQ(readLayoutVersion(noRow), 0);
}

}  // namespace
}  // namespace chenglan
