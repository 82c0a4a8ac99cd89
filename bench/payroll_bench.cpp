// The month's wage calculation: 2,000 employees in ten departments and 40
// wage items (28 entered by hand, 9 formulas, the three totals), calculated
// again per iteration: staff check, every formula and total in memory, all
// rows written back in one transaction.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_sets.h"
#include "core/ledgerdb/database.h"
#include "core/payroll/employees.h"
#include "core/payroll/wage_columns.h"
#include "core/payroll/wage_data.h"
#include "core/payroll/wage_items.h"

namespace {

using namespace chenglan;

constexpr int kEmployees = 2000;
constexpr WageMonth kMonth{2026, 1};

// Its own set in a scratch folder, built once through payrollMonth: ten departments, 28
// hand-entered items, nine formula items, then 2,000 employees with one wage row each for January
// 2026.
struct PayrollMonth {
    PayrollMonth() : home(bench::benchFolder("payroll")), sets(ProgramHome(home)) {
        const std::string code = bench::createBenchSet(sets);
        set.emplace(std::move(*sets.open(code).set));
        Database& db = set->db;
        Transaction tx(db);
        for (int d = 1; d <= 10; ++d)
            db.execute("INSERT INTO bmbm(bmbm, bmmc) VALUES (?, ?)", fmt::format("{:02}", d),
                       fmt::format("部门{}", d));
        tx.commit();
        const auto item = [&](const std::string& name, const char* category,
                              const std::string& formula = {}) {
            // A failed save throws with the item's name, which leaves the static unconstructed.
            const WageItemSaved r = saveWageItem(db, {std::nullopt, name, category, true, formula});
            if (!r.outcome.ok) throw std::runtime_error(name + ": " + r.outcome.message);
        };
        for (int k = 1; k <= 20; ++k) item(fmt::format("补贴{}", k), kAddition);
        for (int k = 1; k <= 8; ++k) item(fmt::format("扣款{}", k), kDeduction);
        // Formula items name earlier items, so the 补贴 and 扣款 items they use are saved first.
        item("加班费", kAddition, "补贴1/21.75*1.5*补贴2");
        item("绩效", kAddition, "(补贴3+补贴4)*0.3");
        item("工龄工资", kAddition, "补贴5*12");
        item("餐补", kAddition, "补贴6*22");
        item("养老保险", kDeduction, "应发合计*0.08");
        item("医疗保险", kDeduction, "应发合计*0.02+3");
        item("失业保险", kDeduction, "应发合计*0.005");
        item("公积金", kDeduction, "应发合计*0.12");
        item("个税", kDeduction, "(应发合计-养老保险-医疗保险-公积金-5000)*0.03");
        Transaction staff(db);
        std::string setAmounts;
        // Builds "je4 = 1148, je5 = 1185, ..., je31 = 2147": 28 columns, each 1000 + f × 37.
        for (int f = 4; f <= 31; ++f)
            setAmounts +=
                fmt::format("{}je{} = {}", setAmounts.empty() ? "" : ", ", f, 1000 + f * 37);
        for (int e = 1; e <= kEmployees; ++e) {
            const std::string number = fmt::format("{:05}", e);
            // e % 10 + 1 spreads staff evenly: employee 1 goes to 02 and employee 10 to 01, 200
            // per department.
            const std::string dept = fmt::format("{:02}", e % 10 + 1);
            db.execute("INSERT INTO gz_ygzd (ygbh, name, bmbm, zz) VALUES (?, ?, ?, 1)", number,
                       "员工" + number, dept);
            db.execute("INSERT INTO gz_data (nian, yue, ygbh, bmbm) VALUES (?, ?, ?, ?)",
                       kMonth.year, kMonth.month, number, dept);
        }
        // One UPDATE sets the amounts of all 2,000 rows after they are inserted, inside the same
        // transaction.
        db.exec("UPDATE gz_data SET " + setAmounts);
        staff.commit();
    }
    std::filesystem::path home;
    AccountSets sets;
    std::optional<OpenedAccountSet> set;
};

PayrollMonth& payrollMonth() {
    static PayrollMonth month;
    return month;
}

// changed: a new basic wage for everyone before each run, so that every row
// is computed and written anew; else the rows are computed and found unchanged.
void recalculate(benchmark::State& state, bool changed) {
    PayrollMonth& month = payrollMonth();
    int rows = 0;
    int round = 0;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            // The update runs with timing paused; the round counter gives 100001, 100002 and so
            // on, so je4 differs every iteration and every row must be rewritten.
            month.set->db.execute("UPDATE gz_data SET je4 = ?", 100000 + ++round);
            state.ResumeTiming();
        }
        // The same month as both the start and the end of the range.
        const RecalcResult r = recalculateMonth(month.set->db, kMonth, kMonth, "管理员");
        if (!r.outcome.ok) {
            state.SkipWithError(r.outcome.message.c_str());
            break;
        }
        rows = r.rows;
    }
    // The rows of the last successful iteration.
    state.counters["employees"] = rows;
    // The items are counted after the loop, outside the timed part.
    state.counters["items"] = static_cast<double>(loadWageItems(month.set->db).size());
}
void BM_RecalculateMonth(benchmark::State& state) {
    recalculate(state, true);
}
// Each variant runs for at least two seconds.
BENCHMARK(BM_RecalculateMonth)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecalculateMonthUnchanged(benchmark::State& state) {
    recalculate(state, false);
}
BENCHMARK(BM_RecalculateMonthUnchanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
