// The detail ledger window on the posted year of bench_sets.h, offscreen:
// from the conditions (the whole 1002 subtree for the year, as one book) to
// the first screen shown, and the peak memory of the process with it open.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>

#include "bench_sets.h"
#include "core/books/book_data.h"
#include "core/books/detail_ledger.h"
#include "core/shell/account_set_info.h"
#include "ui/books/book_window.h"
#include "ui/shell/ui_context.h"

namespace {

using namespace chenglan;

struct Gui {
    Gui() : ui{ProgramHome(bench::postedYear().home), boxes, {}, {}, {}} {
        session.info = readAccountSetInfo(bench::postedYear().set->db);
        session.operatorName = "管理员";
        session.rights.fill(true);
        session.loginDate = std::chrono::year{2026} / 12 / 31;
    }
    ui::QtMessageBoxes boxes;
    ui::UiContext ui;
    Session session;
};

void BM_DetailLedgerWindowFirstScreen(benchmark::State& state) {
    static Gui gui;
    Database& db = bench::postedYear().set->db;
    DetailLedgerRequest r;
    r.period = {2026, 1, 12};
    r.from = "1002";
    r.to = "1002";
    r.wholeCodes = true;
    std::size_t rows = 0;
    for (auto _ : state) {
        ui::BookWindow window(gui.ui, db, gui.session, QStringLiteral("三栏明细帐"),
                              QStringLiteral("mxzje"), "mxz");
        const DetailLedger d = buildDetailLedger(db, gui.session.info, r);
        rows = d.rows.size();
        window.showBook(bookData(d.rows), QStringLiteral("2026年"), QStringLiteral("1月--12月"));
        window.show();
        QApplication::processEvents();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_DetailLedgerWindowFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
