// The business-partner ledgers on a posted year whose receivable and payable
// lines carry partner codes (postedPartnerYear() in bench_sets.h): the
// general ledger of every code and account for the year, and one partner's
// detail ledger, each as the query dialog computes it.
//
// CHENGLAN_BENCH_VOUCHERS=1000000 gives the year (about 3.5 million
// lines, 700,000 of them with a partner code).

#include <benchmark/benchmark.h>

#include "bench_sets.h"
#include "core/auxiliary/aux_ledger.h"

namespace {

using namespace chenglan;

Database& db() {
    return bench::postedPartnerYear().set->db;
}

AuxLedgerQuery year() {
    AuxLedgerQuery q;
    q.dimension = Dimension::Partner;
    q.year = 2026;
    q.firstMonth = 1;
    q.lastMonth = 12;
    return q;
}

void BM_PartnerGeneralLedgerYear(benchmark::State& state) {
    Database& set = db();  // built before the clock runs
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto r = auxGeneralLedger(set, year());
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PartnerGeneralLedgerYear)->Unit(benchmark::kMillisecond);

// A leaf partner: its lines on all four sub-accounts and their parents.
void BM_PartnerDetailLedgerOneCode(benchmark::State& state) {
    AuxLedgerQuery q = year();
    q.code = "2505";
    Database& set = db();
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto r = auxDetailLedger(set, q);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PartnerDetailLedgerOneCode)->Unit(benchmark::kMillisecond);

// A group code: its nine partners' lines, a parent's running balance.
void BM_PartnerDetailLedgerGroup(benchmark::State& state) {
    AuxLedgerQuery q = year();
    q.code = "25";
    Database& set = db();
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto r = auxDetailLedger(set, q);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PartnerDetailLedgerGroup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
