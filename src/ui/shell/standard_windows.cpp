/*
 * Binds each shell menu title to a lambda that opens its window on the main window's open set and
 * session, and builds the default error reporter. The handlers dereference openSet() and session()
 * without checking, so they assume a set is open; only closeHandler checks for a missing session.
 * Entering the operators, password and log windows is first written to the operation log.
 */
#include "ui/shell/standard_windows.h"

#include "core/shell/error_log.h"
#include "core/shell/operation_log.h"
#include "ui/shell/backup_ui.h"
#include "ui/shell/error_window.h"
#include "ui/shell/log_viewer.h"
#include "ui/shell/main_window.h"
#include "ui/shell/operators_window.h"
#include "ui/shell/password_dialog.h"

namespace chenglan::ui {
namespace {

// Bundles the open set's database, set code and operator name, which the backup, restore and
// compaction commands work on.
BackupUiTarget targetOf(MainWindow& w) {
    return {w.openSet()->db, w.session()->setCode, w.session()->operatorName};
}

void logTitle(MainWindow& w, const char* title) {
    appendOperationLog(w.openSet()->db, w.session()->operatorName, title);
}

}  // namespace

void installStandardWindows(MainWindow& window) {
    window.setHandler(QStringLiteral("操作员及授权"), [](MainWindow& w) {
        logTitle(w, "进入授权");
        OperatorsWindow(w.ui(), w.openSet()->db, *w.session(), &w).exec();
    });
    window.setHandler(QStringLiteral("修改密码"), [](MainWindow& w) {
        logTitle(w, "进入修改密码");
        PasswordDialog(w.ui(), w.openSet()->db, *w.session(), &w).exec();
    });
    window.setHandler(QStringLiteral("上机日志"), [](MainWindow& w) {
        logTitle(w, "查看上机日志");
        LogViewer(w.ui(), w.openSet()->db, &w).exec();
    });
    window.setHandler(QStringLiteral("数据备份"), [](MainWindow& w) {
        runBackupCommand(&w, w.ui(), targetOf(w), BackupFileDialogs::qt());
    });
    window.setHandler(QStringLiteral("数据恢复"), [](MainWindow& w) {
        // A restore replaces the set's data, so the main window takes the returned info as its
        // session info; when no info comes back nothing is replaced.
        if (auto info = runRestoreCommand(&w, w.ui(), targetOf(w), BackupFileDialogs::qt()))
            w.replaceSessionInfo(*info);
    });
    window.setHandler(QStringLiteral("数据库瘦身"), [](MainWindow& w) {
        runCompactCommand(&w, w.ui(), targetOf(w));
    });
    // Closing without a session is always allowed; otherwise the closing backups run, and their
    // result is the handler's answer.
    window.closeHandler = [](MainWindow& w) {
        if (!w.session()) return true;
        return runCloseBackups(&w, w.ui(), targetOf(w), BackupFileDialogs::qt());
    };
}

std::function<void(QWidget*, const QString&)> standardErrorReporter(UiContext& ui) {
    // The context is captured by reference, so it must outlive the returned function;
    // accountSetName is read afresh at each report.
    return [&ui](QWidget* parent, const QString& text) {
        ErrorLog(ui.home.folder()).append(ui.accountSetName.toStdString(), text.toStdString());
        ErrorWindow(ui, text, parent).exec();
    };
}

}  // namespace chenglan::ui
