// The books on a posted year: the trial balance, the balance table and the
// general ledger read the account figures only; the detail ledger of the
// 1002 subtree reads its lines, and is measured beside the bare query that
// selects the same lines in the same order with a running balance.
//
// CHENGLAN_BENCH_VOUCHERS=1000000 gives the year (about 3.5 million
// lines; see postedYear() in bench_sets.h). BM_CliTrial runs chenglan-cli
// as a whole process on the same set.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_sets.h"
#include "core/books/balance_table.h"
#include "core/books/book_conditions.h"
#include "core/books/detail_ledger.h"
#include "core/books/general_ledger.h"
#include "core/books/summary_reports.h"
#include "core/shell/account_set_info.h"

namespace {

using namespace chenglan;

Database& db() {
    return bench::postedYear().set->db;
}

void BM_TrialBalance(benchmark::State& state) {
    const AccountSetInfo info = readAccountSetInfo(db());
    std::size_t rows = 0;
    for (auto _ : state) {
        const TrialBalance t = trialBalance(db(), info, 2026, 12, 6);
        rows = t.rows.size();
        benchmark::DoNotOptimize(t.rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond);

void BM_BalanceTablePostedYear(benchmark::State& state) {
    const AccountSetInfo info = readAccountSetInfo(db());
    BalanceTableRequest r;
    r.period = {2026, 1, 12};
    r.from = "1";
    r.to = "9";
    std::size_t rows = 0;
    for (auto _ : state) {
        const BalanceTable t = buildBalanceTable(db(), info, r);
        rows = t.rows.size();
        benchmark::DoNotOptimize(t.rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BalanceTablePostedYear)->Unit(benchmark::kMillisecond);

void BM_GeneralLedgerAllAccounts(benchmark::State& state) {
    const AccountSetInfo info = readAccountSetInfo(db());
    GeneralLedgerRequest r;
    r.period = {2026, 1, 12};
    r.from = "1";
    r.to = "9";
    std::size_t rows = 0;
    for (auto _ : state) {
        const GeneralLedger g = buildGeneralLedger(db(), info, r);
        rows = g.rows.size();
        benchmark::DoNotOptimize(g.rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_GeneralLedgerAllAccounts)->Unit(benchmark::kMillisecond);

// The book of 1002 over its subtree: every line, month totals and balances.
void BM_DetailLedger1002Subtree(benchmark::State& state) {
    const AccountSetInfo info = readAccountSetInfo(db());
    DetailLedgerRequest r;
    r.period = {2026, 1, 12};
    r.from = "1002";
    r.to = "1002";
    r.wholeCodes = true;  // the one book of the subtree
    std::size_t rows = 0;
    for (auto _ : state) {
        const DetailLedger d = buildDetailLedger(db(), info, r);
        rows = d.rows.size();
        benchmark::DoNotOptimize(d.rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DetailLedger1002Subtree)->Unit(benchmark::kMillisecond);

// What the book cannot go below: the same lines, in the same order, each
// read with its running balance.
void BM_Bare1002SubtreeQuery(benchmark::State& state) {
    std::int64_t n = 0;
    for (auto _ : state) {
        Statement st = db().prepare(
            "SELECT kjyf, rq, pzbh, pzfl, itembm, pzzy, jfje, dfje, "
            "SUM(jfje - dfje) OVER (ORDER BY rq, pzbh, pzfl ROWS UNBOUNDED PRECEDING) "
            "FROM account WHERE kjnf = 2026 AND kjyf >= 1 AND kjyf <= 12 "
            "AND itembm >= '1002' AND itembm < '1003' AND jzbz >= 1 ORDER BY rq, pzbh, pzfl");
        n = 0;
        while (st.step()) {
            benchmark::DoNotOptimize(st.text(5));
            benchmark::DoNotOptimize(st.money(8));
            ++n;
        }
    }
    state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_Bare1002SubtreeQuery)->Unit(benchmark::kMillisecond);

// `chenglan-cli book trial` as a whole process, output discarded.
void BM_CliTrial(benchmark::State& state) {
    const std::string command =
        std::string(CHENGLAN_CLI_PATH) + " --home '" + bench::postedYear().home.string() +
        "' --set " + bench::postedYear().set->entry.code +
        " --user 管理员 --date 2026-12-31 book trial --year 2026 --month 12 "
        "--format csv >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("chenglan-cli failed");
}
BENCHMARK(BM_CliTrial)->Unit(benchmark::kMillisecond)->UseRealTime();

// `chenglan-cli book detail` of the 1002 subtree with its sub-account books
// as a whole process, csv discarded; peak_mb is its largest resident size as
// /usr/bin/time reports it (a forked child's own rusage would count the
// benchmark's pages).
void BM_CliDetail1002(benchmark::State& state) {
    const auto peakFile = bench::postedYear().home / "cli-detail-peak.txt";
    const std::string command =
        "/usr/bin/time -f %M -o '" + peakFile.string() + "' " + std::string(CHENGLAN_CLI_PATH) +
        " --home '" + bench::postedYear().home.string() + "' --set " +
        bench::postedYear().set->entry.code +
        " --user 管理员 --date 2026-12-31 book detail --account 1002 --year 2026 --from 1 "
        "--to 12 --format csv >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("chenglan-cli failed");
    std::ifstream peak(peakFile);
    double kilobytes = 0;
    peak >> kilobytes;
    state.counters["peak_mb"] = kilobytes / 1024.0;
}
BENCHMARK(BM_CliDetail1002)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
