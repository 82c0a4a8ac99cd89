// The voucher query, offscreen: conditions typed into the dialog give the
// list; a voucher opened from the list, changed or deleted, reloads it with
// the cursor where it belongs; the main menu opens it.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/shell/settings.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/voucher_grid.h"
#include "ui/vouchers/voucher_query_dialog.h"
#include "ui/vouchers/voucher_query_model.h"
#include "ui/vouchers/voucher_query_window.h"
#include "ui/vouchers/voucher_window.h"
#include "ui/vouchers/voucher_windows.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

class VoucherQueryWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test function gets its own folder and account set, logged in on 15 January 2026.
    void init() {
        folder_ = freshFolder("pzcx");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        QVERIFY(in_);
        // Vouchers 1 to 3 of January (two lines each), one of February.
        save(std::chrono::year{2026} / 1 / 5, "100", "1001");
        save(std::chrono::year{2026} / 1 / 6, "250", "1002001");
        save(std::chrono::year{2026} / 1 / 31, "300", "1001");
        save(std::chrono::year{2026} / 2 / 1, "400", "1001");
    }
    void cleanup() {
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void theDialogsConditionsGiveTheList() {
        // The default conditions cover January 2026, so the date fields show the 1st to the 31st.
        VoucherQueryDialog dialog(app_->ui, db(), in_->session, defaultQueryConditions(2026, 1));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("选择凭证查询条件"));
        QCOMPARE(dialog.fromDate()->date(), QDate(2026, 1, 1));
        QCOMPARE(dialog.toDate()->date(), QDate(2026, 1, 31));
        QCOMPARE(dialog.fromAmount()->text(), QStringLiteral("0"));
        QCOMPARE(dialog.fromNumber()->text(), QStringLiteral("0"));
        QCOMPARE(dialog.reviewed()->currentText(), QStringLiteral("全部"));

        // The dates never cross.
        dialog.fromDate()->setDate(QDate(2026, 2, 3));
        // Moving the start past the end pulls the end along, and moving the end before the start
        // pulls the start back.
        QCOMPARE(dialog.toDate()->date(), QDate(2026, 2, 3));
        dialog.toDate()->setDate(QDate(2026, 1, 2));
        QCOMPARE(dialog.fromDate()->date(), QDate(2026, 1, 2));
        dialog.toDate()->setDate(QDate(2026, 1, 31));

        // A mnemonic shows the list; Down puts the entry's mnemonic in the
        // field, leaving the field puts in the account code.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.toAccount()->setFocus();
        // The mnemonic YHC lists entries that begin with it; its first entry is YHCK.
        QTest::keyClicks(dialog.toAccount(), QStringLiteral("YHC"));
        QVERIFY(dialog.completion()->isVisible());
        QCOMPARE(dialog.completion()->item(0)->text(), QStringLiteral("YHCK   银行存款"));
        QTest::keyClick(dialog.toAccount(), Qt::Key_Down);
        QCOMPARE(dialog.toAccount()->text(), QStringLiteral("YHCK"));
        dialog.summary()->setFocus();
        // Leaving the field swaps the mnemonic for the account code, 1002, and hides the list.
        QCOMPARE(dialog.toAccount()->text(), QStringLiteral("1002"));
        QVERIFY(!dialog.completion()->isVisible());
        dialog.fromAccount()->setText(QStringLiteral("1001"));

        // Three decimals are refused, naming the field; nothing is accepted.
        dialog.fromAmount()->setText(QStringLiteral("100.005"));
        button(&dialog, QStringLiteral("确定&Y"))->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(app_->boxes.lastText().startsWith(QStringLiteral("金额")));
        dialog.fromAmount()->setText(QStringLiteral("200"));
        button(&dialog, QStringLiteral("确定&Y"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        VoucherQueryWindow window(app_->ui, db(), in_->session);
        // The conditions come from the accepted dialog.
        QVERIFY(window.load(*dialog.conditions()));
        QCOMPARE(window.windowTitle(), QStringLiteral("凭证查询"));
        // 1001..1002 (1002001 sorts after 1002) and 200 or more: line 1 of voucher 3.
        QCOMPARE(column(window, VoucherQueryModel::Number), QStringList{"3"});
        QCOMPARE(column(window, VoucherQueryModel::Code), QStringList{"1001"});
        QCOMPARE(column(window, VoucherQueryModel::Name), QStringList{"库存现金"});
        QCOMPARE(column(window, VoucherQueryModel::Debit), QStringList{"300.00"});
        QCOMPARE(window.currentRow(), 0);
    }

    void alternateVouchersAreShadedAndChecksShowTheMarks() {
        // Marks both rows of voucher 2 reviewed, so its two lines are the ones checked below.
        db().execute("UPDATE account SET fhbz = 1 WHERE pzbh = 2");
        VoucherQueryWindow window(app_->ui, db(), in_->session);
        QVERIFY(window.load(defaultQueryConditions(2026, 1)));
        // Three January vouchers of two lines each give six rows; February's voucher is outside
        // the default period.
        QCOMPARE(window.model()->rowCount(), 6);
        QList<bool> shaded, reviewed;
        for (int r = 0; r < 6; ++r) {
            shaded << window.model()->index(r, 0).data(Qt::BackgroundRole).isValid();
            reviewed << (window.model()
                             ->index(r, VoucherQueryModel::Reviewed)
                             .data(Qt::CheckStateRole)
                             .toInt() == Qt::Checked);
        }
        // Shading alternates by voucher, not by row: voucher 1's lines are shaded, voucher 2's are
        // not, and voucher 3's are again.
        QCOMPARE(shaded, (QList<bool>{true, true, false, false, true, true}));
        QCOMPARE(reviewed, (QList<bool>{false, false, true, true, false, false}));
        // The print window gets the list as the "pzcx" result set.
        bool printed = false;
        whenModal<PrintWindow>([&printed](PrintWindow* print) {
            printed = true;
            QCOMPARE(print->request().source, std::string("pzcx"));
            QCOMPARE(print->request().data.rows.size(), std::size_t{6});
            print->reject();
        });
        button(&window, QStringLiteral("打印预览&P"))->click();
        QVERIFY(printed);
        // Export waits for its handler.
        QVERIFY(!window.exportButton()->isEnabled());
        int exported = 0;
        window.setExportHandler([&exported](VoucherQueryWindow&) { ++exported; });
        window.exportButton()->click();
        QCOMPARE(exported, 1);
    }

    void aLongListShowsItsFirstScreenThenTheRest() {
        VoucherQueryWindow window(app_->ui, db(), in_->session);
        // With four first-screen lines, loadInSteps fills four of the six rows and reports the
        // list as partial. Showing the window loads the rest, which QTRY_COMPARE waits for.
        window.setFirstScreenLines(4);
        QVERIFY(window.loadInSteps(defaultQueryConditions(2026, 1)));
        QCOMPARE(window.model()->rowCount(), 4);
        QVERIFY(window.partial());
        window.show();
        QTRY_COMPARE(window.model()->rowCount(), 6);
        QVERIFY(!window.partial());
        QCOMPARE(window.currentRow(), 0);
        // A result that fits the first screen is complete at once.
        window.setFirstScreenLines(10);
        QVERIFY(window.loadInSteps(defaultQueryConditions(2026, 1)));
        QVERIFY(!window.partial());
        QCOMPARE(window.model()->rowCount(), 6);
        window.close();
    }

    void aChangedVoucherReloadsTheListOnItsFirstLine() {
        VoucherQueryWindow window(app_->ui, db(), in_->session);
        QVERIFY(window.load(defaultQueryConditions(2026, 1)));
        window.show();
        // The second line of voucher 2, shown and changed there.
        window.view()->setCurrentIndex(window.model()->index(3, 0));
        window.runVoucherWindow = [this](VoucherWindow& voucher) {
            QCOMPARE(voucher.draft().savedKey->number, 2);
            QCOMPARE(voucher.draft().mode, EntryMode::Change);
            voucher.grid()->item(0, kColSummary)->setText(QStringLiteral("改过"));
            button(&voucher, QStringLiteral("保存&S"))->click();
            QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgSaved));
        };
        button(&window, QStringLiteral("显示&V"))->click();
        QCOMPARE(column(window, VoucherQueryModel::Summary).at(2), QStringLiteral("改过"));
        // After the reload the cursor is on row 2, the changed voucher's first line, whose summary
        // shows the change.
        QCOMPARE(window.currentRow(), 2);

        // Enter on a line shows it too; nothing changed: the list stays as
        // it is, cursor included.
        window.view()->setCurrentIndex(window.model()->index(5, 0));
        int shown = 0;
        window.runVoucherWindow = [&shown](VoucherWindow& voucher) {
            ++shown;
            QCOMPARE(voucher.draft().savedKey->number, 3);
        };
        QTest::keyClick(window.view(), Qt::Key_Return);
        QCOMPARE(shown, 1);
        // The hook saved nothing, so the list is not reloaded and the cursor stays on row 5,
        // voucher 3's second line.
        QCOMPARE(window.currentRow(), 5);

        // Deleted: the cursor goes to the first line.
        window.runVoucherWindow = [this](VoucherWindow& voucher) {
            app_->boxes.answers = {true};
            button(&voucher, QStringLiteral("删除&D"))->click();
        };
        button(&window, QStringLiteral("显示&V"))->click();
        QCOMPARE(column(window, VoucherQueryModel::Number), (QStringList{"1", "1", "2", "2"}));
        QCOMPARE(window.currentRow(), 0);
        // Escape in the list closes the window.
        QTest::keyClick(window.view(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void theMenuOpensTheDialogThenTheList() {
        MainWindow main(app_->ui);
        installVoucherWindows(main);
        // The query command is enabled only once a session is adopted.
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        QVERIFY(main.action(QStringLiteral("会计凭证查询"))->isEnabled());
        whenModal<VoucherQueryDialog>([](VoucherQueryDialog* dialog) {
            QCOMPARE(dialog->fromDate()->date(), QDate(2026, 1, 1));
            dialog->summary()->setText(QStringLiteral("%"));
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runFromNavigator(QStringLiteral("会计凭证查询"));
        auto* list = main.findChild<VoucherQueryWindow*>();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        // The list opens as a non-modal child of the main window, so it outlives the command that
        // opened it.
        QVERIFY(!list->isModal());
        QCOMPARE(list->model()->rowCount(), 0);  // % is a character, in no summary

        // The command again: the same list, the dialog showing its conditions.
        whenModal<VoucherQueryDialog>([](VoucherQueryDialog* dialog) {
            QCOMPARE(dialog->summary()->text(), QStringLiteral("%"));
            dialog->summary()->clear();
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runCommand(QStringLiteral("会计凭证查询"));
        QCOMPARE(main.findChildren<VoucherQueryWindow*>().size(), 1);
        QCOMPARE(list->model()->rowCount(), 6);
        list->close();
        // The main window's timers are stopped before it is destroyed at the end of the test.
        main.stopTimers();
    }

  private:
    Database& db() { return in_->set.db; }

    // Reads the model's display text, so it also works for columns shown without table items.
    QStringList column(VoucherQueryWindow& window, int col) {
        QStringList out;
        for (int r = 0; r < window.model()->rowCount(); ++r)
            out << window.model()->index(r, col).data().toString();
        return out;
    }

    // Builds a balanced two-line voucher. The question callback answers every question with yes,
    // and QVERIFY2 prints the save message when the save fails.
    void save(std::chrono::year_month_day date, const char* amount, const char* code) {
        EntryContext ctx = EntryContext::fromSession(db(), in_->session, Settings{});
        VoucherDraft d = newVoucherOn(ctx, date);
        VoucherLine debit, credit;
        debit.summary = credit.summary = "摘要";
        debit.code = code;
        debit.debit = Money::parseOrThrow(amount);
        credit.code = "5001";
        credit.credit = Money::parseOrThrow(amount);
        d.lines = {debit, credit};
        const SaveResult r = saveVoucher(ctx, d, [](const Question&) { return true; });
        QVERIFY2(r.saved(), r.outcome.message.c_str());
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
};

QTEST_MAIN(VoucherQueryWindowTest)
#include "voucher_query_window_test.moc"
