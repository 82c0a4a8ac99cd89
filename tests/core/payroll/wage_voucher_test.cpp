/*
 * Tests building the March wage voucher from allocation lines. Each line names a department, a
 * formula over wage items, and debit and credit accounts. SetUp calculates threeDepartments' wages
 * first, so every build sums stored results. A build returns a draft dated 2026-03-31, with lines
 * merged by account or kept apart.
 */
#include "core/payroll/wage_voucher.h"

#include <gtest/gtest.h>

#include "core/payroll/payroll_fixture.h"

namespace chenglan::testing {
namespace {

class WageVoucherTest : public PayrollTest {
  protected:
    // The base fixture must be set up before any data is added or calculated.
    void SetUp() override {
        PayrollTest::SetUp();
        threeDepartments();
        EXPECT_TRUE(calc().outcome.ok);
    }
    // Takes 0 for the first field and leaves the last member empty.
    Allocation line(std::string dept, std::string formula, std::string debit, std::string credit) {
        return {0, std::move(dept), std::move(formula), std::move(debit), std::move(credit), {}};
    }
    WageVoucherResult build(bool merge) {
        return buildWageVoucher(ctx(), ymd(2026, 3, 31), merge ? yes_ : no_);
    }
    // Flattens lines as "code:debit/credit;" so one string comparison checks order and amounts.
    std::string linesOf(const VoucherDraft& d) {
        std::string s;
        for (const VoucherLine& l : d.lines)
            s += l.code + ":" + l.debit.toString() + "/" + l.credit.toString() + ";";
        return s;
    }
};

TEST_F(WageVoucherTest, LinesFollowTheAllocationMergedByAccountWhenAsked) {
    ASSERT_TRUE(saveAllocations(db(), {line("01", "应发合计", "5602002", "2211001"),
                                       line("02", "应发合计", "4001001", "2211001"),
                                       line("0102", "奖金+100", "5602002", "2211002")})
                    .ok);
    const WageVoucherResult apart = build(false);
    ASSERT_TRUE(apart.outcome.ok) << apart.outcome.message;
    // Department 01 sums its sub-departments 0101 and 0102 to 3000. Each allocation gives a credit
    // line, then a debit line.
    EXPECT_EQ(apart.allocations[0].amount, Money::parseOrThrow("3000"));  // 0101 and 0102
    EXPECT_EQ(linesOf(*apart.draft),
              "2211001:0.00/3000.00;5602002:3000.00/0.00;2211001:0.00/4000.00;"
              "4001001:4000.00/0.00;2211002:0.00/100.00;5602002:100.00/0.00;");
    EXPECT_EQ(apart.draft->source, kWageVoucherSource);
    EXPECT_EQ(apart.draft->lines[0].summary, kWageVoucherSummary);
    // 4000.00 is stored in gz_ftxm as 400000 cents.
    EXPECT_EQ(count("SELECT je FROM gz_ftxm WHERE id = 2"), 400000);

    const WageVoucherResult merged = build(true);
    // When merged, 2211001 takes 3000+4000 = 7000 and 5602002 takes 3000+100 = 3100, in the order
    // each account first appears.
    EXPECT_EQ(linesOf(*merged.draft),
              "2211001:0.00/7000.00;5602002:3100.00/0.00;4001001:4000.00/0.00;"
              "2211002:0.00/100.00;");

    // Once saved, a second voucher in the month is refused; deleting it allows one again.
    VoucherDraft d = *merged.draft;
    ASSERT_TRUE(saveVoucher(ctx(), d, yes_).saved());
    // The four merged lines are saved as four account rows.
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE pzly = 'sys_jzgz'"), 4);
    EXPECT_EQ(build(true).outcome.message, kMsgWageVoucherDone);
    db().exec("DELETE FROM account WHERE pzly = 'sys_jzgz'");
    EXPECT_TRUE(build(true).outcome.ok);
}

// A line lacking a department or an account adds no amount, so every je stays 0.
TEST_F(WageVoucherTest, IncompleteLinesContributeNothing) {
    ASSERT_TRUE(saveAllocations(db(), {line("01", "应发合计", "5602002", ""),
                                       line("", "应发合计", "5602002", "2211001")})
                    .ok);
    EXPECT_EQ(build(true).outcome.message, kMsgWageVoucherNothing);
    EXPECT_EQ(count("SELECT count(*) FROM gz_ftxm WHERE je <> 0"), 0);
}

TEST_F(WageVoucherTest, AllocationsAreCheckedLineByLine) {
    const auto refusal = [this](Allocation a) {
        return saveAllocations(db(), {line("01", "", "", ""), a}).message;
    };
    // One bad line refuses the whole save with its line number. Nothing is stored.
    EXPECT_EQ(refusal(line("09", "", "", "")), "第2行：部门09不存在。");
    EXPECT_EQ(refusal(line("01", "应发合计/0", "", "")), "第2行：被零除错误,请重新输入公式。");
    EXPECT_EQ(refusal(line("01", "", "5602", "")), "第2行：科目5602不存在或不是明细科目。");
    EXPECT_EQ(listAllocations(db()).size(), 0u);
    // A zero divisor met while summing stops the voucher with the line.
    ASSERT_TRUE(saveAllocations(db(), {line("01", "应发合计/奖金", "5602002", "2211001")}).ok);
    const WageVoucherResult r = build(true);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_NE(r.outcome.message.find("公式定义错'应发合计/奖金'"), std::string::npos);
    EXPECT_FALSE(r.draft);
}

}  // namespace
}  // namespace chenglan::testing
