/*
 * Tests the wage-item table on the payroll fixture: the three reserved totals created on first
 * load, reuse of a deleted item's amount column, the name and formula rules, the locks on reserved
 * and in-use items, and reordering. WageItemsTest adds lookup by name and a shortcut that returns
 * a save's refusal message.
 */
#include <gtest/gtest.h>

#include "core/payroll/payroll_fixture.h"
#include "core/payroll/wage_items.h"

namespace chenglan::testing {
namespace {

class WageItemsTest : public PayrollTest {
  protected:
    // Searches the loaded items in order. A missing name records a non-fatal failure and returns a
    // default item, so the test carries on.
    WageItem byName(const std::string& name) {
        for (const WageItem& i : loadWageItems(db()))
            if (i.name == name) return i;
        ADD_FAILURE() << "no item " << name;
        return {};
    }
    // An empty message means the draft was saved.
    std::string refusal(WageItemDraft d) { return saveWageItem(db(), d).outcome.message; }
};

// Loading an empty table creates the totals with ids and field ids 1 to 3. A second load adds
// none.
TEST_F(WageItemsTest, AnEmptyTableGetsTheThreeReservedTotals) {
    const auto items = loadWageItems(db());
    ASSERT_EQ(items.size(), 3u);
    const char* names[] = {kItemGross, kItemDeductions, kItemNet};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(items[k].id, k + 1);
        EXPECT_EQ(items[k].name, names[k]);
        EXPECT_EQ(items[k].fieldId, k + 1);
        EXPECT_TRUE(items[k].inUse);
    }
    EXPECT_EQ(loadWageItems(db()).size(), 3u);  // made once
}

TEST_F(WageItemsTest, ADeletedItemsColumnIsGivenAgainAndStartsEmpty) {
    item("基本工资", kAddition);                // je4
    const int bonus = item("奖金", kAddition);  // je5
    item("扣款", kDeduction);                   // je6
    hire("0001", "0101");
    pay("0001", "奖金", "800");
    EXPECT_EQ(byName("奖金").fieldId, 5);
    // Deleting 奖金 frees column 5. 补贴 takes it with id 7, one past the largest id 6, and reads zero
    // even though 0001 had 800 in that column.
    EXPECT_TRUE(deleteWageItem(db(), bonus, yes_).ok);
    item("补贴", kAddition);
    EXPECT_EQ(byName("补贴").fieldId, 5);
    EXPECT_EQ(byName("补贴").id, 7);  // the largest id + 1
    EXPECT_EQ(amount("0001", "补贴"), Money());
}

TEST_F(WageItemsTest, ANewItemIsRefusedWhenNoColumnIsFree) {
    // Fields 4 to kLastField plus the three totals make 90 items, so no column is left.
    for (int k = 4; k <= kLastField; ++k) item("项" + std::to_string(k), kAddition);
    ASSERT_EQ(loadWageItems(db()).size(), 90u);
    EXPECT_EQ(refusal({std::nullopt, "再一项", kAddition, true, ""}), kMsgItemNoColumn);
    EXPECT_EQ(loadWageItems(db()).size(), 90u);
}

TEST_F(WageItemsTest, NamesAreRefusedWhenFormulasCouldNotReadThem) {
    item("基本工资", kAddition);
    // A name inside an existing name is refused, since a formula could not tell them apart.
    EXPECT_EQ(refusal({std::nullopt, "工资", kAddition, true, ""}),
              "该项目名称与'基本工资'重复或是名称的一部分,请重新输入。  ");
    EXPECT_EQ(refusal({std::nullopt, "基本工资", kAddition, true, ""}),
              "该项目名称与'基本工资'重复或是名称的一部分,请重新输入。  ");
    item("基本工资补差", kAddition);  // containing an existing name is accepted
    EXPECT_EQ(refusal({std::nullopt, "", kAddition, true, ""}), kMsgItemNameEmpty);
    EXPECT_EQ(refusal({std::nullopt, "津贴", "", true, ""}), kMsgItemCategoryEmpty);
    for (const char* bad :
         {"1号补贴", "补贴+", "补 贴", "补贴.1", "(补贴)", "补贴/2", "补贴（一）"})
        EXPECT_NE(refusal({std::nullopt, bad, kAddition, true, ""}), "") << bad;
    EXPECT_EQ(refusal({std::nullopt, "个税", kDeduction, true, "基本工资*.1"}),
              "两个运算符相邻出错,请重新输入公式。");
    // A formula over the item itself would grow with every recalculation.
    EXPECT_EQ(refusal({std::nullopt, "奖金", kAddition, true, "奖金*1.1"}), kMsgItemSelfReference);
    const WageItem base = byName("基本工资");
    EXPECT_EQ(refusal({base.id, "基本工资", kAddition, true, "基本工资+100"}),
              kMsgItemSelfReference);
    EXPECT_EQ(refusal({byName(kItemGross).id, kItemGross, "", true, "应发合计+基本工资"}),
              kMsgItemSelfReference);
    // Saved again under its own name, although 基本工资补差 contains it.
    EXPECT_EQ(refusal({base.id, "基本工资", kAddition, true, "5000"}), "");
    EXPECT_EQ(refusal({base.id, "工资", kAddition, true, ""}),
              "该项目名称与'基本工资补差'重复或是名称的一部分,请重新输入。  ");
}

// A reserved total may change only its formula. An item used by another formula, as 个税 uses 基本工资,
// cannot be renamed, taken out of use or deleted.
TEST_F(WageItemsTest, ReservedAndUsedItemsAreOnlyPartlyChangeable) {
    workedItems();
    const WageItem gross = byName(kItemGross);
    EXPECT_EQ(refusal({gross.id, "应发", "", true, ""}), kMsgItemReservedLocked);
    EXPECT_TRUE(saveWageItem(db(), {gross.id, kItemGross, "", true, "基本工资+奖金"}).outcome.ok);
    EXPECT_EQ(deleteWageItem(db(), gross.id, yes_).message, kMsgItemReservedDelete);

    const WageItem base = byName("基本工资");  // 个税 uses it
    EXPECT_EQ(refusal({base.id, "底薪", kAddition, true, ""}), kMsgItemPartlyLocked);
    EXPECT_EQ(refusal({base.id, "基本工资", kAddition, false, ""}), kMsgItemPartlyLocked);
    EXPECT_EQ(deleteWageItem(db(), base.id, yes_).message, kMsgItemUsedDelete);
    // Its own formula may still change.
    EXPECT_TRUE(saveWageItem(db(), {base.id, "基本工资", kAddition, true, "5000"}).outcome.ok);
    const WageItem bonus = byName("奖金");
    EXPECT_FALSE(deleteWageItem(db(), bonus.id, no_).ok);  // declined
    EXPECT_EQ(byName("奖金").id, bonus.id);
}

TEST_F(WageItemsTest, MovesSwapNeighboursBelowTheReservedItems) {
    workedItems();  // rows 4..7: 基本工资 奖金 扣款 个税
    const auto order = [this] {
        std::string s;
        for (const WageItem& i : loadWageItems(db())) s += i.name + ",";
        return s;
    };
    // Only rows below the totals move. Moving 奖金 up swaps it with 基本工资, and moving 扣款 down swaps
    // it with 个税.
    EXPECT_FALSE(
        moveWageItem(db(), byName("基本工资").id, true).ok);        // row 4 stays below the totals
    EXPECT_FALSE(moveWageItem(db(), byName("个税").id, false).ok);  // the last row
    EXPECT_FALSE(moveWageItem(db(), byName(kItemNet).id, false).ok);
    EXPECT_TRUE(moveWageItem(db(), byName("奖金").id, true).ok);
    EXPECT_TRUE(moveWageItem(db(), byName("扣款").id, false).ok);
    EXPECT_EQ(order(), "应发合计,应扣合计,实发合计,奖金,基本工资,个税,扣款,");
}

}  // namespace
}  // namespace chenglan::testing
