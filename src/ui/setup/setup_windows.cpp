/*
 * Registers the chart-of-accounts maintenance handler, whose list can be printed through
 * PrintWindow, and the opening-balance handler, which writes an operation-log entry before opening
 * its window.
 */
#include "ui/setup/setup_windows.h"

#include "core/shell/operation_log.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/setup/chart_list_view.h"
#include "ui/setup/chart_window.h"
#include "ui/setup/opening_window.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

void installSetupWindows(MainWindow& window) {
    window.setHandler(QStringLiteral("科目字典维护"), [](MainWindow& w) {
        // openMode is set on the main window before the chart window is built.
        w.openMode = 1;
        ChartWindow chart(w.ui(), w.openSet()->db, *w.session(), &w);
        chart.setMode(ChartWindow::Maintain);
        // The printed data is the list's own table, and the print window and its error sink are
        // parented to the list, not to the main window.
        chart.onPrintList = [&w](GridWindow& list) {
            PrintRequest request;
            request.source = kChartListPrintSource;
            request.accountSetName = w.session()->setName;
            request.data = list.table();
            PrintWindow(w.ui().boxes, w.ui().errorSink(&list), w.openSet()->db, request,
                        w.ui().home.tempFolder(), &list)
                .exec();
        };
        chart.exec();
    });
    window.setHandler(QStringLiteral("科目年初数据"), [](MainWindow& w) {
        appendOperationLog(w.openSet()->db, w.session()->operatorName, "进入年期初数据");
        openOpeningBalances(w.ui(), w.openSet()->db, *w.session(), &w);
    });
}

}  // namespace chenglan::ui
