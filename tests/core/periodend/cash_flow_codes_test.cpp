/*
 * Checks the cash-flow code tree against the fixture's five codes (01, 0101, 0102, 02, 0201, ids 1
 * to 5). It covers the refusals saveCashFlowCode gives before storing a new code, and what it
 * stores once an edit passes. It also covers the four-level depth limit built from two-character
 * segments, and how a code used by a stored split row keeps its place. The last part is how an
 * unused leaf can be moved or deleted behind a confirmation.
 */
#include "core/periodend/cash_flow_codes.h"

#include "core/periodend/cash_flow_fixture.h"

namespace chenglan::testing {
namespace {

using CashFlowCodes = CashFlowTest;

// Builds an edit with no existing code (first member empty), so saveCashFlowCode treats it as a
// new code under parent; the default name and inflow direction let each case vary only the field
// it checks.
CashFlowCodeEdit newCode(std::string parent, std::string segment, std::string name = "项目",
                         std::string direction = kCashInflow) {
    return {std::nullopt, std::move(parent), std::move(segment), std::move(name),
            std::move(direction)};
}

TEST_F(CashFlowCodes, NewCodesAreCheckedBeforeTheyAreStored) {
    // Each case must be refused with its exact text: a segment must be two characters without
    // blanks, a name of only blanks counts as none, 0101 and 01 already exist, the direction must
    // be one of the two kinds, and an unknown parent 09 gives kMsgCashCodeGone.
    struct Case {
        CashFlowCodeEdit edit;
        std::string message;
    } cases[] = {
        {newCode("01", "3"), "每级编码长度为2位"},
        {newCode("01", "031"), "每级编码长度为2位"},
        {newCode("01", "0 "), "每级编码长度为2位"},
        {newCode("01", "03", "   "), "请输入项目名称"},
        {newCode("01", "01"), "项目编码已经被使用"},
        {newCode("", "01"), "项目编码已经被使用"},
        {newCode("01", "03", "项目", "借"), kMsgCashDirection},
        {newCode("09", "01"), kMsgCashCodeGone},
        {newCode("01", "03", "a\x01"), "项目名称含有控制字符"},
    };
    for (const Case& c : cases) {
        const auto r = saveCashFlowCode(db(), c.edit);
        EXPECT_FALSE(r.outcome.ok) << c.edit.segment;
        // The control-character refusal is only checked to name the field, so the rest of its text
        // may change.
        if (c.message == "项目名称含有控制字符")
            EXPECT_NE(r.outcome.message.find("项目名称"), std::string::npos) << r.outcome.message;
        else
            EXPECT_EQ(r.outcome.message, c.message) << c.edit.segment;
    }
    // None of the refused edits wrote a row; the fixture's five codes remain.
    EXPECT_EQ(listCashFlowCodes(db()).size(), 5u);

    // The full code is parent plus segment, "0102" + "01" = "010201", and the name is stored
    // trimmed; the parent column holds 0102's id 3 and the new row takes id 6, next after the
    // fixture's ids.
    const auto r = saveCashFlowCode(db(), newCode("0102", "01", " 利息 ", kCashOutflow));
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.code, "010201");
    const auto stored = findCashFlowCode(db(), "010201");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "利息");
    EXPECT_EQ(stored->direction, "流出");
    EXPECT_EQ(stored->parent, 3);  // the id of 0102
    EXPECT_EQ(stored->id, 6);
    // Having a child takes 0102 out of the leaves.
    EXPECT_FALSE(isCashFlowLeaf(db(), "0102"));
    EXPECT_TRUE(isCashFlowLeaf(db(), "010201"));
    EXPECT_EQ(findCashFlowCode(db(), "03"), std::nullopt);
    // An empty parent makes a level-one code, stored with kCashCodeRoot as its parent.
    EXPECT_TRUE(saveCashFlowCode(db(), newCode("", "03")).outcome.ok);
    EXPECT_EQ(findCashFlowCode(db(), "03")->parent, kCashCodeRoot);
}

