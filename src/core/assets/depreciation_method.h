#pragma once
// The monthly depreciation of one asset: the rate and amount of its method
// (computer_zczj) and the month's step of the run with its limits. Pure
// functions over exact cents; rates are percentages kept as doubles for
// display and storage only, every amount comes from integer arithmetic.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ledgerdb/money.h"

namespace chenglan {

inline constexpr const char* kMethodStraightLine = "年平均折旧法";
inline constexpr const char* kMethodSumOfYears = "年数总和法";
inline constexpr const char* kMethodDoubleDeclining = "双倍余额递减法";
inline constexpr const char* kMethodWorkload = "工作量法";

enum class DepreciationMethod { Unknown, StraightLine, SumOfYears, DoubleDeclining, Workload };
DepreciationMethod methodOf(std::string_view text);
bool isTimeMethod(DepreciationMethod m);

// What the computation reads from a card.
struct DepreciationBasis {
    std::string method;         // zjff
    Money original;             // gzyz (V)
    Money accumulated;          // ljzj (A)
    double residualRate = 0;    // yjczl in percent (r)
    std::int64_t expected = 0;  // yjyf (N): months, or the total workload
    std::int64_t used = 0;      // ytyf (n)
};

// The expected residual value S = V x r / 100, to the cent.
Money residualValue(Money original, double residualRatePercent);

struct MonthlyDepreciation {
    double ratePercent = 0;  // R
    Money amount;            // D
};
// computer_zczj: the month's rate and amount by the card's method; the
// workload method takes the month's workload. An unknown method or N <= 0
// gives zeros.
MonthlyDepreciation computeMonthlyDepreciation(const DepreciationBasis& card,
                                               std::int64_t monthWorkload = 0);

// One card in one run, before and after.
struct MonthStepInput {
    DepreciationBasis card;
    double cardRate = 0;           // yzjl before the run
    Money cardAmount;              // yzje before the run
    int bookedPeriod = 0;          // rzyf
    bool stateDepreciates = true;  // the usage state's zjbz
    std::int64_t workload = 0;     // the month's gzl (workload method)
};
struct MonthStep {
    double ratePercent = 0;  // the record's yzjl
    Money amount;            // the record's yzje
    Money accumulated;       // A + D, the record's and the card's ljzj
    std::int64_t used = 0;   // the record's and the card's ytyf after the month
    bool advanced = false;   // the card takes R, D and the new ytyf
    double cardRate = 0;     // yzjl of the card after the run
    Money cardAmount;        // yzje of the card after the run
};
// The run's step for period `period`: the computation and the limits in
// order (booked this period, a state without depreciation, net value at the
// residual value, fully used, the amount capped at the residual value, the
// last month or last workload taking the remainder). A depreciating month of
// a time method advances the months used even when its amount rounds to 0,
// so that a small asset still reaches its end.
MonthStep depreciateMonth(const MonthStepInput& in, int period);

}  // namespace chenglan
