/*
 * Registers each voucher menu command on the main window as a handler keyed by its menu text. Each
 * handler takes the open set's database and the current session, and some first check a refusal or
 * a closed month and show an info box instead of the window. The handlers then run their window or
 * dialog modally. Voucher entry, review and posting each read the settings anew from the
 * configuration file when opened, so a changed file counts at the next opening.
 */
#include "ui/vouchers/voucher_windows.h"

#include "core/ledgerdb/period_status.h"
#include "core/shell/ini_file.h"
#include "core/shell/operation_log.h"
#include "core/shell/period_commands.h"
#include "core/shell/settings.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/renumber.h"
#include "ui/shell/main_window.h"
#include "ui/vouchers/batch_print_window.h"
#include "ui/vouchers/books_check_window.h"
#include "ui/vouchers/currency_window.h"
#include "ui/vouchers/phrase_window.h"
#include "ui/vouchers/posting_windows.h"
#include "ui/vouchers/renumber_dialog.h"
#include "ui/vouchers/review_windows.h"
#include "ui/vouchers/voucher_query_window.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {

void installVoucherWindows(MainWindow& window) {
    window.setHandler(QStringLiteral("外币种类设置 "),
                      [](MainWindow& w) { CurrencyWindow(w.ui(), w.openSet()->db, &w).exec(); });
    window.setHandler(QStringLiteral("凭证摘要"), [](MainWindow& w) {
        PhraseWindow(w.ui(), w.openSet()->db, PhraseWindow::Mode::Maintain, &w).exec();
    });
    window.setHandler(QStringLiteral("会计凭证录入"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        const Session& session = *w.session();
        // The entry is logged before the refusal check, so a refused attempt is logged too.
        appendOperationLog(db, session.operatorName, "进入录入凭证");
        if (auto refusal = voucherEntryRefusal(db, session)) {
            w.ui().boxes.info(&w, QString::fromStdString(*refusal));
            return;
        }
        const Settings settings = readSettings(IniFile::load(w.ui().home.configFile()));
        // Set before the window is built and given an empty voucher with startNew.
        w.openMode = 1;
        VoucherWindow voucher(w.ui(), db, session, settings, &w);
        voucher.startNew();
        voucher.exec();
    });
    window.setHandler(QStringLiteral("凭证批量打印"), [](MainWindow& w) {
        const Session& session = *w.session();
        BatchPrintWindow batch(w.ui(), w.openSet()->db, session, &w);
        batch.exec();
    });
    window.setHandler(QStringLiteral("会计凭证复核"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        const Session& session = *w.session();
        // The month picker starts at the session's current year and month; the list opens for
        // whatever month it returns.
        ReviewMonthDialog pick(w.ui(), db, session,
                               {session.info.currentYear, session.info.currentMonth, false}, &w);
        // A cancelled pick ends the command without opening the review list.
        if (pick.exec() != QDialog::Accepted) return;
        const Settings settings = readSettings(IniFile::load(w.ui().home.configFile()));
        ReviewListWindow list(w.ui(), db, session, settings, pick.choice(), &w);
        list.exec();
    });
    window.setHandler(QStringLiteral("凭证登帐"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        const Session& session = *w.session();
        // A closed current month stops posting before the posting window is built.
        if (isMonthClosed(db, session.info.currentYear, session.info.currentMonth)) {
            w.ui().boxes.info(&w, QString::fromUtf8(kMsgMonthClosedPosting));
            return;
        }
        const Settings settings = readSettings(IniFile::load(w.ui().home.configFile()));
        PostingWindow posting(w.ui(), db, session, settings, &w);
        posting.exec();
    });
    window.setHandler(QStringLiteral("反登帐"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        const Session& session = *w.session();
        if (auto refusal = reversePostingRefusal(db, session)) {
            w.ui().boxes.info(&w, QString::fromStdString(*refusal));
            return;
        }
        ReversePostingDialog(w.ui(), db, session, &w).exec();
    });
    window.setHandler(QStringLiteral("会计凭证查询"), [](MainWindow& w) {
        // "凭证导出&D": the batch printing of the listed month and numbers.
        openVoucherQuery(w.ui(), w.openSet()->db, *w.session(), &w, [&w](VoucherQueryWindow& list) {
            const VoucherQueryConditions& c = list.conditions();
            std::optional<std::pair<int, int>> range;
            // A number range is passed only when both ends are positive; from 5 to 0, for example,
            // prints the whole month.
            if (c.fromNumber > 0 && c.toNumber > 0) range = std::pair{c.fromNumber, c.toNumber};
            // Only the year and month of the list's start date are passed; the end date plays no
            // part here.
            openBatchPrint(w.ui(), w.openSet()->db, *w.session(), &list,
                           static_cast<int>(c.from.year()),
                           static_cast<int>(static_cast<unsigned>(c.from.month())), range);
        });
    });
    window.setHandler(QStringLiteral("重排凭证号"), [](MainWindow& w) {
        Database& db = w.openSet()->db;
        // The log line is written before the dialog opens, whether or not anything is renumbered.
        appendOperationLog(db, w.session()->operatorName, kLogRenumberOpened);
        RenumberDialog(w.ui(), db, *w.session(), &w).exec();
    });
    window.setHandler(QStringLiteral("数据校验"), [](MainWindow& w) {
        BooksCheckWindow(w.ui(), w.openSet()->db, *w.session(), &w).exec();
    });
}

}  // namespace chenglan::ui
