// Review, posting and reverse posting of one big month.
//
// The generator spreads its vouchers over months of 27778 each (voucher
// numbers stay below 32768); here every three generated months are folded
// into one, numbered on, so a month holds about 83,000 vouchers and 290,000
// lines, as a year of 1,000,000 vouchers does. CHENGLAN_BENCH_VOUCHERS sets
// the number generated (default 83334: one such month, January 2026).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/shell/account_sets.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/review.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"
#include "voucher_generator.h"

namespace {

using namespace chenglan;

constexpr int kGeneratedPerMonth = 27778;

std::int64_t benchVouchers() {
    if (const char* v = std::getenv("CHENGLAN_BENCH_VOUCHERS")) return std::atoll(v);
    return 83334;
}

struct BigMonth {
    BigMonth()
        : home(std::filesystem::temp_directory_path() /
               ("chenglan-bench-posting-" + std::to_string(::getpid()))),
          sets((std::filesystem::remove_all(home), std::filesystem::create_directories(home),
                ProgramHome(home))) {
        CreateRequest req;
        req.name = "登帐基准";
        req.year = 2026;
        req.month = 1;
        auto opened = sets.open(sets.create(req).code);
        set.emplace(std::move(*opened.set));
        Database& db = set->db;
        const auto csv = home / "vouchers.csv";
        {
            std::ofstream out(csv, std::ios::binary);
            bench::VoucherGeneratorOptions o;
            o.vouchers = benchVouchers();
            o.perMonth = kGeneratedPerMonth;
            bench::writeVoucherCsv(out, bench::detailAccountsForBench(db), o);
        }
        EntryContext ctx{db, "制单员", true, false, 2026, 1, false, {}};
        std::ifstream in(csv, std::ios::binary);
        const auto r = importVouchersCsv(ctx, in, {}, [](const Question&) { return true; });
        if (!r.outcome.ok) throw std::runtime_error(r.outcome.message);
        // Generated month g (0 = January 2026) goes to month g / 3 + 1 of 2026.
        db.execute(
            "UPDATE account SET pzbh = pzbh + (((kjnf - 2026) * 12 + kjyf - 1) % 3) * ?1, "
            "kjyf = ((kjnf - 2026) * 12 + kjyf - 1) / 3 + 1, kjnf = 2026",
            kGeneratedPerMonth);
        lines =
            db.queryInt("SELECT count(*) FROM account WHERE kjnf = 2026 AND kjyf = 1").value_or(0);
    }
    ~BigMonth() {
        set.reset();
        std::filesystem::remove_all(home);
    }
    ReviewContext reviewer() { return ReviewContext{set->db, "复核员", false, {}}; }
    PostingContext poster() {
        return PostingContext{set->db, "记帐员", 2026, 1, false, CodeStructure(), {}};
    }
    void unreview() { set->db.exec("UPDATE account SET fhbz = 0, fh = '' WHERE kjyf = 1"); }

    std::filesystem::path home;
    AccountSets sets;
    std::optional<OpenedAccountSet> set;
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
        if (big.set->db.queryInt("SELECT count(*) FROM account WHERE kjyf = 1 AND fhbz = 1")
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
