#include "ui/setup/setup_windows.h"

#include "core/shell/operation_log.h"
#include "ui/setup/opening_window.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

void installSetupWindows(MainWindow& window) {
    window.setHandler(QStringLiteral("科目年初数据"), [](MainWindow& w) {
        appendOperationLog(w.openSet()->db, w.session()->operatorName, "进入年期初数据");
        openOpeningBalances(w.ui(), w.openSet()->db, *w.session(), &w);
    });
}

}  // namespace chenglan::ui
