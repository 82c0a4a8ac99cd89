// The code-length change: every new code first, refusals before any write,
// the whole map applied at once across every table that stores codes.

#include <gtest/gtest.h>

#include "core/books/balance_table.h"
#include "core/books/book_fixture.h"
#include "core/setup/code_relength.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/vouchers/books_check.h"

namespace chenglan::testing {
namespace {

class RelengthTest : public BookTest {
  protected:
    void SetUp() override {
        BookTest::SetUp();
        session_.setCode = code_;
        session_.operatorName = "管理员";
        session_.operatorId = 1;
        session_.info = readAccountSetInfo(db());
        session_.rights.fill(true);
    }
    Outcome change(int level, int length, RelengthMethod method, std::string fill = "") {
        RelengthScope scope{db(), session_, [this](const std::string& t) { errors_.push_back(t); }};
        scope.progress = [this](int step, int steps, const std::string&) {
            EXPECT_LE(step, steps);
            ++progressCalls_;
        };
        return changeCodeLength(scope, {level, length, method, std::move(fill)},
                                [this](const Question& q) {
                                    questions_.push_back(q.text);
                                    return true;
                                });
    }
    std::string codes(const std::string& sql) {
        std::string out;
        Statement st = db().prepare(sql);
        while (st.step()) out += (out.empty() ? "" : " ") + st.text(0);
        return out;
    }
    std::int64_t count(const std::string& sql) { return db().queryInt(sql).value_or(-1); }
    void account(const std::string& code, const std::string& name, int level,
                 const std::string& parent) {
        db().execute(
            "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc) VALUES (?, ?, "
            "(SELECT max(id) + 1 FROM iteminfo), (SELECT id FROM iteminfo WHERE itembm = ?), 1, 1, "
            "?)",
            code, name, parent, level);
    }

