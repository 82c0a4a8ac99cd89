/*
 * Computes depreciation in whole cents with 128-bit intermediates, rates held in millionths, and
 * every division rounded half away from zero. computeMonthlyDepreciation gives a month's rate and
 * amount for one method; depreciateMonth decides whether the month depreciates at all, keeps the
 * net value from falling below the residual, lets the last month take what is left and advances
 * the used count.
 */
#include "core/assets/depreciation_method.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace chenglan {
namespace {

// A GCC and Clang extension; products such as cents x rate x rate exceed 64 bits.
__extension__ using Wide = __int128;

constexpr std::int64_t kMillion = 1'000'000;
// 100 % is 100,000,000 in these units.
constexpr std::int64_t kWholeRate = 100 * kMillion;  // 100 % in millionths of a percent

// num / den rounded half away from zero; den > 0.
Wide roundedDiv(Wide num, Wide den) {
    // 7 / 2 gives 3 rem 1, and 2 x 1 >= 2 makes 4; -7 / 2 truncates to -3 rem -1 and becomes -4.
    const Wide q = num / den, r = num % den;
    if (2 * (r < 0 ? -r : r) >= den) return num < 0 ? q - 1 : q + 1;
    return q;
}

Money centsOf(Wide cents) {
    // Results outside the 64-bit range throw MoneyOverflow.
    if (cents > INT64_MAX || cents < INT64_MIN) throw MoneyOverflow("depreciation amount");
    return Money::fromCents(static_cast<std::int64_t>(cents));
}

// The residual rate in millionths of a percent, as the six places it is shown with.
std::int64_t rateMillionths(double percent) {
    // 5 % gives 5,000,000.
    return std::llround(percent * kMillion);
}

// q is a fraction times 1e6; q = 7917 gives 0.7917 %.
double percentOf(Wide fractionMillionths) {
    // q x 100 in percent: the six places of q leave four.
    return static_cast<double>(static_cast<std::int64_t>(fractionMillionths)) / 10'000.0;
}

}  // namespace

// Only an exact match counts; any other text is Unknown.
DepreciationMethod methodOf(std::string_view text) {
    if (text == kMethodStraightLine) return DepreciationMethod::StraightLine;
    if (text == kMethodSumOfYears) return DepreciationMethod::SumOfYears;
    if (text == kMethodDoubleDeclining) return DepreciationMethod::DoubleDeclining;
    if (text == kMethodWorkload) return DepreciationMethod::Workload;
    return DepreciationMethod::Unknown;
}

bool isTimeMethod(DepreciationMethod m) {
    return m == DepreciationMethod::StraightLine || m == DepreciationMethod::SumOfYears ||
           m == DepreciationMethod::DoubleDeclining;
}

// 10,000,000 cents at 5 % gives 10,000,000 x 5,000,000 / 1e8 = 500,000 cents.
Money residualValue(Money original, double residualRatePercent) {
    return centsOf(
        roundedDiv(Wide(original.cents()) * rateMillionths(residualRatePercent), kWholeRate));
}

MonthlyDepreciation computeMonthlyDepreciation(const DepreciationBasis& card,
                                               std::int64_t monthWorkload) {
    MonthlyDepreciation out;
    const Wide n = card.expected;
    // With no expected life or workload the rate and amount stay zero.
    if (n <= 0) return out;
    const Wide v = card.original.cents();
    const Wide keep = kWholeRate - rateMillionths(card.residualRate);  // (1 - r/100) x 1e8
    Wide q = 0;                                                        // q x 1e6
    switch (methodOf(card.method)) {
        case DepreciationMethod::StraightLine:
            // With a 5 % residual and 120 months, q = 95,000,000 / 12,000 = 7917, so 10,000,000
            // cents give 79,170 cents.
            q = roundedDiv(keep, 100 * n);
            out.amount = centsOf(roundedDiv(v * q, kMillion));
            break;
        case DepreciationMethod::SumOfYears: {
            // The remaining whole years over the sum of the years' digits, by month.
            const Wide years = card.used / 12;
            // With 60 months and used below 12, q = 60 x 2e6 / (60 x 72) = 27778, and 10,000,000
            // cents at 5 % residual give 263,891 cents.
            q = roundedDiv((n - 12 * years) * 2 * kMillion, n * (n + 12));
            out.amount = centsOf(roundedDiv(v * keep * q, Wide(kWholeRate) * kMillion));
            break;
        }
        case DepreciationMethod::DoubleDeclining:
            // Applied to the current net value, without subtracting the residual.
            q = roundedDiv(2 * kMillion, n);
            out.amount = centsOf(roundedDiv((v - Wide(card.accumulated.cents())) * q, kMillion));
            break;
        case DepreciationMethod::Workload: {
            const Wide base = v - residualValue(card.original, card.residualRate).cents();
            // Here expected is the total workload: the depreciable base times this month's
            // workload over that total.
            out.amount = centsOf(roundedDiv(base * monthWorkload, n));
            return out;  // the rate stays 0
        }
        case DepreciationMethod::Unknown:
            return out;
    }
    out.ratePercent = percentOf(q);
    return out;
}

MonthStep depreciateMonth(const MonthStepInput& in, int period) {
    const DepreciationBasis& c = in.card;
    const DepreciationMethod method = methodOf(c.method);
    MonthlyDepreciation m = computeMonthlyDepreciation(c, in.workload);
    const Money net = c.original - c.accumulated;
    const Money residual = residualValue(c.original, c.residualRate);
    // The workload method advances used by the month's workload, the other methods by one month.
    const std::int64_t step = method == DepreciationMethod::Workload ? in.workload : 1;
    const std::int64_t left = c.expected - c.used;

    bool depreciates = true;
    // Booked in this very period, a state that does not depreciate, net at or below the residual,
    // life used up, an unknown method or no expected value each give a zero month.
    if (in.bookedPeriod == period || !in.stateDepreciates || net <= residual ||
        c.expected == c.used || method == DepreciationMethod::Unknown || c.expected <= 0) {
        m = {};
        depreciates = false;
    } else if (net - m.amount < residual) {
        // Caps the amount so net stops exactly at the residual.
        m.amount = net - residual;
    } else if (left <= step) {
        // The last month (or the last of the workload) takes what is left.
        m.amount = net - residual;
    }

    MonthStep s;
    s.ratePercent = m.ratePercent;
    s.amount = m.amount;
    s.accumulated = c.accumulated + m.amount;
    s.used = c.used;
    s.cardRate = in.cardRate;
    s.cardAmount = in.cardAmount;
    // Time methods advance even on a zero amount; the workload method only when something was
    // depreciated. With expected 1000, used 950 and a workload of 80, used becomes 1000.
    const bool advance = !m.amount.isZero() || (depreciates && isTimeMethod(method));
    if (advance && step > 0) {
        s.advanced = true;
        s.used = c.used + std::min(step, left);
        // Without an advance the card keeps the rate and amount it came with.
        s.cardRate = m.ratePercent;
        s.cardAmount = m.amount;
    }
    return s;
}

}  // namespace chenglan
