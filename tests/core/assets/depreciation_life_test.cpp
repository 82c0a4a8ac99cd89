// The worked figures an accountant computes by hand, each over the whole life
// of the asset through the monthly run.

#include <numeric>

#include "asset_fixture.h"

namespace chenglan::testing {
namespace {

// Builds `times` copies of one amount, for lives whose months repeat the same figure.
std::vector<std::string> repeat(const char* amount, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), amount);
}

// Concatenates the parts in the order given, so a life reads as its runs of months one after
// another.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One asset's whole life. `residual` is a percentage of the original value, `months` the expected
// life, `amounts` the expected record of each month, and `total` the accumulated depreciation at
// the end.
struct LifeCase {
    const char* name;
    const char* method;
    const char* original;
    double residual;
    int months;
    std::vector<std::string> amounts;  // month by month
    const char* total;
};

class DepreciationLifeTest : public AssetTest {};

TEST_F(DepreciationLifeTest, WorkedFiguresOverTheWholeLife) {
    // Straight line gives 12000 × 95% / 60 = 190.00. For 1000 / 7 = 142.857, six months round to
    // 142.86 and the last takes the rest, 1000 − 857.16 = 142.84. Sum of the years' digits over 3
    // years (digits sum to 6) gives 12000 × 3/6 / 12 = 500.00, then 333.34 and 166.67, with the
    // last month closing on 12000. Double declining takes 2/5 = 40% of book value each month, then
    // the rest down to the 5% residual: 9500 − 8704 = 796.
    const LifeCase cases[] = {
        {"straight line with residual", kMethodStraightLine, "12000", 5, 60, repeat("190.00", 60),
         "11400.00"},
        {"straight line, odd split", kMethodStraightLine, "1000", 0, 7,
         join({repeat("142.86", 6), {"142.84"}}), "1000.00"},
        {"sum of the years' digits", kMethodSumOfYears, "12000", 0, 36,
         join({repeat("500.00", 12), repeat("333.34", 12), repeat("166.67", 11), {"166.55"}}),
         "12000.00"},
        {"double declining balance",
         kMethodDoubleDeclining,
         "10000",
         5,
         5,
         {"4000.00", "2400.00", "1440.00", "864.00", "796.00"},
         "9500.00"},
    };
    int n = 0;
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assets are numbered A1, A2 ... in case order, and the checking loop rebuilds the same
        // numbers with n reset to 0.
        const std::string number = "A" + std::to_string(++n);
        saveNew(card(number, c.method, c.original, c.residual, c.months));
    }
    // Two months past the longest life: a finished asset gets records of 0.
    const int last = kJan2026 + 61;
    // The months are run in order, one run each, 62 in all from kJan2026 to last.
    for (int p = kJan2026; p <= last; ++p) run(p);

    n = 0;
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = "A" + std::to_string(++n);
        std::vector<std::string> all = amountsOf(number, kJan2026, last);
        // Every asset has a record for each of the 62 months, including those after its life has
        // ended.
        ASSERT_EQ(all.size(), static_cast<std::size_t>(last - kJan2026 + 1));
        std::vector<std::string> life(all.begin(), all.begin() + c.months);
        EXPECT_EQ(life, c.amounts);
        for (std::size_t i = static_cast<std::size_t>(c.months); i < all.size(); ++i)
            EXPECT_EQ(all[i], "0.00") << "month " << i + 1;
        const auto done = loadCard(db(), number);
        // The card keeps the sum of its life's records, and its used months stop at the life
        // however many months were run after.
        EXPECT_EQ(done->accumulated.toString(), c.total);
        EXPECT_EQ(done->used, c.months);
    }
}

