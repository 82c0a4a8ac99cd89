/*
 * Registers the payroll menu handlers on the main window, each keyed by its menu caption. The
 * handlers for the item, employee, entry and voucher windows write an operation-log entry to the
 * open account set's database under the session's operator before opening their window; the three
 * sheet handlers go through runSheet and log nothing. Windows that need a month ask first through
 * askWageMonth, starting from the session's current year and month, and open nothing when it is
 * cancelled; only the entry window is offered a copy of the previous month. Every window runs
 * modally on the stack and is gone when its handler returns.
 */
#include "ui/payroll/payroll_windows.h"

#include "core/shell/ini_file.h"
#include "core/shell/operation_log.h"
#include "core/shell/settings.h"
#include "ui/payroll/employee_window.h"
#include "ui/payroll/wage_entry_window.h"
#include "ui/payroll/wage_item_window.h"
#include "ui/payroll/wage_sheet_window.h"
#include "ui/payroll/wage_voucher_window.h"
#include "ui/shell/main_window.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {

namespace {

void log(MainWindow& w, const char* title) {
    appendOperationLog(w.openSet()->db, w.session()->operatorName, title);
}

WageMonth currentMonth(MainWindow& w) {
    return {w.session()->info.currentYear, w.session()->info.currentMonth};
}

void runSheet(MainWindow& w, WageSheetKind kind) {
    Database& db = w.openSet()->db;
    // false: the sheets are never offered the copy of the previous month.
    const auto month = askWageMonth(w.ui(), db, currentMonth(w), false, &w);
    if (!month) return;
    WageSheetWindow window(w.ui(), db, kind, *month, &w);
    window.exec();
}

}  // namespace

void installPayrollWindows(MainWindow& main) {
    main.setHandler(QStringLiteral("员工信息"), [](MainWindow& w) {
        log(w, "进入员工信息");
        EmployeeWindow window(w.ui(), w.openSet()->db, w.session()->operatorName, &w);
        window.exec();
    });
    main.setHandler(QStringLiteral("工资项目"), [](MainWindow& w) {
        log(w, "进入工资项目");
        WageItemWindow window(w.ui(), w.openSet()->db, &w);
        window.exec();
    });
    main.setHandler(QStringLiteral("工资数据录入"), [](MainWindow& w) {
        log(w, "进入工资录入");
        Database& db = w.openSet()->db;
        const auto month = askWageMonth(w.ui(), db, currentMonth(w), true, &w);
        if (!month) return;
        WageEntryWindow window(w.ui(), db, *w.session(), *month, &w);
        window.exec();
    });
    main.setHandler(QStringLiteral("制作工资凭证"), [](MainWindow& w) {
        log(w, kLogWageVoucher);
        Database& db = w.openSet()->db;
        const Session& session = *w.session();
        WageVoucherWindow window(w.ui(), db, session, &w);
        // The callback captures the handler's locals by reference, which holds only while it runs
        // inside window.exec() below. Settings are reread from the config file on each call, and
        // the voucher dialog is parented to the wage voucher window rather than the main window.
        window.onVoucher = [&w, &db, &session, &window](VoucherDraft draft) {
            const Settings settings = readSettings(IniFile::load(w.ui().home.configFile()));
            w.openMode = 1;
            VoucherWindow voucher(w.ui(), db, session, settings, &window);
            voucher.startGenerated(std::move(draft));
            voucher.exec();
        };
        window.exec();
    });
    main.setHandler(QStringLiteral("打印工资条"),
                    [](MainWindow& w) { runSheet(w, WageSheetKind::Slips); });
    main.setHandler(QStringLiteral("工资发放表"),
                    [](MainWindow& w) { runSheet(w, WageSheetKind::PaySheet); });
    main.setHandler(QStringLiteral("工资汇总表"),
                    [](MainWindow& w) { runSheet(w, WageSheetKind::Summary); });
}

}  // namespace chenglan::ui
