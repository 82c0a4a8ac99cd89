// "结转损益科目", offscreen: the dialog builds the carry-forward voucher and the
// voucher window shows it unsaved; the pairs are added, checked and deleted
// in the dialog, and the mode is written back at once.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/periodend/carry_forward_dialog.h"
#include "ui/periodend/carry_forward_windows.h"
#include "ui/setup/chart_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"
#include "ui/vouchers/voucher_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Each slot starts from a fresh March 2026 set with one posted sale, 1001 debit 300.00 against
// 5001 credit 300.00 on 2026-03-05, which is the balance the carry-forward has to move.
class CarryForwardDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("carry");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
        // One posted sale of 300.00.
        Database& db = in_->set.db;
        // postVouchers saves and posts the lines in one call; the check fails the slot if it does
        // not succeed.
        QVERIFY(postVouchers(db, 2026, 3, 5,
                             {{voucherLine("1001", 30000, 0), voucherLine("5001", 0, 30000)}}));
    }
    void cleanup() {
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Through the menu, 确认 in the dialog opens the voucher window on the generated voucher, which
    // is then left without saving.
    void confirmShowsTheVoucherUnsaved() {
        MainWindow main(app_->ui);
        installCarryForwardWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        // shown is set only in the inner callback, so it proves the voucher window itself
        // appeared, not just the dialog.
        whenModal<CarryForwardDialog>([this, &shown](CarryForwardDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("结转损益科目"));
            QVERIFY(dialog->automaticMode()->isChecked());  // JzFlag's default
            bool explained = false;
            for (auto* label : dialog->findChildren<QLabel*>())
                explained |= label->text() == QStringLiteral("前提条件：事先将本月全部凭证登帐");
            QVERIFY(explained);
            // Registered before 确认 is clicked so it is in place when the voucher window opens
            // modally from inside this dialog.
            whenModal<VoucherWindow>([this, &shown](VoucherWindow* voucher) {
                shown = true;
                const VoucherDraft& d = voucher->draft();
                QVERIFY(!d.savedKey);
                QCOMPARE(d.source, std::string("sys_jzsy"));
                QCOMPARE(d.lines.size(), std::size_t{2});
                // 5001's credit balance of 300.00 is reversed by a debit while 3103 takes the
                // credit; the voucher is dated the month's last day and numbered 2, after the
                // sale's voucher 1.
                QCOMPARE(d.lines[0].code, std::string("3103"));
                QCOMPARE(d.lines[0].credit, Money::fromCents(30000));
                QCOMPARE(d.lines[1].code, std::string("5001"));
                QCOMPARE(d.lines[1].debit, Money::fromCents(30000));
                QCOMPARE(voucher->dateEdit()->date(), QDate(2026, 3, 31));
                QCOMPARE(voucher->numberEdit()->text(), QStringLiteral("2"));
                QCOMPARE(voucher->grid()->item(1, 1)->text().left(4), QStringLiteral("5001"));
                // Leaving asks about the unsaved voucher; No drops it.
                app_->boxes.choices.push_back(Answer::No);
                voucher->reject();
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("凭证已修改是否保存  "));
            });
            button(dialog, QStringLiteral("确认"))->click();
        });
        main.runCommand(QStringLiteral("结转损益"));
        QVERIFY(shown);
        Database& db = main.openSet()->db;
        // No sys_jzsy voucher was stored, yet the success entry for 2026-3 is in sjlog once.
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM account WHERE pzly = 'sys_jzsy'"),
                 std::int64_t{0});
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM sjlog WHERE title = '结转损益成功:2026-3'"),
                 std::int64_t{1});
        main.stopTimers();
    }

    void pairsAreKeptInTheDialog() {
        Database& db = in_->set.db;
        // Built directly on the set, outside any main window.
        CarryForwardDialog dialog(app_->ui, db, in_->session);
        // The mode goes to Config.ini at once.
        dialog.pairsMode()->click();
        // Switching to pairs mode writes jzFlag 0 to Config.ini at once, while the dialog is still
        // open.
        QCOMPARE(readSettings(IniFile::load(app_->ui.home.configFile())).jzFlag, 0);

        // The chart picks the source on the profit-and-loss tab.
        bool picked = false;
        // The default picker is the chart window on class 5; rejecting it adds no pair.
        whenModal<ChartWindow>([&picked](ChartWindow* chart) {
            picked = true;
            QCOMPARE(chart->windowTitle(), QStringLiteral("选择源科目:"));
            QCOMPARE(chart->currentClass(), 5);
            chart->reject();
        });
        dialog.addPair();
        QVERIFY(picked);
        QCOMPARE(dialog.pairs()->rowCount(), 0);

        QStringList picks{"5001", "3104", "5001", "3103"};
        QStringList titles;
        // The scripted picker hands out picks in order, source then target for each addPair: the
        // pair 5001→3104 is refused with a message, then 5001→3103 is added.
        dialog.pickAccount = [&](const QString& title) {
            titles << title;
            return picks.takeFirst();
        };
        dialog.addPair();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("请选择明细科目!"));
        dialog.addPair();
        QCOMPARE(titles,
                 (QStringList{"选择源科目:", "选择目标科目:", "选择源科目:", "选择目标科目:"}));
        QCOMPARE(dialog.pairs()->rowCount(), 1);
        // Column 3 shows the target's name, and a new pair starts checked.
        QCOMPARE(dialog.pairs()->item(0, 3)->text(), QStringLiteral("本年利润"));
        QCOMPARE(dialog.pairs()->item(0, 0)->checkState(), Qt::Checked);

        // Nothing checked: refused; checked again: the voucher of the pair.
        button(&dialog, QStringLiteral("全选"))->click();
        QCOMPARE(dialog.pairs()->item(0, 0)->checkState(), Qt::Unchecked);
        button(&dialog, QStringLiteral("确认"))->click();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("请选择要转的科目!"));
        QVERIFY(!dialog.voucher());
        button(&dialog, QStringLiteral("全选"))->click();
        button(&dialog, QStringLiteral("确认"))->click();
        // With the pair checked, 确认 builds the pair's voucher with summary 收支转结余 and accepts the
        // dialog.
        QVERIFY(dialog.voucher());
        QCOMPARE(dialog.voucher()->lines.at(0).summary, std::string("收支转结余"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        dialog.pairs()->selectRow(0);
        // Deleting the selected row also leaves t_szzjy empty.
        button(&dialog, QStringLiteral("删除"))->click();
        QCOMPARE(dialog.pairs()->rowCount(), 0);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM t_szzjy"), std::int64_t{0});
    }

  private:
    // Optional so init can rebuild the fixture and login for each slot and cleanup can release the
    // login before removing the folder.
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
};

QTEST_MAIN(CarryForwardDialogTest)
#include "carry_forward_dialog_test.moc"
