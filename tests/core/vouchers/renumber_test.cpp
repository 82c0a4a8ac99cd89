// Renumbering a month: the gap question, the new numbers, what moves along
// and what stays.

#include "core/vouchers/renumber.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/shell/operation_log.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

class Renumber : public VoucherTest {
  protected:
    // Vouchers of March with these numbers; voucher n moves n yuan.
    void saveNumbers(const std::vector<int>& numbers) {
        // Voucher n is dated the n-th of March and forced to number n. The assertion checks that
        // the save kept that number.
        for (int n : numbers) {
            const std::string amount = std::to_string(n);
            VoucherDraft d =
                draft(ymd(2026, 3, static_cast<unsigned>(n)),
                      {line("1001", amount.c_str(), "0"), line("5001", "0", amount.c_str())});
            d.number = n;
            ASSERT_TRUE(saveVoucher(ctx(), d, yes_).saved());
            ASSERT_EQ(d.savedKey->number, n);
        }
    }
    // "number:amount of its first line" for every voucher of March.
    std::vector<std::string> vouchers() {
        std::vector<std::string> out;
        for (const auto& e : listVouchers(db(), 2026, 3))
            out.push_back(fmt::format("{}:{}:{}", e.key.number, e.debit.toString(), e.lines));
        return out;
    }
    // Renumbers March 2026 with 张三 as the user and the given asker.
    Outcome run(const Asker& ask) { return renumberVouchers(db(), 2026, 3, "张三", ask); }
};

TEST_F(Renumber, GapsCloseInTheOrderOfTheOldNumbers) {
    struct Case {
        std::vector<int> numbers;
        std::string question;
        std::vector<std::string> after;
    };
    // For 1,2,4,7 the question names 2, the last number before the first gap, and the vouchers
    // become 1 to 4 in old order. For 2,3 the gap comes before the first voucher, so the question
    // names 0.
    const Case cases[] = {
        {{1, 2, 4, 7},
         "第2号凭证后出现断号，确认重排凭证吗？",
         {"1:1.00:2", "2:2.00:2", "3:4.00:2", "4:7.00:2"}},
        {{2, 3}, "第0号凭证后出现断号，确认重排凭证吗？", {"1:2.00:2", "2:3.00:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // Clears the stored lines so each case starts from an empty month.
        db().exec("DELETE FROM account");
        questions_.clear();
        saveNumbers(c.numbers);
        const Outcome o = run(yes_);
        EXPECT_TRUE(o.ok);
        EXPECT_EQ(o.message, "重排凭证号完成。");
        EXPECT_EQ(questions_, std::vector<std::string>{c.question});
        EXPECT_EQ(vouchers(), c.after);
        EXPECT_EQ(listOperationLog(db()).front().title, "重排凭证编号,2026-3");
    }
}

TEST_F(Renumber, NoGapAndAnEmptyMonthAreRefusedUnasked) {
    // An empty month is refused with the same message as a month without gaps.
    EXPECT_EQ(run(yes_).message, "没有发现本月凭证出现断号的现象，不能重排凭证号。");
    saveNumbers({1, 2, 3});
    const Outcome o = run(yes_);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "没有发现本月凭证出现断号的现象，不能重排凭证号。");
    // Neither refusal asked anything.
    EXPECT_TRUE(questions_.empty());
}

TEST_F(Renumber, NoLeavesTheMonthAsItWas) {
    saveNumbers({1, 3});
    const Outcome o = run(no_);
    // Answering no gives a refusal with an empty message and changes nothing.
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.empty());
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"1:1.00:2", "3:3.00:2"}));
}

TEST_F(Renumber, MarksStayAndSplitRowsMoveAlong) {
    saveNumbers({1, 4, 7});
    db().exec("UPDATE account SET fhbz = 1, fh = '李四', jzbz = 1, jz = '王五' WHERE pzbh = 7");
    // The xjll_gzdg rows are keyed by voucher number. The row for number 3 matches no voucher of
    // March.
    db().exec(
        "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje) VALUES (2026, 3, 4, '01', 400), "
        "(2026, 3, 7, '02', 700), (2026, 3, 3, '09', 1)");  // the last belongs to no voucher
    // Another month keeps its numbers.
    db().exec("INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje) VALUES (2026, 4, 7, '03', 7)");
    ASSERT_TRUE(run(yes_).ok);

    Statement st = db().prepare(
        "SELECT pzbh, fhbz, fh, jzbz, jz, count(*) FROM account GROUP BY pzbh ORDER BY pzbh");
    std::vector<std::string> marks;
    while (st.step())
        marks.push_back(fmt::format("{} {} {} {} {} {}", st.integer(0), st.integer(1), st.text(2),
                                    st.integer(3), st.text(4), st.integer(5)));
    // Voucher 7 becomes 3 and keeps its review and posting marks and both lines. Vouchers 1 and 4
    // become 1 and 2.
    EXPECT_EQ(marks, (std::vector<std::string>{"1 0  0  2", "2 0  0  2", "3 1 李四 1 王五 2"}));

    Statement split =
        db().prepare("SELECT kjyf, pzbh, bm, lrje FROM xjll_gzdg ORDER BY kjyf, pzbh, bm");
    std::vector<std::string> rows;
    while (split.step())
        rows.push_back(fmt::format("{} {} {} {}", split.integer(0), split.integer(1), split.text(2),
                                   split.int64(3)));
    // Split rows follow their vouchers, 4 to 2 and 7 to 3. The orphan row of number 3 is gone, and
    // April's row keeps number 7.
    EXPECT_EQ(rows, (std::vector<std::string>{"3 2 01 400", "3 3 02 700", "4 7 03 7"}));
}

TEST_F(Renumber, AFailedWriteChangesNothingAndIsLogged) {
    saveNumbers({1, 3});
    // The trigger aborts any change of pzbh, so the renumbering fails at its first write.
    db().exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF pzbh ON account BEGIN SELECT RAISE(ABORT, "
        "'disk full'); END");
    std::vector<std::string> errors;
    const Outcome o = renumberVouchers(db(), 2026, 3, "张三", yes_,
                                       [&](const std::string& t) { errors.push_back(t); });
    EXPECT_EQ(o.message, "重排凭证号失败!");
    ASSERT_EQ(errors.size(), 1u);
    // Exactly one error is logged, and it carries the given prefix.
    EXPECT_TRUE(errors[0].starts_with("Tcppzh.cp_pzh--")) << errors[0];
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"1:1.00:2", "3:3.00:2"}));
}

}  // namespace
}  // namespace chenglan::testing
