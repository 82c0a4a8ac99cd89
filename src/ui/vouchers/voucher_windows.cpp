#include "ui/vouchers/voucher_windows.h"

#include "ui/shell/main_window.h"
#include "ui/vouchers/currency_window.h"

namespace chenglan::ui {

void installVoucherWindows(MainWindow& window) {
    window.setHandler(QStringLiteral("外币种类设置 "), [](MainWindow& w) {
        CurrencyWindow(w.ui(), w.openSet()->db, &w).exec();
    });
}

}  // namespace chenglan::ui
