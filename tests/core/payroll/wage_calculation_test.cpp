/*
 * Exercises a month's wage recalculation on the payroll fixture. Each test defines items, hires
 * staff into departments and enters amounts, then calls calc() and reads the stored results back
 * with amount(). Together they cover the stored totals, rounding on storage, all-or-nothing
 * failure, items out of use, staff synchronisation, month limits, the department filter, and the
 * sheets, summary and payslips built from a finished calculation.
 */
#include <gtest/gtest.h>

#include "core/payroll/payroll_fixture.h"
#include "core/payroll/wage_data.h"
#include "core/payroll/wage_sheets.h"
#include "core/shell/operation_log.h"

namespace chenglan::testing {
namespace {

using WageCalculationTest = PayrollTest;

// The totals trace as gross 5000+800 = 5800 and deductions 扣款 100 + 个税 500 = 600, so net is
// 5800-600 = 5200.
TEST_F(WageCalculationTest, TheWorkedMonth) {
    workedItems();
    hire("0001", "0101");
    pay("0001", "基本工资", "5000");
    pay("0001", "奖金", "800");
    pay("0001", "扣款", "100");
    const RecalcResult r = calc();
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(amount("0001", "个税"), Money::parseOrThrow("500"));
    EXPECT_EQ(amount("0001", kItemGross), Money::parseOrThrow("5800"));
    EXPECT_EQ(amount("0001", kItemDeductions), Money::parseOrThrow("600"));
    EXPECT_EQ(amount("0001", kItemNet), Money::parseOrThrow("5200"));
    // The recalculation leaves an operation-log entry, read here as the first in the list.
    EXPECT_EQ(listOperationLog(db()).front().title, kLogRecalculated);
    // Entered by hand only: a formula item and the totals are refused.
    EXPECT_EQ(setWageAmount(db(), kMarch, "0001", "个税", Money()).message, kMsgComputedItem);
    EXPECT_EQ(setWageAmount(db(), kMarch, "0001", kItemNet, Money()).message, kMsgComputedItem);
}

// Amounts are rounded to cents as they are stored. 100.05/3 is exactly 33.35, and 100.05*0.001 =
// 0.10005 stores as 0.10. Gross adds the stored values: 100.05+33.35 = 133.40.
TEST_F(WageCalculationTest, ResultsAreRoundedHalfAwayFromZeroWhenStored) {
    item("基本工资", kAddition);
    item("补贴", kAddition, "基本工资/3");
    item("零头", kDeduction, "基本工资*0.001");
    hire("0001", "02");
    pay("0001", "基本工资", "100.05");
    ASSERT_TRUE(calc().outcome.ok);
    EXPECT_EQ(amount("0001", "补贴"), Money::parseOrThrow("33.35"));
    EXPECT_EQ(amount("0001", "零头"), Money::parseOrThrow("0.10"));  // 0.10005
    EXPECT_EQ(amount("0001", kItemGross), Money::parseOrThrow("133.40"));
    // With a negative base, -5*0.001 = -0.005 rounds away from zero to -0.01 rather than to 0.00.
    pay("0001", "基本工资", "-5");
    ASSERT_TRUE(calc().outcome.ok);
    EXPECT_EQ(amount("0001", "零头"), Money::parseOrThrow("-0.01"));  // -0.005
}

// 0002 has no 天数, so its 日薪 divides by zero. The whole run fails, and the message names the
// formula, the item and the employee.
TEST_F(WageCalculationTest, AZeroDivisorStopsTheWholeCalculationNamingItemAndEmployee) {
    item("基本工资", kAddition);
    item("天数", kAddition);
    item("日薪", kAddition, "基本工资/天数");
    hire("0001", "02");
    hire("0002", "02");
    pay("0001", "基本工资", "3000");
    pay("0001", "天数", "30");
    pay("0002", "基本工资", "3000");
    // 0003 is hired after the amounts are entered, so only the calculation's staff check would
    // create its row.
    hire("0003", "02");  // gets a row by the calculation, no days
    const RecalcResult r = calc();
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_NE(r.outcome.message.find("公式定义错'基本工资/天数'"), std::string::npos)
        << r.outcome.message;
    EXPECT_NE(r.outcome.message.find("日薪"), std::string::npos);
    EXPECT_NE(r.outcome.message.find("0002"), std::string::npos);
    // Nothing kept: not 0001's result, not the row the staff check would add.
    EXPECT_EQ(amount("0001", "日薪"), Money());
    EXPECT_EQ(count("SELECT count(*) FROM gz_data WHERE ygbh = '0003'"), 0);
}

// 旧补贴 is taken out of use after its 50 was entered, so gross stays 1000, not 1050.
TEST_F(WageCalculationTest, ItemsNotInUseAreNeitherSummedNorNamed) {
    item("基本工资", kAddition);
    const int old = item("旧补贴", kAddition);
    hire("0001", "02");
    pay("0001", "基本工资", "1000");
    pay("0001", "旧补贴", "50");
    ASSERT_TRUE(saveWageItem(db(), {old, "旧补贴", kAddition, false, ""}).outcome.ok);
    ASSERT_TRUE(calc().outcome.ok);
    EXPECT_EQ(amount("0001", kItemGross), Money::parseOrThrow("1000"));
    // That makes four columns: 基本工资 and the three totals.
    EXPECT_EQ(wageSheetColumns(loadWageItems(db())).size(), 4u);  // 基本工资 and the totals
    // A formula stored before the item went out of use fails by name.
    db().exec("UPDATE gz_xm SET exp = '旧补贴*2' WHERE xmmc = '应发合计'");
    const RecalcResult r = calc();
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_NE(r.outcome.message.find("公式定义错'旧补贴*2'"), std::string::npos);
}

// copyPreviousMonth copies February's rows into March and refuses a second time. A recalculation
// then brings the staff list up to date only for the month being calculated.
TEST_F(WageCalculationTest, StaffAreSynchronisedIntoTheCurrentMonthOnly) {
    workedItems();
    hire("0001", "0101");
    hire("0002", "0102");
    const WageMonth feb{2026, 2};
    pay("0001", "基本工资", "3000", feb);
    pay("0002", "基本工资", "3000", feb);
    ASSERT_TRUE(copyPreviousMonth(db(), kMarch).ok);
    EXPECT_EQ(amount("0002", "基本工资"), Money::parseOrThrow("3000"));
    EXPECT_FALSE(copyPreviousMonth(db(), kMarch).ok);  // the month has rows

    // 0002 leaves, 0001 moves to 生产部, 0003 joins.
    Employee left = *findEmployee(db(), "0002");
    left.employed = false;
    ASSERT_TRUE(saveEmployee(db(), left, std::string("0002"), "张三").ok);
    Employee moved = *findEmployee(db(), "0001");
    moved.department = "02";
    ASSERT_TRUE(saveEmployee(db(), moved, std::string("0001"), "张三").ok);
    hire("0003", "0101");

    // February keeps 0002 and 0001's old department 0101. 0002's net works out as 2700 from its
    // 3000 base.
    ASSERT_TRUE(calc(feb).outcome.ok);  // a past month keeps its staff
    EXPECT_EQ(loadWageRows(db(), feb).size(), 2u);
    EXPECT_EQ(loadWageRows(db(), feb)[0].department, "0101");
    EXPECT_EQ(amount("0002", kItemNet, feb), Money::parseOrThrow("2700"));

    // March drops 0002, who left, moves 0001 to 02 and adds 0003 with a zero net.
    ASSERT_TRUE(calc().outcome.ok);
    const auto march = loadWageRows(db(), kMarch);
    ASSERT_EQ(march.size(), 2u);
    EXPECT_EQ(march[0].number, "0001");
    EXPECT_EQ(march[0].department, "02");
    EXPECT_EQ(march[1].number, "0003");
    EXPECT_EQ(march[1].amounts[kNetField], Money());
}

// Months before 2026-01 or past 2027-12, and month 13, are refused.
TEST_F(WageCalculationTest, MonthsAndTheDepartmentFilter) {
    EXPECT_EQ(checkWageMonth(db(), {2025, 12}).message, kMsgBeforeStart);
    EXPECT_TRUE(checkWageMonth(db(), {2026, 1}).ok);
    EXPECT_FALSE(checkWageMonth(db(), {2026, 13}).ok);
    // Ahead up to the end of the next year; every operation on a month checks it.
    EXPECT_TRUE(checkWageMonth(db(), {2027, 12}).ok);
    const WageMonth far{9999, 1};
    const std::string tooLate = "工资月份不能晚于2027年12月。";
    EXPECT_EQ(checkWageMonth(db(), far).message, tooLate);
    // calc, copyPreviousMonth and setWageAmount each return the same month message. None of them
    // writes a gz_data row.
    EXPECT_EQ(calc(far).outcome.message, tooLate);
    EXPECT_EQ(copyPreviousMonth(db(), far).message, tooLate);
    EXPECT_EQ(setWageAmount(db(), far, "0001", "基本工资", Money()).message, tooLate);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gz_data"), 0);
    workedItems();
    hire("0001", "0101");
    hire("0002", "0102");
    hire("0003", "02");
    ASSERT_TRUE(calc().outcome.ok);
    // The department filter matches code prefixes: "01" finds 0101 and 0102. "%" and "_1" find
    // nothing, because they are not read as patterns.
    EXPECT_EQ(loadWageRows(db(), kMarch, "01").size(), 2u);
    EXPECT_EQ(loadWageRows(db(), kMarch, "0102").size(), 1u);
    EXPECT_EQ(loadWageRows(db(), kMarch, "%").size(), 0u);  // no pattern
    EXPECT_EQ(loadWageRows(db(), kMarch, "_1").size(), 0u);
    // no_ declines the confirmation and the row stays. yes_ deletes it.
    EXPECT_FALSE(deleteWageRow(db(), kMarch, "0003", no_).ok);
    EXPECT_TRUE(deleteWageRow(db(), kMarch, "0003", yes_).ok);
    EXPECT_EQ(loadWageRows(db(), kMarch).size(), 2u);
}

TEST_F(WageCalculationTest, PaySheetAndSummaryAddUpByDepartment) {
    threeDepartments();
    ASSERT_TRUE(calc().outcome.ok);

    // The pay sheet for "01" orders its columns as additions, gross, deductions, net. It has two
    // department rows and a total row.
    const WageSheet sheet = paySheet(db(), kMarch, "01");
    std::vector<std::string> captions;
    for (const auto& c : sheet.columns) captions.push_back(c.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"基本工资", "奖金", "应发合计", "扣款", "个税",
                                                  "应扣合计", "实发合计"}));
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0].department, "财务组");
    EXPECT_TRUE(sheet.rows[2].total);
    EXPECT_EQ(sheet.rows[2].amounts[0], Money::parseOrThrow("3000"));
    EXPECT_EQ(sheet.rows[2].amounts[6], Money::parseOrThrow("2700"));

    const WageSheet summary = wageSummary(db(), kMarch);
    // The parent 01 holds 0101 and 0102, 3000 between them. The total adds the top levels,
    // 3000+4000 = 7000, without counting 01's children twice.
    ASSERT_EQ(summary.rows.size(), 5u);  // 01 0101 0102 02 合计
    EXPECT_EQ(summary.rows[0].name, "管理部");
    EXPECT_EQ(summary.rows[0].amounts[0], Money::parseOrThrow("3000"));  // with its sub-departments
    EXPECT_EQ(summary.rows[3].amounts[0], Money::parseOrThrow("4000"));
    EXPECT_EQ(summary.rows[4].name, kTotalRow);
    EXPECT_EQ(summary.rows[4].amounts[0], Money::parseOrThrow("7000"));

    // "删除&D" takes a department out of the printed summary, never the total.
    WageSheet trimmed = summary;
    // Index 4 is the total and 9 is past the end; both are refused. Removing row 0 shifts the rest
    // up and leaves the total at 7000.
    EXPECT_FALSE(dropSummaryRow(trimmed, 4));
    EXPECT_FALSE(dropSummaryRow(trimmed, 9));
    ASSERT_TRUE(dropSummaryRow(trimmed, 0));
    ASSERT_EQ(trimmed.rows.size(), 4u);
    EXPECT_EQ(trimmed.rows[0].number, summary.rows[1].number);
    EXPECT_EQ(trimmed.rows[3].amounts[0], Money::parseOrThrow("7000"));

    const auto blocks = payslipBlocks(payslips(db(), kMarch), kMarch);
    // Twelve blocks at four lines a slip make three slips. In each slip the caption line comes
    // before the line of amounts.
    ASSERT_EQ(blocks.size(), 12u);  // four lines a slip
    EXPECT_EQ(blocks[0][0], "工资月份：2026年3月");
    EXPECT_EQ(blocks[1][3], "基本工资");
    EXPECT_EQ(blocks[2][3], "1000.00");
}

}  // namespace
}  // namespace chenglan::testing