    Session session_;
    std::vector<std::string> errors_, questions_;
    int progressCalls_ = 0;
};

TEST_F(RelengthTest, GrowingAndShrinkingMoveTheSegmentOfEveryCodeBelowTheLevel) {
    struct Case {
        int length;
        RelengthMethod method;
        const char* fill;
        const char* expected;  // the codes of 1002 and 1012 and below
    };
    for (const Case& c :
         {Case{4, RelengthMethod::FillFront, "0",
               "1002 10020001 1012 10120001 10120002 10120003 10120004 10120005 10120006"},
          Case{5, RelengthMethod::FillBack, "12",
               "1002 100200112 1012 101200112 101200212 101200312 101200412 101200512 101200612"},
          Case{2, RelengthMethod::CutFront, "",
               "1002 100201 1012 101201 101202 101203 101204 101205 101206"}}) {
        SCOPED_TRACE(c.expected);
        TearDown();
        SetUp();
        const Outcome o = change(2, c.length, c.method, c.fill);
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_EQ(
            codes("SELECT itembm FROM iteminfo WHERE itembm LIKE '1002%' OR itembm LIKE '1012%' "
                  "ORDER BY itembm"),
            c.expected);
        EXPECT_EQ(count("SELECT count(*) FROM iteminfo WHERE itembm IN ('1001', '1002', '2001')"),
                  3);
        EXPECT_EQ(count("SELECT kmcd2 FROM ztxx"), c.length);
        EXPECT_EQ(session_.info.segments[1], c.length);
        EXPECT_EQ(questions_.back(), "确定修改2级科目编码长度?\r原长度:3\r新长数:" +
                                         std::to_string(c.length) + "\r操作之前请先做好备份!");
        EXPECT_EQ(listOperationLog(db()).back().title,
                  "修改2级科目编码长度,原:3新:" + std::to_string(c.length));
        EXPECT_GT(progressCalls_, 3);
        EXPECT_NE(o.message.find("报表公式保存在报表文件中,没有随之修改"), std::string::npos);
    }
    // The current length changes nothing and asks nothing.
    questions_.clear();
    EXPECT_TRUE(change(2, 2, RelengthMethod::CutFront).ok);
    EXPECT_TRUE(questions_.empty());
}

TEST_F(RelengthTest, AParentGrowingOntoItsChildsOldCodeKeepsEveryRowOnItsOwnAccount) {
    db().exec(
        "DELETE FROM iteminfo WHERE length(itembm) > 4; DELETE FROM accountcount;"
        "UPDATE ztxx SET kmcd2 = 2, kmcd3 = 2");
    session_.info = readAccountSetInfo(db());
    account("100201", "工行", 2, "1002");
    account("10020100", "工行基本户", 3, "100201");
    account("10020101", "工行一般户", 3, "100201");
    add({.month = 1, .number = 1, .code = "10020100", .debit = 100});
    add({.month = 1, .number = 1, .code = "10020101", .debit = 7});
    add({.month = 1, .number = 1, .code = "1001", .credit = 107});
    db().exec(
        "UPDATE account SET dfkm = '10020100' WHERE itembm = '1001';"
        "INSERT INTO dlzzd(name, itembm, columnbm) VALUES ('存款', '100201', '10020100');"
        "INSERT INTO bmqc(kjnf, bmbm, itembm, qcye) VALUES (2026, '01', '10020100', 5);"
        "INSERT INTO khqc(kjnf, khbm, itembm, qcye) VALUES (2026, '01', '100201', 6);"
        "INSERT INTO t_szzjy(id, yKmbm, mKmbm) VALUES (1, '100201', '10020100');"
        "INSERT INTO gz_ftxm(id, jfkm, dfkm) VALUES (1, '100201', '10020100');"
        "INSERT INTO gdzc_kp(gzbh, dykm) VALUES ('A1', '10020100');"
        "INSERT INTO gdzc_zjjl(gzbh, yue, dykm) VALUES ('A1', 1, '100201');");

    const Outcome o = change(2, 4, RelengthMethod::FillBack, "00");
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(codes("SELECT itembm || ':' || itemmc FROM iteminfo WHERE itembm LIKE '1002%' ORDER "
                    "BY itembm"),
              "1002:银行存款 10020100:工行 1002010000:工行基本户 1002010001:工行一般户");
    EXPECT_EQ(codes("SELECT itembm || '=' || jf1 FROM accountcount WHERE itembm LIKE '1002%' ORDER "
                    "BY itembm"),
              "1002=107 10020100=107 1002010000=100 1002010001=7");
    EXPECT_EQ(codes("SELECT itembm || '=' || jfje FROM account WHERE jfje <> 0 ORDER BY jfje"),
              "1002010001=7 1002010000=100");
    EXPECT_EQ(codes("SELECT dfkm FROM account WHERE itembm = '1001'"), "1002010000");
    EXPECT_EQ(codes("SELECT itembm || ',' || columnbm FROM dlzzd"), "10020100,1002010000");
    EXPECT_EQ(codes("SELECT itembm FROM bmqc"), "1002010000");
    EXPECT_EQ(codes("SELECT itembm FROM khqc"), "10020100");
    EXPECT_EQ(codes("SELECT yKmbm || ',' || mKmbm FROM t_szzjy"), "10020100,1002010000");
    EXPECT_EQ(codes("SELECT jfkm || ',' || dfkm FROM gz_ftxm"), "10020100,1002010000");
    EXPECT_EQ(codes("SELECT dykm FROM gdzc_kp"), "1002010000");
    EXPECT_EQ(codes("SELECT dykm FROM gdzc_zjjl"), "10020100");
    EXPECT_NE(o.message.find("共3个科目编码已改变"), std::string::npos) << o.message;
    EXPECT_TRUE(checkBooks(db(), 2026).clean());
}

TEST_F(RelengthTest, RefusalsComeBeforeAnyWrite) {
    struct Case {
        int level, length;
        RelengthMethod method;
        const char* fill;
        std::string message;
        bool asked;
    };
    const std::vector<Case> cases = {
        {2, 2, RelengthMethod::CutBack, "",
         "科目编码1012001和1012002修改后都将成为101200,编码重复,不能修改", true},
        {3, 9, RelengthMethod::FillFront, "0000000",
         "修改后科目编码总长度为22位(4-3-9-2-2-2),超过20位,不能修改", true},
        {2, 5, RelengthMethod::FillFront, "a1", "补充的字符只能是数字", true},
        {2, 5, RelengthMethod::FillFront, "0", "补充的字符长度位数有误。请补齐2位", false},
        {2, 5, RelengthMethod::CutFront, "", "增加长度时应选择前补字符或后补字符", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        questions_.clear();
        const std::string before = codes("SELECT itembm FROM iteminfo ORDER BY itembm");
        const Outcome o = change(c.level, c.length, c.method, c.fill);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(questions_.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(codes("SELECT itembm FROM iteminfo ORDER BY itembm"), before);
        EXPECT_EQ(count("SELECT kmcd2 * 10 + kmcd3 FROM ztxx"), 32);
        EXPECT_EQ(session_.info.segments[1], 3);
    }
    session_.rights.fill(false);
    EXPECT_EQ(change(2, 4, RelengthMethod::FillFront, "0").message, kMsgNoRight);
}

TEST_F(RelengthTest, AFailingStatementRollsTheWholeChangeBack) {
    add({.month = 2, .number = 1, .code = "1002001", .debit = 50});
    add({.month = 2, .number = 1, .code = "1001", .credit = 50});
    db().exec(
        "INSERT INTO gdzc_zjjl(gzbh, yue, dykm) VALUES ('A1', 1, '1002001');"
        "CREATE TRIGGER stop BEFORE UPDATE ON gdzc_zjjl BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const Outcome o = change(2, 4, RelengthMethod::FillFront, "0");
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find("locked"), std::string::npos);
    EXPECT_EQ(count("SELECT count(*) FROM iteminfo WHERE itembm = '1002001'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE itembm = '1002001'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM accountcount WHERE itembm = '1002001'"), 1);
    EXPECT_EQ(count("SELECT kmcd2 FROM ztxx"), 3);
    EXPECT_EQ(session_.info.segments[1], 3);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("ztxxpas.data:", 0), 0u);
}

TEST_F(RelengthTest, APostedYearChecksCleanAndShowsTheSameFiguresUnderTheNewCodes) {
    setOpening("1002", 1000);
    setOpening("1002001", 1000);
    for (int m = 1; m <= 12; ++m) {
        add({.month = m, .number = 1, .code = "1002001", .debit = 100 * m});
        add({.month = m, .number = 1, .code = "1012002", .debit = 3 * m});
        add({.month = m, .number = 1, .code = "2001", .credit = 103 * m});
    }
    const BooksReport check = checkBooks(db(), 2026);
    for (const auto& f : check.vouchers) ADD_FAILURE() << f.text;
    for (const auto& f : check.figures) ADD_FAILURE() << f.code << " " << f.column;
    ASSERT_TRUE(check.clean());
    const AccountSetInfo infoBefore = session_.info;
    const BalanceTableRequest request{{2026, 1, 12}, "", "", true, true};
    const BalanceTable before = buildBalanceTable(db(), infoBefore, request);

    ASSERT_TRUE(change(2, 5, RelengthMethod::FillFront, "00").ok);
    EXPECT_TRUE(checkBooks(db(), 2026).clean());
    const BalanceTable after = buildBalanceTable(db(), session_.info, request);
    ASSERT_EQ(after.rows.size(), before.rows.size());
    for (std::size_t i = 0; i < before.rows.size(); ++i) {
        const BalanceRecord& b = before.rows[i];
        const BalanceRecord& a = after.rows[i];
        SCOPED_TRACE(b.code);
        const std::string expected =
            b.code.size() > 4 ? b.code.substr(0, 4) + "00" + b.code.substr(4) : b.code;
        EXPECT_EQ(a.code, expected);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.openingDebit, b.openingDebit);
        EXPECT_EQ(a.yearDebit, b.yearDebit);
        EXPECT_EQ(a.yearCredit, b.yearCredit);
        EXPECT_EQ(a.closingDebit, b.closingDebit);
        EXPECT_EQ(a.closingCredit, b.closingCredit);
    }
    EXPECT_EQ(after.total.closingDebit, before.total.closingDebit);
}

}  // namespace
}  // namespace chenglan::testing
