// Voucher entry on a big account set: importing generated vouchers, the
// next number, navigation, opening a voucher and saving one more.
//
// The set holds CHENGLAN_BENCH_VOUCHERS vouchers (default 20000; the
// issue's figure is 1000000), imported once from the generator's CSV.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/ledgerdb/period_status.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"
#include "voucher_generator.h"

namespace {

using namespace chenglan;

std::int64_t benchVouchers() {
    if (const char* v = std::getenv("CHENGLAN_BENCH_VOUCHERS")) return std::atoll(v);
    return 20000;
}

std::filesystem::path benchFolder(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("chenglan-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

EntryContext entryContext(Database& db) {
    return EntryContext{db, "管理员", true, false, 2026, 1, false, {}};
}

std::string createSet(AccountSets& sets) {
    CreateRequest req;
    req.name = "凭证基准";
    req.year = 2026;
    req.month = 1;
    return sets.create(req).code;
}

// The generated CSV, written once per run.
const std::filesystem::path& generatedCsv() {
    static const std::filesystem::path file = [] {
        const auto dir = benchFolder("csv");
        AccountSets sets{ProgramHome(dir)};
        auto opened = sets.open(createSet(sets));
        const auto accounts = bench::detailAccountsForBench(opened.set->db);
        const auto path = dir / "vouchers.csv";
        std::ofstream out(path, std::ios::binary);
        bench::VoucherGeneratorOptions o;
        o.vouchers = benchVouchers();
        bench::writeVoucherCsv(out, accounts, o);
        return path;
    }();
    return file;
}

// One account set holding the generated vouchers, shared by the benchmarks.
struct BigSet {
    BigSet() : home(benchFolder("big")), sets(ProgramHome(home)) {
        auto opened = sets.open(createSet(sets));
        set.emplace(std::move(*opened.set));
        EntryContext ctx = entryContext(set->db);
        std::ifstream in(generatedCsv(), std::ios::binary);
        const auto r = importVouchersCsv(ctx, in, {}, [](const Question&) { return true; });
        if (!r.outcome.ok) throw std::runtime_error(r.outcome.message);
    }
    ~BigSet() {
        set.reset();
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
    AccountSets sets;
    std::optional<OpenedAccountSet> set;
};

BigSet& bigSet() {
    static BigSet big;
    return big;
}

void BM_ImportVouchers(benchmark::State& state) {
    const auto& csv = generatedCsv();
    std::int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto dir = benchFolder("import");
        {
            AccountSets sets{ProgramHome(dir)};
            auto opened = sets.open(createSet(sets));
            EntryContext ctx = entryContext(opened.set->db);
            std::ifstream in(csv, std::ios::binary);
            state.ResumeTiming();
            const auto r = importVouchersCsv(ctx, in, {}, [](const Question&) { return true; });
            state.PauseTiming();
            if (!r.outcome.ok) state.SkipWithError(r.outcome.message.c_str());
            lines = r.lines;
        }
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["vouchers"] = static_cast<double>(benchVouchers());
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ImportVouchers)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NextNumber(benchmark::State& state) {
    Database& db = bigSet().set->db;
    for (auto _ : state) benchmark::DoNotOptimize(nextVoucherNumber(db, 2026, 6));
}
BENCHMARK(BM_NextNumber)->Unit(benchmark::kMicrosecond);

void BM_NavigateNext(benchmark::State& state) {
    Database& db = bigSet().set->db;
    const int middle = largestVoucherNumber(db, 2026, 6) / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(navigateVoucher(db, Navigation::Next, 2026, 6, middle, false));
}
BENCHMARK(BM_NavigateNext)->Unit(benchmark::kMicrosecond);

// What opening the window does with the data: a new voucher, then a stored one.
void BM_OpenVoucher(benchmark::State& state) {
    Database& db = bigSet().set->db;
    EntryContext ctx = entryContext(db);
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
    EntryContext ctx = entryContext(db);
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
        d.lines = {line(accounts[3], 12000, 0), line(accounts[40], 3456, 0),
                   line(accounts[7], 0, 10000), line(accounts[90], 0, 5456)};
        const SaveResult r = saveVoucher(ctx, d, [](const Question&) { return true; });
        if (!r.saved()) state.SkipWithError(r.outcome.message.c_str());
    }
}
BENCHMARK(BM_SaveVoucher)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
