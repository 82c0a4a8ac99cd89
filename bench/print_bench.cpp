// Printing vouchers: 100 vouchers of a generated month as batch-printed
// pages to PDF and to .xlsx, and as 100 voucher forms to one PDF.
//
// The set holds CHENGLAN_BENCH_VOUCHERS generated vouchers (default 20000, at
// most one month's 27778, all in January 2026); the figures include reading
// the hundred from the set.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "core/ledgerdb/pdf_writer.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/voucher_form_layout.h"
#include "core/shell/account_set_info.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/account_names.h"
#include "core/vouchers/batch_print.h"
#include "core/vouchers/voucher_csv.h"
#include "core/vouchers/voucher_entry.h"
#include "core/vouchers/voucher_form.h"
#include "core/vouchers/voucher_store.h"
#include "voucher_generator.h"

namespace {

using namespace chenglan;

constexpr int kPrinted = 100;

struct PrintSet {
    PrintSet()
        : home(std::filesystem::temp_directory_path() /
               ("chenglan-bench-print-" + std::to_string(::getpid()))),
          sets(ProgramHome(home)) {
        std::filesystem::remove_all(home);
        CreateRequest req;
        req.name = "打印基准";
        req.year = 2026;
        req.month = 1;
        auto opened = sets.open(sets.create(req).code);
        set.emplace(std::move(*opened.set));
        bench::VoucherGeneratorOptions o;
        o.vouchers = 20000;
        if (const char* v = std::getenv("CHENGLAN_BENCH_VOUCHERS")) o.vouchers = std::atoll(v);
        o.vouchers = std::min<std::int64_t>(o.vouchers, o.perMonth);  // one month: January
        std::stringstream csv;
        bench::writeVoucherCsv(csv, bench::detailAccountsForBench(set->db), o);
        EntryContext ctx{set->db, "管理员", true, false, 2026, 1, false, {}};
        const auto r = importVouchersCsv(ctx, csv, {}, [](const Question&) { return true; });
        if (!r.outcome.ok) throw std::runtime_error(r.outcome.message);
        codes = readAccountSetInfo(set->db).codes();
    }
    ~PrintSet() {
        set.reset();
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
    AccountSets sets;
    std::optional<OpenedAccountSet> set;
    CodeStructure codes;
};

PrintSet& printSet() {
    static PrintSet s;
    return s;
}

void BM_BatchPagesToPdf(benchmark::State& state) {
    PrintSet& s = printSet();
    const BatchPrintSettings settings;
    for (auto _ : state) {
        const auto rows =
            queryBatchRows(s.set->db, s.codes, {2026, 1, 1, kPrinted}, settings.lines);
        writePdf(composeBatchPages(rows, settings), s.home / "batch.pdf");
    }
}
BENCHMARK(BM_BatchPagesToPdf)->Unit(benchmark::kMillisecond);

void BM_BatchPagesToXlsx(benchmark::State& state) {
    PrintSet& s = printSet();
    const BatchPrintSettings settings;
    for (auto _ : state) {
        const auto rows =
            queryBatchRows(s.set->db, s.codes, {2026, 1, 1, kPrinted}, settings.lines);
        writeBatchXlsx(s.home / "batch.xlsx", rows, settings);
    }
}
BENCHMARK(BM_BatchPagesToXlsx)->Unit(benchmark::kMillisecond);

// Each voucher read and composed through the voucher form, the pages of all
// hundred written as one PDF.
void BM_VoucherFormsToPdf(benchmark::State& state) {
    PrintSet& s = printSet();
    const ReportLayout layout = voucherFormLayout();
    for (auto _ : state) {
        const AccountNameCache names = AccountNameCache::load(s.set->db, s.codes);
        RenderedReport all;
        for (int n = 1; n <= kPrinted; ++n) {
            const auto voucher = loadVoucher(s.set->db, {2026, 1, n});
            if (!voucher) continue;
            const DataTable data = voucherFormTable(*voucher, names, {"甲公司", "王五"});
            RenderedReport one = composeReport(layout, data, {}, "2026-01-31");
            for (auto& page : one.pages) all.pages.push_back(std::move(page));
        }
        writePdf(all, s.home / "forms.pdf");
        state.counters["pages"] = static_cast<double>(all.pages.size());
    }
}
BENCHMARK(BM_VoucherFormsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
