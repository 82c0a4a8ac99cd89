// Building the carry-forward voucher of the last month of the posted year
// of bench_sets.h (CHENGLAN_BENCH_VOUCHERS=1000000 gives the year of
// twelve months of about 83,000 vouchers), in both modes.

#include <benchmark/benchmark.h>

#include "bench_sets.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/periodend/carry_forward.h"
#include "core/periodend/carry_pairs.h"

namespace {

using namespace chenglan;

// Holds the posted year's set by reference. Its construction, done once through carryYear, inserts
// four carry-forward pairs, ids 10 to 40, each mapping an account to 3103 or 3104006.
struct CarryYear {
    CarryYear() : set(*bench::postedYear().set) {
        Database& db = set.db;
        lastMonth = 12;
        // No year in the filter: every line of the posted year is in 2026.
        lines = db.queryInt("SELECT count(*) FROM account WHERE kjyf = ?", lastMonth).value_or(0);
        db.execute(
            "INSERT INTO t_szzjy (id, yKmbm, yKmmc, mKmbm, mKmmc) VALUES "
            "(10, '50', '收入', '3103', '本年利润'), (20, '54', '成本', '3103', '本年利润'), "
            "(30, '56', '费用', '3104006', '未分配利润'), (40, '57', '支出', '3103', '本年利润')");
    }

    void run(benchmark::State& state, CarryMode mode) {
        EntryContext ctx{set.db, "管理员", true, false, 2026, lastMonth, false, {}};
        CarryOptions o;
        o.mode = mode;
        // These ids are the pair rows inserted by the constructor.
        o.checkedPairs = {10, 20, 30, 40};
        std::size_t voucherLines = 0;
        for (auto _ : state) {
            // Only the draft is built, and the loop stops at the first failure with the outcome's
            // message.
            const CarryResult r = buildCarryForward(ctx, o, [](const Question&) { return true; });
            if (!r.draft) {
                state.SkipWithError(r.outcome.message.c_str());
                break;
            }
            voucherLines = r.draft->lines.size();
        }
        // The counters keep the month's line count and the size of the last draft.
        state.counters["month_lines"] = static_cast<double>(lines);
        state.counters["voucher_lines"] = static_cast<double>(voucherLines);
    }

    OpenedAccountSet& set;
    int lastMonth = 1;
    std::int64_t lines = 0;
};

CarryYear& carryYear() {
    static CarryYear year;
    return year;
}

void BM_CarryForwardAutomatic(benchmark::State& state) {
    carryYear().run(state, CarryMode::Automatic);
}
BENCHMARK(BM_CarryForwardAutomatic)->Unit(benchmark::kMillisecond);

void BM_CarryForwardPairs(benchmark::State& state) {
    carryYear().run(state, CarryMode::Pairs);
}
BENCHMARK(BM_CarryForwardPairs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