TEST_F(DepreciationLifeTest, WorkloadTakesTheMonthsUnits) {
    saveNew(card("W1", kMethodWorkload, "10000", 5, 1000));
    std::vector<WorkloadRow> rows = prepareWorkload(db(), kJan2026);
    ASSERT_EQ(rows.size(), 1u);
    rows[0].amount = 30;
    // The month's units are saved before the run: 10000 × 95% / 1000 × 30 = 285.00.
    ASSERT_TRUE(saveWorkload(db(), kJan2026, rows).ok);
    run(kJan2026);
    const auto records = depreciationRecords(db(), kJan2026);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].amount.toString(), "285.00");
    // Workload records carry a rate of 0, and used counts units rather than months.
    EXPECT_EQ(records[0].ratePercent, 0);
    EXPECT_EQ(loadCard(db(), "W1")->used, 30);

    // A month without workload leaves the units used where they are.
    run(kJan2026 + 1);
    EXPECT_EQ(amountsOf("W1", kJan2026 + 1, kJan2026 + 1), repeat("0.00", 1));
    EXPECT_EQ(loadCard(db(), "W1")->used, 30);
}

// An amount that rounds to 0 each month must not keep the asset from its end
// (600 runs through the database would take long: the month's step is the same).
TEST(DepreciationStep, MonthsAdvanceWhenTheAmountRoundsToZero) {
    // Steps month by month in memory, feeding each step's accumulated and used back into the card
    // as the run would store them. 1.00 / 600 rounds to 0.00 each month until the last, which
    // takes the whole 1.00.
    MonthStepInput in;
    in.card = {kMethodStraightLine, cents("1.00"), Money(), 0, 600, 0};
    std::vector<std::string> amounts;
    for (int p = kJan2026; p < kJan2026 + 600; ++p) {
        const MonthStep s = depreciateMonth(in, p);
        amounts.push_back(s.amount.toString());
        in.card.accumulated = s.accumulated;
        in.card.used = s.used;
    }
    EXPECT_EQ(std::vector<std::string>(amounts.begin(), amounts.end() - 1), repeat("0.00", 599));
    EXPECT_EQ(amounts.back(), "1.00");
    EXPECT_EQ(in.card.used, 600);
    EXPECT_EQ(in.card.accumulated.toString(), "1.00");
}

// Straight line gives 95 / 60 = 1.5833%. Sum of the years' digits changes year at used 12 and 24:
// 3/6, 2/6 and 1/6 spread over 12 months give 4.1667, 2.7778 and 1.3889%, and 12000 × 2.7778% =
// 333.34. Double declining gives 2 / 50 = 4%.
TEST(DepreciationMethod, RatesAndAmountsOfTheMethods) {
    struct Case {
        const char* method;
        const char* original;
        const char* accumulated;
        double residual;
        int expected, used;
        double rate;
        const char* amount;
    } cases[] = {
        {kMethodStraightLine, "12000", "0", 5, 60, 0, 1.5833, "190.00"},
        {kMethodSumOfYears, "12000", "0", 0, 36, 11, 4.1667, "500.00"},
        {kMethodSumOfYears, "12000", "0", 0, 36, 12, 2.7778, "333.34"},
        {kMethodSumOfYears, "12000", "0", 0, 36, 24, 1.3889, "166.67"},
        {kMethodDoubleDeclining, "10000", "0", 0, 50, 0, 4, "400.00"},
        {kMethodWorkload, "10000", "0", 0, 1000, 0, 0, "300.00"},
        {kMethodStraightLine, "12000", "0", 5, 0, 0, 0, "0.00"},  // N <= 0
        {"直线法", "12000", "0", 5, 60, 0, 0, "0.00"},            // unknown method
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " n=" + std::to_string(c.used));
        // Cards are given as {method, original, accumulated, residual, expected, used}. The
        // trailing 30 is the month's workload, so the workload case gets 10000 / 1000 × 30 =
        // 300.00.
        const MonthlyDepreciation m = computeMonthlyDepreciation(
            {c.method, cents(c.original), cents(c.accumulated), c.residual, c.expected, c.used},
            30);
        EXPECT_DOUBLE_EQ(m.ratePercent, c.rate);
        EXPECT_EQ(m.amount.toString(), c.amount);
    }
    // Halves go away from zero: 0.5 cent up.
    EXPECT_EQ(residualValue(cents("0.50"), 1).toString(), "0.01");
    // 1% of 0.49 is 0.49 cent and rounds down to 0.00, while 0.50 gives exactly half a cent and
    // rounds up.
    EXPECT_EQ(residualValue(cents("0.49"), 1).toString(), "0.00");
}

}  // namespace
}  // namespace chenglan::testing
