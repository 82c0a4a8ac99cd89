// Multi-column ledgers: saving definitions, the column layout, and the book
// with its analysis columns checked against the test's own sums.

#include <gtest/gtest.h>

#include "book_fixture.h"
#include "core/books/book_data.h"
#include "core/books/multi_column.h"
#include "core/shell/account_set_info.h"

namespace chenglan::testing {
namespace {

// Whole cents, so cents(4000) stands for 40.00.
Money cents(std::int64_t c) {
    return Money::fromCents(c);
}

// Places the account set's start in January 2026 and its current month in December 2026, so a
// ledger asked for March 2026 falls inside the set's period.
class MultiColumnTest : public BookTest {
  protected:
    void SetUp() override {
        BookTest::SetUp();
        info_.startYear = info_.currentYear = 2026;
        info_.startMonth = 1;
        info_.currentMonth = 12;
    }
    // 管理费用 analysed by 开办费 and 职工薪酬, both on the debit side.
    ColumnDefinition expenses() {
        // Each column is {side flag, account code, caption}. The flag is true on both columns, and
        // the layout test then lists both of them before the debit total.
        return {
            "管理费用多栏", "5602", {{true, "5602001", "开办费"}, {true, "5602002", "职工薪酬"}}};
    }
    AccountSetInfo info_;
};

// Two definitions are saved first, so the last case has a name to collide with. Each refusal case
// breaks exactly one rule: a summary code that is not a summary account, a name of spaces only
// (which counts as empty), no columns, a column code outside 5602, and renaming 其他 to a name
// another definition already holds.
TEST_F(MultiColumnTest, DefinitionsAreCheckedInOrder) {
    const Asker yes = [](const Question&) { return true; };
    ColumnDefinition d = expenses();
    // An empty previous name saves the definition as a new one.
    ASSERT_TRUE(saveDefinition(db(), d, "").ok);
    ColumnDefinition other{"其他", "5602", {{true, "5602003", "业务招待费"}}};
    ASSERT_TRUE(saveDefinition(db(), other, "").ok);
    struct Case {
        ColumnDefinition d;
        std::string previous;
        std::string refusal;
    } cases[] = {
        {{"x", "5602001", {{true, "5602001", "a"}}},
         "",
         std::string("5602001") + kMsgNotSummaryAccount},
        {{"  ", "5602", {{true, "5602001", "a"}}}, "", kMsgDefinitionNameEmpty},
        {{"x", "5602", {}}, "", kMsgNoColumns},
        {{"x", "5602", {{true, "1001", "a"}}}, "", kMsgColumnOutside},
        {{"管理费用多栏", "5602", {{true, "5602001", "a"}}}, "其他", kMsgDefinitionNameTaken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveDefinition(db(), c.d, c.previous).message, c.refusal) << c.d.name;
    // Saving under its own name replaces its columns.
    d.columns.pop_back();
    // When the previous name equals the definition's own name, the save is an update and not a
    // name clash. After pop_back only 开办费 is left, so the reload finds 1 column.
    EXPECT_TRUE(saveDefinition(db(), d, d.name).ok);
    EXPECT_EQ(loadDefinition(db(), d.name)->columns.size(), 1u);
    EXPECT_EQ(listDefinitions(db()).size(), 2u);
    // The asker answers every question with true, so any confirmation the delete asks for is
    // granted.
    EXPECT_TRUE(deleteDefinition(db(), "其他", yes).ok);
    EXPECT_EQ(listDefinitions(db()).size(), 1u);
    // Arranging lists every account below, on its own side.
    const auto arranged = arrangeColumns(db(), "5602");
    // The six or more entries come from the accounts under 5602 in the fixture's chart. The first
    // one is 5602001, on the debit side.
    ASSERT_GE(arranged.size(), 6u);
    EXPECT_EQ(arranged[0].code, "5602001");
    EXPECT_TRUE(arranged[0].debit);
}

// For an account on the debit side, the captions come in this order: the analysis columns, the
// debit total, then a single credit column.
TEST_F(MultiColumnTest, TheLayoutPutsTheAccountsOwnSideFirst) {
    std::vector<std::string> captions;
    for (const auto& e : multiColumnLayout(expenses(), Direction::Debit))
        captions.push_back(e.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"开办费", "职工薪酬", "借方合计", "贷方"}));
}

// Five rows are expected: the opening row, then one row per voucher (voucher 1 merges 1000 + 2000
// into a debit of 3000, split by column), then the month total and the year total. The 500 on
// 5602003 counts in the debit but in no column.
TEST_F(MultiColumnTest, AVoucherShowsInOneRowWithItsAnalysis) {
    ASSERT_TRUE(saveDefinition(db(), expenses(), "").ok);
    add({2, 10, 1, "5602002", 4000, 0});  // February, posted: in the year totals
    add({2, 10, 1, "1001", 0, 4000});
    add({3, 5, 1, "5602001", 1000, 0, true, "开办"});
    add({3, 5, 1, "5602002", 2000, 0, true, "工资"});
    add({3, 5, 1, "1001", 0, 3000});
    add({3, 6, 2, "5602003", 500, 0, true, "招待"});  // no column covers it
    add({3, 6, 2, "1001", 0, 500});
    const MultiColumnLedger l =
        buildMultiColumnLedger(db(), info_, {"管理费用多栏", {2026, 3, 3}, false});
    // refusal is an optional message, and the message is printed when one is present.
    ASSERT_FALSE(l.refusal) << *l.refusal;
    ASSERT_EQ(l.rows.size(), 5u);
    // The opening balance is the February debit of 4000 cents, which lies before the March period.
    EXPECT_EQ(l.rows[0].balance, cents(4000));
    const MultiColumnRow& v = l.rows[1];
    EXPECT_EQ(v.summary, "开办");
    EXPECT_EQ(v.debit, cents(3000));
    EXPECT_EQ(v.analysis, (std::vector<Money>{cents(1000), cents(2000)}));
    EXPECT_EQ(l.rows[2].debit, cents(500));
    EXPECT_EQ(l.rows[2].analysis, (std::vector<Money>{Money{}, Money{}}));
    // The running balance is 4000 + 3000 + 500 = 7500.
    EXPECT_EQ(l.rows[2].balance, cents(7500));
    EXPECT_EQ(l.rows[3].summary, kRowMonthTotal);
    EXPECT_EQ(l.rows[3].analysis, (std::vector<Money>{cents(1000), cents(2000)}));
    // The year total of a column includes its posted months before.
    EXPECT_EQ(l.rows[4].analysis, (std::vector<Money>{cents(1000), cents(6000)}));
    // The year debit is 4000 + 3000 + 500 = 7500, so the uncovered 500 is included even though no
    // column shows it.
    EXPECT_EQ(l.rows[4].debit, cents(7500));
    // The year total row carries no balance.
    EXPECT_FALSE(l.rows[4].balance);
    // A blank definition name is refused. value_or("") makes a missing refusal fail the
    // comparison.
    EXPECT_EQ(buildMultiColumnLedger(db(), info_, {"", {2026, 3, 3}}).refusal.value_or(""),
              kMsgChooseDefinition);
}

// A debit of 1000 followed by a credit of 1000 brings the balance back to zero. A zero balance
// shows the word 平 with an empty amount, and the year total row shows neither.
TEST_F(MultiColumnTest, ABalanceBackAtZeroReadsPing) {
    ASSERT_TRUE(saveDefinition(db(), expenses(), "").ok);
    add({3, 5, 1, "5602001", 1000, 0, false});
    add({3, 5, 1, "1001", 0, 1000, false});
    add({3, 6, 2, "5602001", 0, 1000, false, "冲回"});  // back to 0
    add({3, 6, 2, "1001", 1000, 0, false});
    const DataTable t =
        multiColumnData(buildMultiColumnLedger(db(), info_, {"管理费用多栏", {2026, 3, 3}, false}));
    // Columns are found by their field names in the exported table: jhdmc holds the direction word
    // and ye holds the balance.
    const int word = t.columnIndex("jhdmc"), balance = t.columnIndex("ye");
    ASSERT_GE(word, 0);
    std::vector<std::pair<std::string, std::string>> shown;  // 方向, 余额 per row
    for (const auto& row : t.rows)
        shown.emplace_back(cellText(row[static_cast<std::size_t>(word)]),
                           cellText(row[static_cast<std::size_t>(balance)]));
    // Opening, the two vouchers, month total, year total (no balance).
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"平", ""}, {"借", "10.00"}, {"平", ""}, {"平", ""}, {"", ""}}));
}

}  // namespace
}  // namespace chenglan::testing
