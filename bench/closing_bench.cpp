// Month-end closing of one month and the year-end closing on the posted
// year of bench_sets.h (CHENGLAN_BENCH_VOUCHERS=1000000 gives the issue's
// year). November and December are closed. The generated vouchers leave
// profit-and-loss balances, so the closing answers Yes to that question and
// runs as a set whose code does not ask for even profit-and-loss totals.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_sets.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/periodend/closing.h"

namespace {

using namespace chenglan;

struct ClosingYear {
    ClosingYear() : set(*bench::postedYear().set) {
        lines = set.db.queryInt("SELECT count(*) FROM account").value_or(0);
    }
    // The account set back in `month` with every month before it closed.
    void resetTo(int month) {
        Database& db = set.db;
        db.exec("DELETE FROM ylTable WHERE yl7 = 1");
        for (const char* t : {"accountcount", "bmqc", "xmqc", "khqc", "tjqc"})
            db.execute(std::string("DELETE FROM ") + t + " WHERE kjnf = 2027");
        for (int m = 1; m < month; ++m) setMonthStatus(db, 2026, m, true);
        setMonthStatus(db, 2026, month, false);
        db.execute("UPDATE ztxx SET kjnf = 2026, kjyf = ?", month);
    }
    ClosingContext context(int month) {
        return ClosingContext{
            set.db, "B001", "管理员", 2026, month, 2026, 1, CodeStructure::read(set.db), 1, {}};
    }

    OpenedAccountSet& set;
    std::int64_t lines = 0;
};

ClosingYear& closingYear() {
    static ClosingYear year;
    return year;
}

void closeBenchMonth(benchmark::State& state, int month) {
    ClosingYear& year = closingYear();
    for (auto _ : state) {
        state.PauseTiming();
        year.resetTo(month);
        ClosingContext ctx = year.context(month);
        state.ResumeTiming();
        const ClosingResult r = closeMonth(ctx, [](const Question&) { return true; });
        if (!r.done()) state.SkipWithError(r.outcome.message.c_str());
    }
    state.counters["lines"] = static_cast<double>(year.lines);
}

void BM_CloseMonth(benchmark::State& state) {
    closeBenchMonth(state, 11);
}
BENCHMARK(BM_CloseMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CloseYear(benchmark::State& state) {
    closeBenchMonth(state, 12);
}
BENCHMARK(BM_CloseYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
