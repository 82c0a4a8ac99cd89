/*
 * Registers the "会计报表管理" menu handler. It logs the entry to the operation log, then runs
 * StatementWindow modally on the main window's open account set and session.
 */
#include "ui/periodend/statement_windows.h"

#include "core/shell/operation_log.h"
#include "ui/periodend/statement_window.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

void installStatementWindows(MainWindow& main) {
    main.setHandler(QStringLiteral("会计报表管理"), [](MainWindow& w) {
        appendOperationLog(w.openSet()->db, w.session()->operatorName, "进入会计报表管理");
        StatementWindow window(w.ui(), w.openSet()->db, *w.session(), w.openSet()->entry.name, &w);
        window.exec();
    });
}

}  // namespace chenglan::ui
