/*
 * Registers the "结转损益" handler: it runs the carry-forward dialog on the open set's database and
 * session, and only when that dialog was accepted with a voucher does it open the voucher window
 * on that draft.
 */
#include "ui/periodend/carry_forward_windows.h"

#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "ui/periodend/carry_forward_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {

void installCarryForwardWindows(MainWindow& main) {
    main.setHandler(QStringLiteral("结转损益"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        const Session& session = *w.session();
        CarryForwardDialog dialog(w.ui(), db, session, &w);
        if (dialog.exec() != QDialog::Accepted || !dialog.voucher()) return;
        const Settings settings = readSettings(IniFile::load(w.ui().home.configFile()));
        w.openMode = 1;
        VoucherWindow voucher(w.ui(), db, session, settings, &w);
        voucher.startGenerated(*dialog.voucher());
        voucher.exec();
    });
}

}  // namespace chenglan::ui
