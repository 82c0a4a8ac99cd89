// Building the carry-forward voucher of the last month of a posted year.
//
// As in the posting benchmark, every three generated months are folded into
// one, so 1,000,000 generated vouchers (CHENGLAN_BENCH_VOUCHERS) make a year
// of twelve months of about 83,000 vouchers. The generator's accounts stop
// short of class 5, so the last quarter of the accounts it uses are renamed
// to profit-and-loss detail accounts before every month is posted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

#include "bench_sets.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/periodend/carry_forward.h"
#include "core/periodend/carry_pairs.h"
#include "core/vouchers/posting.h"

namespace {

using namespace chenglan;

constexpr int kGeneratedPerMonth = 27778;

struct PostedYear {
    PostedYear() : set(*bench::bigSet().set) {
        Database& db = set.db;
        db.execute(
            "UPDATE account SET pzbh = pzbh + (((kjnf - 2026) * 12 + kjyf - 1) % 3) * ?1, "
            "kjyf = ((kjnf - 2026) * 12 + kjyf - 1) / 3 + 1, kjnf = 2026",
            kGeneratedPerMonth);
        std::vector<std::string> used;
        for (Statement st = db.prepare("SELECT DISTINCT itembm FROM account ORDER BY itembm");
             st.step();)
            used.push_back(st.text(0));
        std::vector<std::string> profitAndLoss;
        const CarryChart chart = CarryChart::load(db);
        for (const CarryAccount& a : chart.accounts())
            if (a.accountClass == 5 && a.leaf) profitAndLoss.push_back(a.code);
        const std::size_t renamed = std::min(used.size() / 4, profitAndLoss.size());
        for (std::size_t i = 0; i < renamed; ++i)
            db.execute("UPDATE account SET itembm = ? WHERE itembm = ?", profitAndLoss[i],
                       used[used.size() - 1 - i]);
        lastMonth = static_cast<int>(
            db.queryInt("SELECT MAX(kjyf) FROM account WHERE kjnf = 2026").value_or(1));
        for (int m = 1; m <= lastMonth; ++m) {
            PostingContext p{db, "记帐员", 2026, m, true, CodeStructure::read(db), {}};
            if (!postMonth(p).done()) throw std::runtime_error("posting failed");
        }
        lines = db.queryInt("SELECT count(*) FROM account WHERE kjyf = ?", lastMonth).value_or(0);
        db.execute(
            "INSERT INTO t_szzjy (id, yKmbm, yKmmc, mKmbm, mKmmc) VALUES "
            "(10, '50', '收入', '3103', '本年利润'), (20, '54', '成本', '3103', '本年利润'), "
            "(30, '56', '费用', '3104006', '未分配利润'), (40, '57', '支出', '3103', '本年利润')");
    }

    void run(benchmark::State& state, CarryMode mode) {
        EntryContext ctx{set.db, "管理员", true, false, 2026, lastMonth, false, {}};
        CarryOptions o;
        o.mode = mode;
        o.checkedPairs = {10, 20, 30, 40};
        std::size_t voucherLines = 0;
        for (auto _ : state) {
            const CarryResult r = buildCarryForward(ctx, o, [](const Question&) { return true; });
            if (!r.draft) {
                state.SkipWithError(r.outcome.message.c_str());
                break;
            }
            voucherLines = r.draft->lines.size();
        }
        state.counters["month_lines"] = static_cast<double>(lines);
        state.counters["voucher_lines"] = static_cast<double>(voucherLines);
    }

    OpenedAccountSet& set;
    int lastMonth = 1;
    std::int64_t lines = 0;
};

PostedYear& postedYear() {
    static PostedYear year;
    return year;
}

void BM_CarryForwardAutomatic(benchmark::State& state) {
    postedYear().run(state, CarryMode::Automatic);
}
BENCHMARK(BM_CarryForwardAutomatic)->Unit(benchmark::kMillisecond);

void BM_CarryForwardPairs(benchmark::State& state) {
    postedYear().run(state, CarryMode::Pairs);
}
BENCHMARK(BM_CarryForwardPairs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
