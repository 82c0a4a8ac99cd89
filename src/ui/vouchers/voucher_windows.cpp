#include "ui/vouchers/voucher_windows.h"

#include "core/shell/ini_file.h"
#include "core/shell/operation_log.h"
#include "core/shell/period_commands.h"
#include "core/shell/settings.h"
#include "core/vouchers/renumber.h"
#include "ui/shell/main_window.h"
#include "ui/vouchers/books_check_window.h"
#include "ui/vouchers/currency_window.h"
#include "ui/vouchers/renumber_dialog.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {

void installVoucherWindows(MainWindow& window) {
    window.setHandler(QStringLiteral("外币种类设置 "),
                      [](MainWindow& w) { CurrencyWindow(w.ui(), w.openSet()->db, &w).exec(); });
    window.setHandler(QStringLiteral("会计凭证录入"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        const Session& session = *w.session();
        appendOperationLog(db, session.operatorName, "进入录入凭证");
        if (auto refusal = voucherEntryRefusal(db, session)) {
            w.ui().boxes.info(&w, QString::fromStdString(*refusal));
            return;
        }
        const Settings settings = readSettings(IniFile::load(w.ui().home.configFile()));
        w.openMode = 1;
        VoucherWindow voucher(w.ui(), db, session, settings, &w);
        voucher.startNew();
        voucher.exec();
    });
    window.setHandler(QStringLiteral("重排凭证号"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        appendOperationLog(db, w.session()->operatorName, kLogRenumberOpened);
        RenumberDialog(w.ui(), db, *w.session(), &w).exec();
    });
    window.setHandler(QStringLiteral("数据校验"), [](MainWindow& w) {
        BooksCheckWindow(w.ui(), w.openSet()->db, *w.session(), &w).exec();
    });
}

}  // namespace chenglan::ui