// 0101, 010101 and 01010101 fill levels two to four; a fifth level is refused both by the
// pre-check and by the save. The level is the length over two (8 characters give 4), and a
// level-one code has an empty parent.
TEST_F(CashFlowCodes, CodesGoFourLevelsDeep) {
    ASSERT_TRUE(saveCashFlowCode(db(), newCode("0101", "01")).outcome.ok);
    ASSERT_TRUE(saveCashFlowCode(db(), newCode("010101", "01")).outcome.ok);
    EXPECT_EQ(cashFlowChildRefusal(db(), "01010101"), "代码最多4级。");
    EXPECT_EQ(saveCashFlowCode(db(), newCode("01010101", "01")).outcome.message, "代码最多4级。");
    EXPECT_EQ(cashFlowCodeLevel("01010101"), 4);
    EXPECT_EQ(cashFlowParentCode("01010101"), "010101");
    EXPECT_EQ(cashFlowParentCode("01"), "");
}

TEST_F(CashFlowCodes, ACodeInUseKeepsItsPlace) {
    storeSplit(2026, 3, 1, "0101", 500);
    // A stored split row on 0101 blocks children and deletion; 01 is refused as a summary code
    // because it has children, and neither refusal reaches the confirmation question.
    EXPECT_EQ(cashFlowChildRefusal(db(), "0101"), "代码已使用不能增加下级。");
    EXPECT_EQ(saveCashFlowCode(db(), newCode("0101", "01")).outcome.message,
              "代码已使用不能增加下级。");
    EXPECT_EQ(deleteCashFlowCode(db(), "0101", yes_).message, "     代码已使用不能删除。");
    EXPECT_EQ(deleteCashFlowCode(db(), "01", yes_).message, "     不能删除汇总代码。");
    EXPECT_TRUE(questions_.empty());

    // Its own two characters are fixed; name and direction may change.
    EXPECT_FALSE(cashFlowSegmentEditable(db(), "0101"));
    // A summary code's segment is fixed too, while 0102, unused and childless, may still change
    // it.
    EXPECT_FALSE(cashFlowSegmentEditable(db(), "01"));
    EXPECT_TRUE(cashFlowSegmentEditable(db(), "0102"));
    // An edit of existing 0101 that changes its segment to 05 is refused; keeping segment 01 lets
    // the name and direction change on 0101 alone, and its parent 01 stays inflow.
    CashFlowCodeEdit e{"0101", "", "05", "销售", kCashOutflow};
    EXPECT_EQ(saveCashFlowCode(db(), e).outcome.message, kMsgCashCodeFixed);
    e.segment = "01";
    ASSERT_TRUE(saveCashFlowCode(db(), e).outcome.ok);
    EXPECT_EQ(findCashFlowCode(db(), "0101")->name, "销售");
    EXPECT_EQ(findCashFlowCode(db(), "01")->direction, "流入");
    EXPECT_EQ(findCashFlowCode(db(), "0101")->direction, "流出");
    EXPECT_EQ(saveCashFlowCode(db(), {"01", "", "02", "x", kCashInflow}).outcome.message,
              kMsgCashCodeFixed);
}

// Segment 01 under 01 would collide with 0101, while 05 moves the row: 0102 becomes 0105 under the
// same parent id 1. Deletion asks first; No keeps the row, Yes removes it, and a second delete
// finds nothing.
TEST_F(CashFlowCodes, AnUnusedLeafMayMoveAndBeDeleted) {
    CashFlowCodeEdit e{"0102", "", "01", "其他", kCashInflow};
    EXPECT_EQ(saveCashFlowCode(db(), e).outcome.message, "项目编码已经被使用");
    e.segment = "05";
    const auto r = saveCashFlowCode(db(), e);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.code, "0105");
    EXPECT_FALSE(findCashFlowCode(db(), "0102"));
    EXPECT_EQ(findCashFlowCode(db(), "0105")->parent, 1);

    EXPECT_FALSE(deleteCashFlowCode(db(), "0105", no_).ok);
    EXPECT_EQ(questions_, std::vector<std::string>{"     确认要删除？   "});
    EXPECT_TRUE(findCashFlowCode(db(), "0105"));
    EXPECT_TRUE(deleteCashFlowCode(db(), "0105", yes_).ok);
    EXPECT_FALSE(findCashFlowCode(db(), "0105"));
    EXPECT_EQ(deleteCashFlowCode(db(), "0105", yes_).message, kMsgCashCodeGone);
}

}  // namespace
}  // namespace chenglan::testing
