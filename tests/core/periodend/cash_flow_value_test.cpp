/*
 * Checks cashFlowValue, which sums stored split amounts for a code and a keyword over a
 * statement's period. SetUp stores rows across months and two years; the helper turns a period
 * name of 2026 into months through fillPeriod and returns cents. The tests cover prefix sums, the
 * period and year-to-date keywords, the raw cashFlowResult, and a failed query.
 */
#include "core/periodend/cash_flow_value.h"

#include "core/periodend/cash_flow_fixture.h"

namespace chenglan::testing {
namespace {

class CashFlowValue : public CashFlowTest {
  protected:
    void SetUp() override {
        CashFlowTest::SetUp();
        // January 2026 number 0 is an opening, counted in the first quarter; the 2025 row must
        // never count in 2026.
        storeSplit(2026, 1, 0, "0101", 100);  // an opening
        storeSplit(2026, 2, 3, "0101", 2000, 5);
        storeSplit(2026, 3, 1, "0102", 30000, 7);
        storeSplit(2026, 3, 2, "0201", 0, 4000);
        storeSplit(2026, 5, 1, "0101", 500000);
        storeSplit(2025, 3, 1, "0101", 9900);
        // A code that merely looks like a pattern must match only itself.
        storeSplit(2026, 3, 4, "0_", 11);
    }
    std::int64_t cents(std::string_view code, std::string_view keyword, const char* period) {
        return cashFlowValue(db(), code, keyword, *fillPeriod(2026, period)).cents();
    }
};

// In March only 0102's 30000 is under 01. The first quarter adds the opening 100 and February's
// 2000, and the outflows are 5 + 7 = 12. "0" takes 0102 and "0_" (30000 + 11), "%" matches
// nothing, and the unknown keyword 余额 gives zero.
TEST_F(CashFlowValue, ACodeSumsEveryCodeBelowIt) {
    EXPECT_EQ(cents("01", "流入", "3月"), 30000);
    EXPECT_EQ(cents("01", "本期流入", "一季度"), 100 + 2000 + 30000);
    EXPECT_EQ(cents("0101", "本期流入", "一季度"), 2100);
    EXPECT_EQ(cents("01", "流出", "一季度"), 12);
    EXPECT_EQ(cents("02", "本期流出", "3月"), 4000);
    EXPECT_EQ(cents("0", "流入", "3月"), 30000 + 11);
    EXPECT_EQ(cents("0_", "流入", "3月"), 11);
    EXPECT_EQ(cents("%", "流入", "全年"), 0);
    EXPECT_EQ(cents("03", "流入", "全年"), 0);
    EXPECT_EQ(cents("01", "余额", "全年"), 0);
}

TEST_F(CashFlowValue, TheYearToDateEndsWithTheStatementsMonth) {
    // A March statement filled in June shows nothing of May.
    EXPECT_EQ(cents("01", "本年累计流入", "3月"), 100 + 2000 + 30000);
    EXPECT_EQ(cents("01", "本年累计流出", "3月"), 12);
    EXPECT_EQ(cents("01", "本年累计流入", "二季度"), 100 + 2000 + 30000 + 500000);
    EXPECT_EQ(cents("01", "本年累计流入", "全年"), 532100);
    // The raw function takes its months as given.
    EXPECT_EQ(cashFlowResult(db(), "01", 2026, 1, "流入", 12).cents(), 532100);
    // Given months 1 to 12, cashFlowResult sums 532100 for 流入 but returns zero for 本期流入.
    EXPECT_EQ(cashFlowResult(db(), "01", 2026, 1, "本期流入", 12).cents(), 0);
    EXPECT_TRUE(isCashFlowKeyword("本年累计流出"));
    EXPECT_FALSE(isCashFlowKeyword("期末余额"));
}

// Dropping the table makes the query fail: the value is zero and exactly one line is logged with
// the function's prefix.
TEST_F(CashFlowValue, AFailureIsLoggedAndGivesZero) {
    db().exec("DROP TABLE xjll_gzdg");
    std::vector<std::string> logged;
    EXPECT_TRUE(cashFlowValue(db(), "01", "流入", 2026, 1, 3, [&](const std::string& t) {
                    logged.push_back(t);
                }).isZero());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("bb_xjll_result--", 0), 0u);
}

}  // namespace
}  // namespace chenglan::testing
