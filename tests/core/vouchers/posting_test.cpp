// Posting and reverse posting of a month: the roll-up to every ancestor, the
// foreign amounts by side, quantities, the options, the refusals, and that a
// failure leaves everything as it was.

#include <gtest/gtest.h>

#include <limits>

#include "core/shell/operation_log.h"
#include "posting_fixture.h"

namespace chenglan::testing {
namespace {

TEST_F(PostingTest, AddsEveryLineToItsAccountAndEachAncestor) {
    // 1002 already holds 1.00 of March from elsewhere: posting adds to it.
    db().exec("UPDATE accountcount SET jf3 = 100, jf2 = 777 WHERE kjnf = 2026 AND itembm = '1002'");
    put(1, {line("10020101", "100", "0"), line("5001", "0", "100")});
    put(2, {foreignLine("10020101", "0", "70.50", "10.25"), foreignLine("100201", "20", "0", "3"),
            line("1001", "50.50", "0")});
    // Voucher 3 is stored unreviewed, so the default posting skips it.
    put(3, {foreignLine("1001", "12.34", "0", "1.11"), line("5001", "0", "12.34")}, false);

    PostingContext ctx = posting();
    const PostingResult r = postMonth(ctx);
    ASSERT_TRUE(r.done()) << r.outcome.message << " " << r.detail;
    EXPECT_EQ(r.outcome.message, "登帐成功    ");
    EXPECT_EQ(r.caption, "提示信息");
    // Five lines posted: two from voucher 1 and three from voucher 2.
    EXPECT_EQ(r.lines, 5);

    // Every figure as the test sums it from the stored lines; 1002 also
    // keeps the 1.00 it held before.
    auto expected = expectedFigures();
    // Traced for 1002: debits 100.00 + 20.00 = 12000 cents, and credits 70.50 = 7050. The 3.00
    // foreign amount sits on a debit line, so it goes to wbjf (300). The 10.25 sits on a credit
    // line, so it goes to wbdf (1025).
    ASSERT_EQ(expected["1002"], "12000 7050 300 1025");
    expected["1002"] = "12100 7050 300 1025";
    for (const auto& [code, figures] : expected) EXPECT_EQ(monthFigures(code), figures) << code;
    // The leaf gets only its own lines: debit 100.00, credit 70.50, and foreign 10.25 on the
    // credit side.
    EXPECT_EQ(monthFigures("10020101"), "10000 7050 0 1025");
    EXPECT_EQ(monthFigures("100201"), "12000 7050 300 1025");
    // The February column keeps its 777 cents, because posting March touches only March columns.
    EXPECT_EQ(monthFigures("1002", 2), "777 0 0 0");
    // The unreviewed voucher stays out of the totals and unposted.
    EXPECT_EQ(monthFigures("1001"), "5050 0 0 0");
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE jzbz = 1 AND jz = '李四'"), 5);
    // Both lines of voucher 3 remain unposted.
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE pzbh = 3 AND jzbz = 0"), 2);
    EXPECT_EQ(listOperationLog(db()).front().title, "2026-3登帐成功!登帐数量:5");
}

TEST_F(PostingTest, UnreviewedLinesPostOnlyWithTheOption) {
    put(1, {line("1001", "10", "0"), line("5001", "0", "10")}, false);
    put(2, {line("1001", "5", "0"), line("5001", "0", "5")});

    // The strict run posts only reviewed voucher 2 (5.00 on 1001).
    PostingContext strict = posting(false);
    ASSERT_TRUE(postMonth(strict).done());
    EXPECT_EQ(monthFigures("1001"), expectedFigures(false)["1001"]);
    EXPECT_EQ(monthFigures("1001"), "500 0 0 0");

    // The loose run picks up the still unposted voucher 1. Its count of 2 means voucher 2's lines
    // are not posted twice.
    PostingContext loose = posting(true);
    const PostingResult r = postMonth(loose);
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.lines, 2);
    // 1001 now holds both vouchers, 10.00 + 5.00.
    EXPECT_EQ(monthFigures("1001"), expectedFigures(true)["1001"]);
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE jzbz = 0"), 0);
    // Nothing left: nothing happens and nothing is said.
    const PostingResult again = postMonth(loose);
    EXPECT_EQ(again.status, PostingStatus::Nothing);
    EXPECT_TRUE(again.outcome.message.empty());
}

TEST_F(PostingTest, QuantitiesMoveTheOwnAccountsBalanceByItsDirection) {
    // Seeds quantity balances in yl5 so the direction of each change can be traced from known
    // values.
    db().exec(
        "UPDATE accountcount SET yl5 = 20 WHERE itembm = '1403';"
        "UPDATE accountcount SET yl5 = 8 WHERE itembm = '2202';"
        "UPDATE accountcount SET yl5 = 3 WHERE itembm = '1002';"
        "INSERT INTO accountcount (kjnf, itembm, yl5) VALUES (2026, '100201', 3),"
        " (2026, '10020101', 1)");
    put(1, {quantityLine("1403", "100", "0", 10, 0), quantityLine("1403", "0", "50", 0, 5),
            quantityLine("2202", "0", "30", 0, 4), quantityLine("10020101", "0", "20", 0, 2),
            line("5001", "0", "0")});
    PostingContext ctx = posting();
    ASSERT_TRUE(postMonth(ctx).done());
    EXPECT_DOUBLE_EQ(quantityBalance("1403"), 25);      // debit account: +10 - 5
    EXPECT_DOUBLE_EQ(quantityBalance("2202"), 12);      // credit account: +4 credit
    EXPECT_DOUBLE_EQ(quantityBalance("10020101"), -1);  // credit quantity 2 on a debit account
    // Quantities move only the line's own account, so ancestors keep their seeded 3.
    EXPECT_DOUBLE_EQ(quantityBalance("100201"), 3);     // ancestors keep theirs
    EXPECT_DOUBLE_EQ(quantityBalance("1002"), 3);

    // Reverse posting undoes each quantity change and restores the seeded balances.
    ASSERT_TRUE(unpostMonth(ctx).done());
    EXPECT_DOUBLE_EQ(quantityBalance("1403"), 20);
    EXPECT_DOUBLE_EQ(quantityBalance("2202"), 8);
    EXPECT_DOUBLE_EQ(quantityBalance("10020101"), 1);
}

TEST_F(PostingTest, ReversePostingZeroesTheMonthOfEveryAccount) {
    // A stale figure on an account no line touches goes too.
    db().exec("UPDATE accountcount SET jf3 = 5, wbdf3 = 6, jf4 = 9 WHERE itembm = '1122'");
    put(1, {foreignLine("10020101", "100", "0", "10"), line("5001", "0", "100")});
    // This voucher is in April. Posting March leaves it unposted.
    put(2, {line("1001", "1", "0"), line("5001", "0", "1")}, true, "张三", 4);
    PostingContext ctx = posting();
    ASSERT_TRUE(postMonth(ctx).done());

    const PostingResult r = unpostMonth(ctx);
    ASSERT_TRUE(r.done()) << r.detail;
    EXPECT_EQ(r.outcome.message, "反登帐成功    ");
    // Two lines unposted: those of voucher 1, the only posted voucher of March.
    EXPECT_EQ(r.lines, 2);
    // Reversal zeroes the March columns of every account, the stale 1122 figures included.
    EXPECT_EQ(count("SELECT count(*) FROM accountcount WHERE kjnf = 2026 AND (jf3 <> 0 OR df3 <> 0 "
                    "OR wbjf3 <> 0 OR wbdf3 <> 0)"),
              0);
    // The April figure survives, so only the month being reversed is cleared.
    EXPECT_EQ(monthFigures("1122", 4), "9 0 0 0");
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE kjyf = 3 AND (jzbz <> 0 OR jz <> '')"), 0);
    EXPECT_EQ(listOperationLog(db()).front().title, "反登帐成功:2026-3反登帐数量:2");

    // With no posted voucher left in March, a second reversal is refused with a caption.
    const PostingResult none = unpostMonth(ctx);
    EXPECT_EQ(none.status, PostingStatus::Refused);
    EXPECT_EQ(none.outcome.message, "没有找到要反登帐的凭证    ");
    EXPECT_EQ(none.caption, "提示信息");
}

TEST_F(PostingTest, RefusalsChangeNothing) {
    put(1, {line("1001", "10", "0"), line("5001", "0", "10")});
    struct Case {
        const char* name;
        const char* setup;
        bool postFirst;
        bool reverse;
        std::string message;
        std::string caption;
    };
    const Case cases[] = {
        {"closed month, posting", "", false, false, "此月份已经月结,请先反月结后在做此处理!",
         "提示信息"},
        {"closed month, reversal", "", true, true, "此月份已经月结,请先反月结后在做此处理!",
         "提示信息"},
        {"no figures of the year, posting", "DELETE FROM accountcount WHERE kjnf = 2026", false,
         false, "总账没有打开,因为2025年度没有进行结账!", "错误信息"},
        {"no figures of the year, reversal", "DELETE FROM accountcount WHERE kjnf = 2026", true,
         true, "总账没有打开,因为2025年度没有进行结账!", "错误信息"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every posting mark, so each case starts with voucher 1 unposted. The postFirst
        // cases then post it again.
        db().exec("UPDATE account SET jzbz = 0, jz = ''");
        PostingContext ctx = posting();
        if (c.postFirst) {
            ASSERT_TRUE(postMonth(ctx).done());
        }
        // The transaction's scope ends with each iteration, undoing that case's setup.
        Transaction undo(db());  // each case starts from the same figures
        if (*c.setup) db().exec(c.setup);
        const bool closing = std::string(c.name).starts_with("closed");
        // The closed-month cases mark March as closed before the call.
        if (closing) setMonthStatus(db(), 2026, 3, true);
        const std::string before = snapshot();
        const PostingResult r = c.reverse ? unpostMonth(ctx) : postMonth(ctx);
        EXPECT_EQ(r.status, PostingStatus::Refused);
        EXPECT_EQ(r.outcome.message, c.message);
        EXPECT_EQ(r.caption, c.caption);
        // Equal snapshots show the refusal wrote nothing to accountcount or to any line's marks.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(PostingTest, AnyFailureLeavesTheWholeMonthAsItWas) {
    struct Case {
        const char* name;
        const char* setup;
        const char* logged;
    };
    // The cases cover a reviewed line on account 9999, which the chart lacks; a March total so
    // close to the int64 maximum that adding overflows; a trigger that aborts marking voucher 2;
    // and one that aborts writing 5001's figures after lines were marked.
    const Case cases[] = {
        {"a line names an account the chart lacks",
         "INSERT INTO account (kjnf, kjyf, pzbh, pzfl, itembm, jfje, dfje, fhbz, jzbz) VALUES "
         "(2026, 3, 9, 1, '9999', 100, 0, 1, 0)",
         "登帐失败!凭证2026-3-9第1行的科目9999不在科目表中"},
        {"a total leaves the amount range",
         "UPDATE accountcount SET jf3 = 9223372036854775000 WHERE itembm = '1002'", "登帐失败!"},
        {"marking a line fails",
         "CREATE TRIGGER refuse_mark BEFORE UPDATE OF jzbz ON account WHEN NEW.pzbh = 2 "
         "BEGIN SELECT RAISE(ABORT, 'disk gone'); END",
         "登帐失败!"},
        {"writing a figure fails after the lines were marked",
         "CREATE TRIGGER refuse_figure BEFORE UPDATE ON accountcount WHEN NEW.itembm = '5001' "
         "BEGIN SELECT RAISE(ABORT, 'disk gone'); END",
         "登帐失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction undo(db());
        put(1, {line("10020101", "100", "0"), line("5001", "0", "100")});
        put(2, {line("1001", "10", "0"), line("5001", "0", "10")});
        db().exec(c.setup);
        // Cleared so the check below sees exactly the one error this case logs.
        errors_.clear();
        const std::string before = snapshot();
        PostingContext ctx = posting();
        const PostingResult r = postMonth(ctx);
        EXPECT_EQ(r.status, PostingStatus::Failed);
        EXPECT_EQ(r.outcome.message, "登帐失败");
        EXPECT_EQ(r.caption, "错误信息");
        // The whole month is unchanged, so marks and figures written before the failure are rolled
        // back together.
        EXPECT_EQ(snapshot(), before);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_TRUE(errors_[0].starts_with(c.logged)) << errors_[0];
        // The log must not hold a success entry for the four lines. The empty-log case is guarded
        // first.
        EXPECT_NE(listOperationLog(db()).empty() ? "" : listOperationLog(db()).front().title,
                  "2026-3登帐成功!登帐数量:4");
    }
}

TEST_F(PostingTest, ProgressRisesToTheEnd) {
    put(1, {line("1001", "10", "0"), line("5001", "0", "10")});
    std::vector<int> seen;
    PostingContext ctx = posting();
    // The callback gathers each progress value. The checks need them non-decreasing, from 0 to
    // 100.
    ASSERT_TRUE(postMonth(ctx, [&](int p) { seen.push_back(p); }).done());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
}

}  // namespace
}  // namespace chenglan::testing
