// Month-end closing of one month and the year-end closing on a posted year.
//
// The generator spreads its vouchers over months of 27778 each; as in the
// posting benchmark every three generated months are folded into one month
// of 2026, so 1,000,000 vouchers (CHENGLAN_BENCH_VOUCHERS) make one year of
// about 83,000 vouchers a month. The year is then marked posted and its
// accountcount figures are summed in one pass (posting itself is measured by
// posting_bench). November and December are closed, the months with data
// whatever the size. The generated vouchers leave profit-and-loss balances, so
// the closing answers Yes to that question and runs as a set whose code does
// not ask for even profit-and-loss totals.

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <string>

#include "bench_sets.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/periodend/closing.h"

namespace {

using namespace chenglan;

constexpr int kGeneratedPerMonth = 27778;

struct PostedYear {
    PostedYear() : set(*bench::bigSet().set) {
        Database& db = set.db;
        db.execute(
            "UPDATE account SET pzbh = pzbh + (((kjnf - 2026) * 12 + kjyf - 1) % 3) * ?1, "
            "kjyf = ((kjnf - 2026) * 12 + kjyf - 1) / 3 + 1, kjnf = 2026, fhbz = 1, jzbz = 1",
            kGeneratedPerMonth);
        // A smaller run ends in December all the same, so that the year-end
        // closing has a full month to check.
        db.execute("UPDATE account SET kjyf = kjyf + 12 - (SELECT MAX(kjyf) FROM account)");
        lines = db.queryInt("SELECT count(*) FROM account").value_or(0);
        const CodeStructure codes = CodeStructure::read(db);
        // Each line's account and all its ancestors carry the month's totals.
        std::map<std::string, std::array<std::int64_t, 24>> totals;
        Statement st = db.prepare(
            "SELECT itembm, kjyf, SUM(jfje), SUM(dfje) FROM account GROUP BY itembm, kjyf");
        while (st.step()) {
            const auto m = static_cast<std::size_t>(st.integer(1) - 1);
            for (std::string c = st.text(0); !c.empty(); c = codes.parentOf(c)) {
                totals[c][m] += st.int64(2);
                totals[c][12 + m] += st.int64(3);
            }
        }
        Transaction tx(db);
        for (const auto& [code, t] : totals)
            for (int m = 1; m <= 12; ++m)
                db.execute("UPDATE accountcount SET jf" + std::to_string(m) + " = ?, df" +
                               std::to_string(m) + " = ? WHERE kjnf = 2026 AND itembm = ?",
                           t[static_cast<std::size_t>(m - 1)], t[static_cast<std::size_t>(11 + m)],
                           code);
        tx.commit();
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

PostedYear& postedYear() {
    static PostedYear year;
    return year;
}

void closeBenchMonth(benchmark::State& state, int month) {
    PostedYear& year = postedYear();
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
