// The books check on a big account set: every year of CHENGLAN_BENCH_VOUCHERS
// generated vouchers (default 20000; the figure is 1000000, 3.5
// million lines), and one year of them.
//
// The set is posted by set-based SQL of its own here, not by the program's
// posting: every line marked, some lines given a foreign amount and a
// quantity, and accountcount filled on every level of the code from grouped
// sums. The check must then find the books clean, which it does from a
// computation of its own.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bench_sets.h"
#include "core/ledgerdb/code_structure.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/books_check.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"

namespace {

using namespace chenglan;

// Marks every line posted and writes what posting would have written.
void postEverything(Database& db) {
    Transaction tx(db);
    db.exec(
        "UPDATE account SET fhbz = 1, fh = '管理员', jzbz = 1, jz = '管理员';"
        "UPDATE account SET wbjf = jfje / 7 + dfje / 9 WHERE IDCode % 10 = 0;"
        "UPDATE account SET yl4 = 2 WHERE IDCode % 13 = 0 AND jfje <> 0;"
        "UPDATE account SET yl5 = 3 WHERE IDCode % 17 = 0 AND dfje <> 0;"
        "INSERT INTO accountcount(kjnf, itembm) SELECT y.kjnf, i.itembm FROM "
        "(SELECT DISTINCT kjnf FROM account) y, iteminfo i WHERE NOT EXISTS (SELECT 1 FROM "
        "accountcount c WHERE c.kjnf = y.kjnf AND c.itembm = i.itembm);");
    const CodeStructure codes = CodeStructure::read(db);
    for (int level = 1; level <= CodeStructure::kLevels; ++level) {
        const int length = codes.lengthOf(level);
        Statement sums = db.prepare(
            fmt::format("SELECT kjnf, kjyf, substr(itembm, 1, {0}), sum(jfje), sum(dfje), "
                        "sum(CASE WHEN jfje <> 0 THEN wbjf ELSE 0 END), "
                        "sum(CASE WHEN jfje <> 0 THEN 0 ELSE wbjf END) FROM account "
                        "WHERE jzbz = 1 AND length(itembm) >= {0} GROUP BY 1, 2, 3",
                        length));
        while (sums.step()) {
            const int m = sums.integer(1);
            db.execute(fmt::format("UPDATE accountcount SET jf{0} = ?3, df{0} = ?4, wbjf{0} = ?5, "
                                   "wbdf{0} = ?6 WHERE kjnf = ?1 AND itembm = ?2",
                                   m),
                       sums.integer(0), sums.text(2), sums.int64(3), sums.int64(4), sums.int64(5),
                       sums.int64(6));
        }
    }
    db.exec(
        "UPDATE accountcount SET yl5 = coalesce((SELECT sum(CASE WHEN i.jhd = 1 THEN "
        "a.yl4 - a.yl5 ELSE a.yl5 - a.yl4 END) FROM account a, iteminfo i WHERE a.itembm = "
        "i.itembm AND a.itembm = accountcount.itembm AND a.kjnf = accountcount.kjnf AND a.jzbz "
        "= 1), 0) WHERE itembm IN (SELECT itembm FROM account)");
    tx.commit();
}

// The big set of bench_sets.h, every line posted.
struct PostedSet {
    PostedSet() : set(*bench::bigSet().set), sets(bench::bigSet().sets) { postEverything(set.db); }
    OpenedAccountSet& set;
    AccountSets& sets;
};

PostedSet& postedSet() {
    static PostedSet posted;
    return posted;
}

void run(benchmark::State& state, std::optional<int> year, bool twoReaders) {
    PostedSet& posted = postedSet();
    Database& db = posted.set.db;
    ReaderFactory reader;
    if (twoReaders) reader = [&] { return Database::open(db.file(), posted.sets.key()); };
    BooksReport r;
    for (auto _ : state) r = checkBooks(db, year, reader);
    if (!r.clean())
        state.SkipWithError(
            fmt::format("{} differences, {} voucher faults", r.figures.size(), r.vouchers.size())
                .c_str());
    state.counters["lines"] = static_cast<double>(r.lines);
    state.counters["years"] = static_cast<double>(r.years.size());
}

// As the command line and the window run it: a second connection reads the
// later months of each year alongside.
void BM_VerifyEveryYear(benchmark::State& state) {
    run(state, std::nullopt, true);
}
BENCHMARK(BM_VerifyEveryYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VerifyOneYear(benchmark::State& state) {
    run(state, 2026, true);
}
BENCHMARK(BM_VerifyOneYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// One connection alone.
void BM_VerifyEveryYearOneReader(benchmark::State& state) {
    run(state, std::nullopt, false);
}
BENCHMARK(BM_VerifyEveryYearOneReader)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
