// The code-length change on the posted year of bench_sets.h
// (CHENGLAN_BENCH_VOUCHERS=1000000 gives the year): level 2 grows
// from 3 to 4 digits in front, which renames every code below level 1 in
// every table. Between iterations the change is undone, untimed. After the
// first change the books check must still be clean.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_sets.h"
#include "core/ledgerdb/database.h"
#include "core/setup/code_relength.h"
#include "core/vouchers/books_check.h"

namespace {

using namespace chenglan;

Session benchSession(Database& db) {
    Session s;
    s.setCode = "B001";
    s.operatorName = "管理员";
    s.operatorId = 1;
    s.info = readAccountSetInfo(db);
    s.rights.fill(true);
    return s;
}

Outcome relength(Database& db, Session& session, int length, RelengthMethod method,
                 std::string fill) {
    RelengthScope scope{db, session, {}};
    // CHENGLAN_BENCH_STEPS=1 prints the time of each step.
    if (std::getenv("CHENGLAN_BENCH_STEPS")) {
        auto last = std::make_shared<std::chrono::steady_clock::time_point>(
            std::chrono::steady_clock::now());
        auto lastWhat = std::make_shared<std::string>("start");
        scope.progress = [last, lastWhat](int, int, const std::string& what) {
            const auto now = std::chrono::steady_clock::now();
            std::fprintf(stderr, "%-30s %8.3f s\n", lastWhat->c_str(),
                         std::chrono::duration<double>(now - *last).count());
            *last = now;
            *lastWhat = what;
        };
    }
    return changeCodeLength(scope, {2, length, method, std::move(fill)},
                            [](const Question&) { return true; });
}

void BM_RelengthPostedYear(benchmark::State& state) {
    OpenedAccountSet& set = *bench::postedYear().set;
    Database& db = set.db;
    Session session = benchSession(db);
    const auto lines = db.queryInt("SELECT count(*) FROM account").value_or(0);
    bool checked = false;
    for (auto _ : state) {
        const Outcome grown = relength(db, session, 4, RelengthMethod::FillFront, "0");
        if (!grown.ok) {
            state.SkipWithError(grown.message.c_str());
            break;
        }
        state.PauseTiming();
        if (!checked && !checkBooks(db, 2026).clean()) {
            state.SkipWithError("the books check found differences after the change");
            break;
        }
        checked = true;
        const Outcome back = relength(db, session, 3, RelengthMethod::CutFront, "");
        if (!back.ok) state.SkipWithError(back.message.c_str());
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_RelengthPostedYear)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
