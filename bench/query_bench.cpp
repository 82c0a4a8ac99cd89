// The voucher query on a big account set: the default list of one month,
// a list as long as the month (three months of the generator, whose
// months stop at 27,778 vouchers), and a narrow search over all of them.
//
// The set is the big set of bench_sets.h; CHENGLAN_BENCH_VOUCHERS=83334 gives
// about 290,000 lines in January to March 2026.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bench_sets.h"
#include "core/ledgerdb/code_structure.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"
#include "core/vouchers/voucher_query.h"

namespace {

using namespace chenglan;

using bench::bigSet;

void runQuery(benchmark::State& state, const VoucherQueryConditions& c) {
    Database& db = bigSet().set->db;
    std::size_t lines = 0;
    for (auto _ : state) {
        const VoucherQueryResult r = queryVoucherLines(db, CodeStructure{}, c);
        lines = r.rows.size();
        benchmark::DoNotOptimize(r.rows.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// What the window lists first: the whole accounting month.
void BM_QueryDefaultMonth(benchmark::State& state) {
    runQuery(state, defaultQueryConditions(2026, 2));
}
BENCHMARK(BM_QueryDefaultMonth)->Unit(benchmark::kMillisecond);

void BM_QueryThreeMonths(benchmark::State& state) {
    auto c = defaultQueryConditions(2026, 1);
    c.to = defaultQueryConditions(2026, 3).to;
    runQuery(state, c);
}
BENCHMARK(BM_QueryThreeMonths)->Unit(benchmark::kMillisecond);

void BM_QueryNarrowSearch(benchmark::State& state) {
    auto c = defaultQueryConditions(2026, 1);
    c.to = defaultQueryConditions(2026, 3).to;
    c.fromAccount = "1001";
    c.toAccount = "1122";
    c.summary = "货款";
    c.fromAmount = Money::fromCents(100000);
    runQuery(state, c);
}
BENCHMARK(BM_QueryNarrowSearch)->Unit(benchmark::kMillisecond);

// The result set the print window gets for the month.
void BM_PrintTableDefaultMonth(benchmark::State& state) {
    Database& db = bigSet().set->db;
    const VoucherQueryResult r =
        queryVoucherLines(db, CodeStructure{}, defaultQueryConditions(2026, 2));
    for (auto _ : state) benchmark::DoNotOptimize(voucherQueryTable(r).rows.data());
}
BENCHMARK(BM_PrintTableDefaultMonth)->Unit(benchmark::kMillisecond);

// The engine alone: the same lines read and dropped, what the query cannot
// go below.
void BM_EngineReadsThreeMonths(benchmark::State& state) {
    Database& db = bigSet().set->db;
    std::int64_t n = 0;
    for (auto _ : state) {
        Statement st = db.prepare(
            "SELECT kjnf, kjyf, pzbh, pzfl, rq, itembm, pzzy, jfje, dfje, fhbz, jzbz, yl4, yl5 "
            "FROM account WHERE (kjnf, kjyf) >= (2026, 1) AND (kjnf, kjyf) <= (2026, 3) "
            "ORDER BY kjnf, kjyf, pzbh, pzfl, IDCode");
        n = 0;
        std::size_t bytes = 0;
        while (st.step()) {
            ++n;
            bytes += st.textView(4).size() + st.textView(5).size() + st.textView(6).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_EngineReadsThreeMonths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
