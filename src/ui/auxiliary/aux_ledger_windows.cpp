#include "ui/auxiliary/aux_ledger_windows.h"

#include "ui/auxiliary/aux_ledger_dialog.h"
#include "ui/auxiliary/aux_ledger_window.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

namespace {

// "确定" checks the periods, computes the rows into the window and closes the
// dialog; a refusal is shown and the dialog stays.
bool askConditions(MainWindow& w, const AuxLedgerSource& ledger, BookConditions& last,
                   AuxLedgerWindow& window, QWidget* parent) {
    Database& db = w.openSet()->db;
    AuxLedgerDialog dialog(w.ui(), db, ledger, last, parent);
    dialog.onAccept = [&](const BookConditions&) -> std::optional<std::string> {
        const AuxLedgerQuery query = dialog.query();
        if (auto refusal = checkAuxLedgerQuery(db, query, auxLedgerKind(ledger))) return refusal;
        window.run(query, dialog.progress());
        return std::nullopt;
    };
    if (dialog.exec() != QDialog::Accepted) return false;
    last = dialog.conditions();
    return true;
}

void runAuxLedger(MainWindow& w, const AuxLedgerSource& ledger) {
    const Session& session = *w.session();
    BookConditions last = auxLedgerStart(session.info.currentYear, session.info.currentMonth);
    AuxLedgerWindow window(w.ui(), w.openSet()->db, session, ledger, &w);
    if (!askConditions(w, ledger, last, window, &w)) return;
    // "查询条件&C" computes the next query into the same window.
    window.onConditions = [&](BookWindow& shown) {
        askConditions(w, ledger, last, window, &shown);
    };
    window.exec();
}

}  // namespace

void installAuxLedgerWindows(MainWindow& main) {
    for (const AuxLedgerSource& ledger : auxLedgerSources())
        main.setHandler(QString::fromStdString(ledger.menuCommand),
                        [&ledger](MainWindow& w) { runAuxLedger(w, ledger); });
}

}  // namespace chenglan::ui
