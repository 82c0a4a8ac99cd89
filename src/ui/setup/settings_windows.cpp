/*
 * Registers two handlers on the main window, each running a modal dialog on the open account set
 * and the current session. "系统设置" shows the settings window and reloads the main window's settings
 * after each save. "帐套信息" shows the set-information window, then copies back into the session only
 * the code segments and the three permission options that window may have changed.
 */
#include "ui/setup/settings_windows.h"

#include "core/shell/operation_log.h"
#include "ui/setup/set_info_window.h"
#include "ui/setup/settings_window.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

void installSettingsWindows(MainWindow& window, StatementScanFactory statementScan) {
    window.setHandler(QStringLiteral("系统设置"), [](MainWindow& w) {
        SettingsWindow settings(w.ui(), w.openSet()->db, *w.session(), &w);
        settings.onSaved = [&w] { w.reloadSettings(); };
        settings.exec();
    });
    window.setHandler(QStringLiteral("帐套信息"), [statementScan](MainWindow& w) {
        Database& db = w.openSet()->db;
        SetInfoWindow info(
            w.ui(), db, *w.session(),
            statementScan ? statementScan(db, w.ui().home.folder()) : StatementScan{}, &w);
        info.exec();
        // The session takes the options and code lengths, but keeps its login period.
        AccountSetInfo updated = w.session()->info;
        updated.segments = info.session().info.segments;
        updated.sameReviewerAllowed = info.session().info.sameReviewerAllowed;
        updated.editOthersAllowed = info.session().info.editOthersAllowed;
        updated.postUnreviewedAllowed = info.session().info.postUnreviewedAllowed;
        w.replaceSessionInfo(updated);
    });
}

}  // namespace chenglan::ui
