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

// One partner's detail ledger for the year: a leaf code's lines on the four
// sub-accounts and their parents, or a group code's (its nine partners'
// lines, a parent's running balance).
void BM_PartnerDetailLedger(benchmark::State& state, const char* code) {
    AuxLedgerQuery q = year();
    q.code = code;
    Database& set = db();
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto r = auxDetailLedger(set, q);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_PartnerDetailLedger, leaf, "2505")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PartnerDetailLedger, group, "25")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
