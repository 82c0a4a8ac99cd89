// Opening the voucher window on the big set of bench_sets.h, offscreen:
// building the window (the chart's long names, a new voucher with the
// month's next number) until it is shown, and the same with a stored
// voucher of January (a full month).

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_sets.h"
#include "core/shell/account_set_info.h"
#include "core/shell/settings.h"
#include "ui/shell/ui_context.h"
#include "ui/vouchers/voucher_window.h"

namespace {

using namespace chenglan;

struct Gui {
    Gui() : ui{ProgramHome(bench::bigSet().home), boxes, {}, {}, {}} {
        session.info = readAccountSetInfo(bench::bigSet().set->db);
        session.info.currentYear = 2026;
        session.info.currentMonth = 1;
        session.operatorName = "管理员";
        session.rights.fill(true);
        session.loginDate = std::chrono::year{2026} / 1 / 15;
    }
    ui::QtMessageBoxes boxes;
    ui::UiContext ui;
    Session session;
};

void BM_OpenVoucherWindow(benchmark::State& state) {
    Database& db = bench::bigSet().set->db;
    static Gui gui;
    const bool stored = state.range(0) == 1;
    const int middle = largestVoucherNumber(db, 2026, 1) / 2;
    for (auto _ : state) {
        ui::VoucherWindow window(gui.ui, db, gui.session, Settings{});
        if (stored)
            window.openStored({2026, 1, middle}, EntryMode::Change);
        else
            window.startNew();
        window.show();
        QApplication::processEvents();
    }
    state.counters["vouchers"] = static_cast<double>(bench::benchVouchers());
}
BENCHMARK(BM_OpenVoucherWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
