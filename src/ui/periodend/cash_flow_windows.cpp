/*
 * Registers the three cash-flow menu handlers on the main window, plus the voucher window's split
 * hook. runPending asks for a year and months through BookConditionsDialog, checks them with
 * pendingRefusal before the dialog may accept, and then opens the pending list. runOpening opens
 * the split dialog on voucher number 0 of month 1 in the start year, unless cashFlowOpeningRefusal
 * objects.
 */
#include "ui/periodend/cash_flow_windows.h"

#include "core/periodend/cash_flow_pending.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/period_commands.h"
#include "ui/books/book_conditions_dialog.h"
#include "ui/periodend/cash_flow_code_window.h"
#include "ui/periodend/cash_flow_pending_window.h"
#include "ui/periodend/cash_flow_split_dialog.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

namespace {

void runPending(MainWindow& w) {
    Database& db = w.openSet()->db;
    const Session& session = *w.session();
    // The entry is written before the conditions dialog opens, so it is logged even when that
    // dialog is cancelled.
    appendOperationLog(db, session.operatorName, "进入现金流量拆分");
    BookConditions start;
    // The query starts on the current month alone; the one option, 包括已拆分凭证, starts unticked.
    start.period = {session.info.currentYear, session.info.currentMonth, session.info.currentMonth};
    start.options = {false};
    BookConditionsDialog dialog(
        w.ui(), db, QStringLiteral("查询条件"),
        {.formName = QStringLiteral("Txjllgzdg1"), .options = {QStringLiteral("包括已拆分凭证")}},
        start, &w);
    // An empty options list counts as leaving the split vouchers out.
    const auto conditionsOf = [](const BookConditions& c) {
        return PendingConditions{c.period.year, c.period.firstMonth, c.period.lastMonth,
                                 !c.options.empty() && c.options[0]};
    };
    // The lambda holds session by reference, which stays valid because the dialog runs inside this
    // call.
    dialog.onAccept = [&](const BookConditions& c) {
        return pendingRefusal(session.info, conditionsOf(c));
    };
    if (dialog.exec() != QDialog::Accepted) return;
    CashFlowPendingWindow(w.ui(), db, session, conditionsOf(dialog.conditions()), &w).exec();
}

void runOpening(MainWindow& w) {
    const Session& session = *w.session();
    if (auto refusal = cashFlowOpeningRefusal(session)) {
        w.ui().boxes.info(&w, QString::fromStdString(*refusal));
        return;
    }
    // targetVoucher is set to the same key the split dialog opens.
    w.targetVoucher = {session.info.startYear, 1, 0};
    try {
        CashFlowSplitDialog(w.ui(), w.openSet()->db, {session.info.startYear, 1, 0}, &w).exec();
    } catch (const std::exception& e) {
        if (w.ui().reportError)
            w.ui().reportError(&w, QStringLiteral("Tmainform.N90Click--") + e.what());
    }
}

}  // namespace

void installCashFlowWindows(MainWindow& main) {
    UiContext& ui = main.ui();
    // The hook keeps a reference to main's UiContext, so it may only be called while main exists.
    ui.splitCashFlow = [&ui](QWidget* parent, Database& db, VoucherDraft& draft) {
        return splitVoucherCashFlow(ui, parent, db, draft);
    };
    main.setHandler(QStringLiteral("现金流量代码设置"),
                    [](MainWindow& w) { CashFlowCodeWindow(w.ui(), w.openSet()->db, &w).exec(); });
    main.setHandler(QStringLiteral("现金流量拆分"), runPending);
    main.setHandler(QStringLiteral("现金流量初值"), runOpening);
}

}  // namespace chenglan::ui
