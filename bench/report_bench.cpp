// Printing a long operation log: 10,000 rows composed by the ready-made
// "sjlog" layout, and composed and written as a PDF.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>

#include "core/ledgerdb/pdf_writer.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/report_layout.h"

namespace {

using namespace chenglan;

// Sets the log length once; it sizes both the reserve and the loop, so changing it changes the
// workload of both benchmarks.
constexpr int kRows = 10000;

// The layout a new account set ships for the source, through its file text.
ReportLayout shippedLayout(const PrintSource& source) {
    // Serializes the default layout to its file text and parses it back, so the layout that gets
    // composed is the one read from text, not the object defaultLayout returns.
    return parseLayout(serialize(defaultLayout(source.title, source.columnsOnly())));
}

// Starts from the source's columns with no rows. Each row gives three cells: login text, operator
// and time. The day cycles 1 to 28, so every date is valid in March. Every third row (i % 3 == 0)
// names 张三; for example, i = 30 gives day 3, "2026-03-03 06:30", operator 张三.
DataTable logRows(const PrintSource& source) {
    DataTable data = source.columnsOnly();
    data.rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        data.rows.push_back(
            {fmt::format("系统登录:2026-03-{:02d};软件版本:67", i % 28 + 1),
             std::string(i % 3 ? "管理员" : "张三"),
             fmt::format("2026-03-{:02d} {:02d}:{:02d}", i % 28 + 1, i % 24, i % 60)});
    return data;
}

// Supplies the account-set name variable, so text that uses it composes with a value.
const ReportVariables kVariables{{std::string(kAccountSetNameVariable), "甲公司"}};

void BM_ComposeLog(benchmark::State& state) {
    const PrintSource& source = *findPrintSource("sjlog");
    // The layout and rows are built before the timed loop, so only composeReport is measured.
    const ReportLayout layout = shippedLayout(source);
    const DataTable data = logRows(source);
    for (auto _ : state) {
        RenderedReport report = composeReport(layout, data, kVariables, "2026-03-31");
        benchmark::DoNotOptimize(report.pages.size());
    }
}
BENCHMARK(BM_ComposeLog)->Unit(benchmark::kMillisecond);

void BM_PrintLogToPdf(benchmark::State& state) {
    const PrintSource& source = *findPrintSource("sjlog");
    const ReportLayout layout = shippedLayout(source);
    const DataTable data = logRows(source);
    // Adding the process id keeps parallel runs from writing the same file; each iteration
    // overwrites it.
    const auto file = std::filesystem::temp_directory_path() /
                      ("chenglan-bench-log-" + std::to_string(::getpid()) + ".pdf");
    std::size_t pages = 0;
    for (auto _ : state) {
        const RenderedReport report = composeReport(layout, data, kVariables, "2026-03-31");
        writePdf(report, file);
        pages = report.pages.size();
    }
    // The page count from the last iteration. The file is removed after the loop, so the removal
    // is never timed.
    state.counters["pages"] = static_cast<double>(pages);
    std::filesystem::remove(file);
}
BENCHMARK(BM_PrintLogToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
