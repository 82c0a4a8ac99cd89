// The 数据校验 window and the 重排凭证号 dialog, reached from the main menu,
// offscreen, with scripted message boxes.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/vouchers/books_check.h"
#include "core/vouchers/voucher_store.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"
#include "ui/vouchers/books_check_window.h"
#include "ui/vouchers/renumber_dialog.h"
#include "ui/vouchers/voucher_windows.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Each slot gets its own folder and a logged-in set of 甲公司 for March 2026 from init, and cleanup
// releases the login before deleting that folder; message boxes are answered from app_->boxes
// instead of by a user.
class BooksCheckWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("books");
        app_.emplace(folder_);
        // Opens the 2026 set at month 3 with the login date 2026-03-02; the QVERIFY stops the slot
        // if creating or logging in fails.
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
    }
    void cleanup() {
        // Releases the logged-in set first, then deletes the folder it was created in.
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void listsTheDifferencesAndTheAdministratorRepairs() {
        // Voucher 3/1 moves 100.00 from 1001 to 1002001 (see saveVoucher). The UPDATEs below mark
        // every line posted and make every figure agree except the parent 1002, stored as 9999
        // cents against the 10000 of its child.
        saveVoucher(1);
        // Posted, with the bank's parent one cent short.
        db().exec(
            "UPDATE account SET fhbz = 1, fh = '管理员', jzbz = 1, jz = '管理员';"
            "UPDATE accountcount SET jf3 = 10000 WHERE itembm = '1002001';"
            "UPDATE accountcount SET jf3 = 9999 WHERE itembm = '1002';"
            "UPDATE accountcount SET df3 = 10000 WHERE itembm = '1001'");
        MainWindow main(app_->ui);
        installVoucherWindows(main);
        // adoptSession moves the set and session out of in_, so from here the database is reached
        // through main.openSet(), not db().
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        QVERIFY(main.action(QStringLiteral("数据校验"))->isEnabled());
        bool shown = false;
        // The callback runs when the window opens modally from runCommand below; shown proves it
        // ran, since a window that never opened would otherwise pass silently.
        whenModal<BooksCheckWindow>([this, &shown](BooksCheckWindow* window) {
            shown = true;
            QCOMPARE(window->windowTitle(), QStringLiteral("数据校验"));
            QCOMPARE(window->yearBox()->text(), QStringLiteral("全部年份"));
            QTableWidget* t = window->table();
            QCOMPARE(t->rowCount(), 1);
            QStringList row;
            for (int c = 0; c < t->columnCount(); ++c) row << t->item(0, c)->text();
            // The single difference row: year, month, code 1002, column jf3, the stored 99.99 and
            // the expected 100.00, with the last two columns empty.
            QCOMPARE(row, (QStringList{"2026", "3", "1002", "jf3", "99.99", "100.00", "", ""}));
            QVERIFY(window->repairButton()->isVisible());
            QVERIFY(window->repairButton()->isEnabled());

            // Answering No to the question keeps the row, so nothing is rewritten.
            app_->boxes.answers = {false};
            window->repairButton()->click();
            QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgAskRepairBooks));
            QCOMPARE(t->rowCount(), 1);

            app_->boxes.answers = {true};
            // With Yes the one wrong number is rewritten, the check then finds nothing and the
            // button is disabled.
            window->repairButton()->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("数据修复完成,共改写1个数字。"));
            QCOMPARE(t->rowCount(), 0);
            QCOMPARE(window->summary()->text(), QString::fromUtf8(kMsgBooksClean));
            QVERIFY(!window->repairButton()->isEnabled());
            // Closing the window hands control back to runCommand.
            window->reject();
        });
        main.runCommand(QStringLiteral("数据校验"));
        QVERIFY(shown);
        // The repaired 1002 debit is now 10000 cents, equal to its child 1002001.
        QCOMPARE(main.openSet()->db.queryInt(
                     "SELECT jf3 FROM accountcount WHERE kjnf = 2026 AND itembm = '1002'"),
                 std::int64_t{10000});
        // Stops main's timers before it goes out of scope, as each slot with a MainWindow does.
        main.stopTimers();
    }

    // A copy of the session with operatorId 2 opens the window directly: the faults are listed but
    // the repair button is hidden.
    void othersSeeTheFaultsButCannotRepair() {
        saveVoucher(1);
        // Raising the debit line to 100.01 unbalances voucher 1, and 1001 gets a stored debit of
        // 0.01; the note column then reads empty for the figure row and gives the imbalance for
        // the voucher row.
        db().exec("UPDATE account SET jfje = 10001 WHERE pzfl = 1");
        db().exec("UPDATE accountcount SET jf3 = 1 WHERE itembm = '1001'");
        Session clerk = in_->session;
        clerk.operatorId = 2;
        BooksCheckWindow window(app_->ui, db(), clerk);
        // Shown so that isVisible reports the button's own state.
        window.show();
        QVERIFY(!window.repairButton()->isVisible());
        QCOMPARE(column(window.table(), 7),
                 (QStringList{"", QStringLiteral("凭证2026-3-1借贷不平:借方100.01 贷方100.00")}));
        QString opened;
        // Export hands its file to openFile; capturing the path instead lets the workbook be read
        // back, with the title in B1 and the imbalance note in H5.
        app_->ui.openFile = [&opened](const QString& path) { opened = path; };
        window.exportButton()->click();
        const auto sheet = chenglan::testing::readXlsxSheet(opened.toStdString());
        QCOMPARE(sheet.text("B1"), std::string("数据校验"));
        QCOMPARE(sheet.text("H5"), std::string("凭证2026-3-1借贷不平:借方100.01 贷方100.00"));
        // One year only: 2025 has nothing to say.
        window.yearBox()->setValue(2025);
        // Rerunning the check for 2025 lists no rows, and the whole slot has shown no message box.
        button(&window, QStringLiteral("校验&C"))->click();
        QCOMPARE(window.table()->rowCount(), 0);
        QVERIFY(app_->boxes.shown.empty());
    }

    // Vouchers 1 and 3 leave a gap after number 1; confirming closes it so voucher 3 becomes 2,
    // and the run is written to sjlog.
    void renumberingAsksRenumbersAndLogs() {
        saveVoucher(1);
        saveVoucher(3);
        MainWindow main(app_->ui);
        installVoucherWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        Database& set = main.openSet()->db;
        bool shown = false;
        whenModal<RenumberDialog>([this, &shown](RenumberDialog* dialog) {
            shown = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("重排凭证号"));
            QStringList texts;
            for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
            QCOMPARE(texts,
                     (QStringList{
                         QStringLiteral("凭证号重排的功能只对当月凭证处理，如发现"),
                         QStringLiteral("凭证断号的情况，自动将断点后凭证的凭证号向前顺延。")}));
            // Yes answers the gap question that the dialog asks after 确定.
            app_->boxes.answers = {true};
            button(dialog, QStringLiteral("确定"))->click();
        });
        main.runCommand(QStringLiteral("重排凭证号"));
        QVERIFY(shown);
        QCOMPARE(app_->boxes.texts(),
                 (QStringList{QStringLiteral("第1号凭证后出现断号，确认重排凭证吗？"),
                              QStringLiteral("重排凭证号完成。")}));
        QCOMPARE(set.queryInt("SELECT max(pzbh) FROM account"), std::int64_t{2});
        // Each title is logged exactly once: the command itself and the renumbering of 2026-3.
        for (const char* title : {"重排凭证号", "重排凭证编号,2026-3"})
            QCOMPARE(set.queryInt("SELECT count(*) FROM sjlog WHERE title = ?", std::string(title)),
                     std::int64_t{1});

        // No gap left: the dialog says so and closes.
        whenModal<RenumberDialog>(
            [](RenumberDialog* dialog) { button(dialog, QStringLiteral("确定"))->click(); });
        main.runCommand(QStringLiteral("重排凭证号"));
        QCOMPARE(app_->boxes.lastText(),
                 QStringLiteral("没有发现本月凭证出现断号的现象，不能重排凭证号。"));
        QVERIFY(!QApplication::activeModalWidget());
        main.stopTimers();
    }

  private:
    // Valid only until adoptSession moves the set into a MainWindow.
    Database& db() { return in_->set.db; }
    // Inserts the balanced voucher 2026-3-number dated 2026-03-05 for 管理员: 1002001 debit 100.00
    // and 1001 credit 100.00, both with summary 存现.
    void saveVoucher(int number) {
        VoucherWriter writer(db());
        writer.insert(
            {{2026, 3, number}, "2026-03-05", 0, "管理员", ""},
            {voucherLine("1002001", 10000, 0, "存现"), voucherLine("1001", 0, 10000, "存现")});
    }

    // Optional so init can build the fixture and login again for each slot and cleanup can drop
    // the login early.
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
};

// QTEST_MAIN runs every private slot with init before and cleanup after each; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BooksCheckWindowTest)
#include "books_check_window_test.moc"
