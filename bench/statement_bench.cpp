// Filling each shipped statement (balance sheet, income statement, cash-flow
// statement) for December on the posted year of bench_sets.h
// (CHENGLAN_BENCH_VOUCHERS=1000000 gives the year): the account
// figures read once per fill, the carry-forward keywords from the lines, the
// workbook read, the period sheet written and saved. A new set comes with
// the three statements and their workbooks.

#include <benchmark/benchmark.h>

#include "bench_sets.h"
#include "core/periodend/account_figures.h"
#include "core/periodend/statements.h"

namespace {

using namespace chenglan;

void fillShipped(benchmark::State& state, const std::string& code) {
    bench::BigSet& year = bench::postedYear();
    Database& db = year.set->db;
    for (auto _ : state) {
        AccountFigures figures(db);
        const CallSources sources{"基准", *fillPeriod(2026, "12月"), accountFigureSource(figures),
                                  cashFlowFigureSource(db)};
        const Outcome r = fillStatement(db, year.home, code, sources, "管理员");
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
}

void BM_FillBalanceSheet(benchmark::State& state) {
    fillShipped(state, "xq01");
}
BENCHMARK(BM_FillBalanceSheet)->Unit(benchmark::kMillisecond);
void BM_FillIncomeStatement(benchmark::State& state) {
    fillShipped(state, "xq02");
}
BENCHMARK(BM_FillIncomeStatement)->Unit(benchmark::kMillisecond);
void BM_FillCashFlowStatement(benchmark::State& state) {
    fillShipped(state, "xq03");
}
BENCHMARK(BM_FillCashFlowStatement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
