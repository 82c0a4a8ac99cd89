// Review, posting and reverse posting of one big month.
//
// The generator spreads its vouchers over months of 27778 each (voucher
// numbers stay below 32768); here every three generated months are folded
// into one, numbered on, so a month holds about 83,000 vouchers and 290,000
// lines, as a year of 1,000,000 vouchers does. CHENGLAN_BENCH_VOUCHERS sets
// the number generated (83334 makes one such month, January 2026).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bench_sets.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/review.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"

namespace {

using namespace chenglan;

constexpr int kGeneratedPerMonth = 27778;

// The big set of bench_sets.h with every three generated months folded into one.
struct BigMonth {
    BigMonth() : set(*bench::bigSet().set) {
        Database& db = set.db;
        // Generated month g (0 = January 2026) goes to month g / 3 + 1 of 2026.
        db.execute(
            "UPDATE account SET pzbh = pzbh + (((kjnf - 2026) * 12 + kjyf - 1) % 3) * ?1, "
            "kjyf = ((kjnf - 2026) * 12 + kjyf - 1) / 3 + 1, kjnf = 2026",
            kGeneratedPerMonth);
        lines =
            db.queryInt("SELECT count(*) FROM account WHERE kjnf = 2026 AND kjyf = 1").value_or(0);
    }
    ReviewContext reviewer() { return ReviewContext{set.db, "复核员", false, {}}; }
    PostingContext poster() {
        return PostingContext{set.db, "记帐员", 2026, 1, false, CodeStructure(), {}};
    }
    void unreview() { set.db.exec("UPDATE account SET fhbz = 0, fh = '' WHERE kjyf = 1"); }

    OpenedAccountSet& set;
    std::int64_t lines = 0;
};

BigMonth& bigMonth() {
    static BigMonth big;
    return big;
}

void BM_BatchReview(benchmark::State& state) {
    BigMonth& big = bigMonth();
    for (auto _ : state) {
        state.PauseTiming();
        big.unreview();
        ReviewContext ctx = big.reviewer();
        state.ResumeTiming();
        const BatchReviewResult r = batchReview(ctx, 2026, 1);
        if (r.reviewed != big.lines) state.SkipWithError("not every line was reviewed");
    }
    state.counters["lines"] = static_cast<double>(big.lines);
}
BENCHMARK(BM_BatchReview)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PostMonth(benchmark::State& state) {
    BigMonth& big = bigMonth();
    PostingContext ctx = big.poster();
    for (auto _ : state) {
        state.PauseTiming();
        if (big.set.db.queryInt("SELECT count(*) FROM account WHERE kjyf = 1 AND fhbz = 1")
                .value_or(0) != big.lines) {
            ReviewContext rc = big.reviewer();
            batchReview(rc, 2026, 1);
        }
        unpostMonth(ctx);  // the previous round's posting, if any
        state.ResumeTiming();
        const PostingResult r = postMonth(ctx);
        if (!r.done() || r.lines != big.lines) state.SkipWithError(r.detail.c_str());
    }
    state.counters["lines"] = static_cast<double>(big.lines);
}
BENCHMARK(BM_PostMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnpostMonth(benchmark::State& state) {
    BigMonth& big = bigMonth();
    PostingContext ctx = big.poster();
    for (auto _ : state) {
        state.PauseTiming();
        postMonth(ctx);  // nothing to do when the month is posted already
        state.ResumeTiming();
        const PostingResult r = unpostMonth(ctx);
        if (!r.done() || r.lines != big.lines) state.SkipWithError(r.detail.c_str());
    }
    state.counters["lines"] = static_cast<double>(big.lines);
}
BENCHMARK(BM_UnpostMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
