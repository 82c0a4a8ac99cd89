// Printing vouchers: 100 vouchers of a generated month as batch-printed
// pages to PDF and to .xlsx, and as 100 voucher forms to one PDF.
//
// The vouchers come from the big set of bench_sets.h; the figures include
// reading the hundred from the set.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "bench_sets.h"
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

namespace {

using namespace chenglan;

constexpr int kPrinted = 100;

// The big set of bench_sets.h; January holds a full month of vouchers.
struct PrintSet {
    PrintSet()
        : set(*bench::bigSet().set),
          home(bench::benchFolder("print")),
          codes(readAccountSetInfo(set.db).codes()) {}
    ~PrintSet() { std::filesystem::remove_all(home); }
    OpenedAccountSet& set;
    std::filesystem::path home;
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
        const auto rows = queryBatchRows(s.set.db, s.codes, {2026, 1, 1, kPrinted}, settings.lines);
        writePdf(composeBatchPages(rows, settings), s.home / "batch.pdf");
    }
}
BENCHMARK(BM_BatchPagesToPdf)->Unit(benchmark::kMillisecond);

void BM_BatchPagesToXlsx(benchmark::State& state) {
    PrintSet& s = printSet();
    const BatchPrintSettings settings;
    for (auto _ : state) {
        const auto rows = queryBatchRows(s.set.db, s.codes, {2026, 1, 1, kPrinted}, settings.lines);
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
        const AccountNameCache names = AccountNameCache::load(s.set.db, s.codes);
        RenderedReport all;
        for (int n = 1; n <= kPrinted; ++n) {
            const auto voucher = loadVoucher(s.set.db, {2026, 1, n});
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
