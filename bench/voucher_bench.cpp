// Voucher entry on a big account set: importing generated vouchers, the
// next number, navigation, opening a voucher and saving one more.
//
// The big set of bench_sets.h holds the generated vouchers.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bench_sets.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"
#include "voucher_generator.h"

namespace {

using namespace chenglan;

using bench::benchEntryContext;
using bench::benchFolder;
using bench::benchVouchers;
using bench::bigSet;
using bench::generatedCsv;

// Each iteration builds a fresh folder and account set with timing paused; only importVouchersCsv
// is timed. Every question the import asks is answered yes.
void BM_ImportVouchers(benchmark::State& state) {
    const auto& csv = generatedCsv();
    std::int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto dir = benchFolder("import");
        {
            AccountSets sets{ProgramHome(dir)};
            auto opened = sets.open(bench::createBenchSet(sets));
            EntryContext ctx = benchEntryContext(opened.set->db);
            std::ifstream in(csv, std::ios::binary);
            // Timing resumes only after the set is created and the CSV is opened, and it pauses
            // again right after the import returns.
            state.ResumeTiming();
            const auto r = importVouchersCsv(ctx, in, {}, [](const Question&) { return true; });
            state.PauseTiming();
            if (!r.outcome.ok) state.SkipWithError(r.outcome.message.c_str());
            // Keeps the line count of the last iteration for the counter.
            lines = r.lines;
        }
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["vouchers"] = static_cast<double>(benchVouchers());
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ImportVouchers)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare engine's load of the same lines, for comparison with the import:
// the rows as the import stored them, inserted by one prepared statement in
// one transaction into a fresh set, indexes kept row by row.
void BM_BareLoadOfTheImportedLines(benchmark::State& state) {
    // kCount must equal the 19 names here and the 19 placeholders of the INSERT, or binding goes
    // out of step.
    constexpr const char* kColumns =
        "kjnf, kjyf, rq, pzbh, pzfl, itembm, pzzy, jfje, dfje, total, linecount, zd, fhbz, "
        "jzbz, fjs, bmbm, xmbm, khbm, tjbm";
    constexpr int kCount = 19;
    // Every row of the big set is read once, before the loop and untimed, as text in IDCode order.
    // The insert then replays them in their stored order, with every value bound as text.
    std::vector<std::vector<std::string>> rows;
    {
        Statement st = bigSet().set->db.prepare(std::string("SELECT ") + kColumns +
                                                " FROM account ORDER BY IDCode");
        while (st.step()) {
            std::vector<std::string>& row = rows.emplace_back();
            for (int i = 0; i < kCount; ++i) row.push_back(st.text(i));
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        const auto dir = benchFolder("bare-load");
        {
            AccountSets sets{ProgramHome(dir)};
            auto opened = sets.open(bench::createBenchSet(sets));
            Database& db = opened.set->db;
            state.ResumeTiming();
            // Timing resumes before the transaction opens, so BEGIN, every insert and COMMIT are
            // all counted.
            Transaction tx(db);
            Statement insert = db.prepare(std::string("INSERT INTO account (") + kColumns +
                                          ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            for (const auto& row : rows) {
                // Resetting before binding reuses the one prepared statement for every row.
                insert.reset();
                for (int i = 0; i < kCount; ++i) insert.bind(i + 1, row[i]);
                insert.run();
            }
            tx.commit();
            // Pausing inside the block keeps closing the set and deleting the folder out of the
            // timing.
            state.PauseTiming();
        }
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_BareLoadOfTheImportedLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NextNumber(benchmark::State& state) {
    Database& db = bigSet().set->db;
    for (auto _ : state) benchmark::DoNotOptimize(nextVoucherNumber(db, 2026, 6));
}
BENCHMARK(BM_NextNumber)->Unit(benchmark::kMicrosecond);

void BM_NavigateNext(benchmark::State& state) {
    Database& db = bigSet().set->db;
    // Integer half of June's largest number; for example, 27,778 gives 13,889.
    const int middle = largestVoucherNumber(db, 2026, 6) / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(navigateVoucher(db, Navigation::Next, 2026, 6, middle, false));
}
BENCHMARK(BM_NavigateNext)->Unit(benchmark::kMicrosecond);

// What opening the window does with the data: a new voucher, then a stored one.
void BM_OpenVoucher(benchmark::State& state) {
    Database& db = bigSet().set->db;
    EntryContext ctx = benchEntryContext(db);
    const int middle = largestVoucherNumber(db, 2026, 6) / 2;
    const auto today = std::chrono::year_month_day{std::chrono::year{2026} / 6 / 15};
    for (auto _ : state) {
        benchmark::DoNotOptimize(startNewVoucher(ctx, today, today));
        benchmark::DoNotOptimize(openVoucher(db, {2026, 6, middle}));
    }
}
BENCHMARK(BM_OpenVoucher)->Unit(benchmark::kMicrosecond);

void BM_SaveVoucher(benchmark::State& state) {
    Database& db = bigSet().set->db;
    EntryContext ctx = benchEntryContext(db);
    // The indexes 3, 40, 7 and 90 need at least 91 accounts; the default asks for up to 150.
    const auto accounts = bench::detailAccountsForBench(db);
    const auto date = std::chrono::year_month_day{std::chrono::year{2026} / 6 / 28};
    const auto line = [](const std::string& code, std::int64_t debit, std::int64_t credit) {
        VoucherLine l;
        l.code = code;
        l.summary = "支付货款";
        l.debit = Money::fromCents(debit);
        l.credit = Money::fromCents(credit);
        return l;
    };
    for (auto _ : state) {
        VoucherDraft d = newVoucherOn(ctx, date);
        // Debits 12,000 + 3,456 = 15,456 cents equal credits 10,000 + 5,456 = 15,456, so the draft
        // balances. Each saved iteration adds one more voucher to June 2026 of the shared big set.
        d.lines = {line(accounts[3], 12000, 0), line(accounts[40], 3456, 0),
                   line(accounts[7], 0, 10000), line(accounts[90], 0, 5456)};
        const SaveResult r = saveVoucher(ctx, d, [](const Question&) { return true; });
        // Any save that does not report saved stops the benchmark with the outcome's message.
        if (!r.saved()) state.SkipWithError(r.outcome.message.c_str());
    }
}
BENCHMARK(BM_SaveVoucher)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
