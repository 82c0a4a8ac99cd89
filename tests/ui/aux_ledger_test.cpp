// The auxiliary ledgers, offscreen: each 辅助核算 command opens its
// "条件选择", whose checks keep it open; "确定" fills the ledger window, whose
// list filters the rows to one code, and whose detail rows open their voucher.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "core/ledgerdb/aux_ledger_columns.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "ui/auxiliary/aux_ledger_dialog.h"
#include "ui/auxiliary/aux_ledger_window.h"
#include "ui/auxiliary/aux_ledger_windows.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"
#include "ui/vouchers/voucher_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Takes the line by value and returns the copy with the partner code set; withDepartment does the
// same for the department.
VoucherLine withPartner(VoucherLine line, const char* partner) {
    line.partner = partner;
    return line;
}

VoucherLine withDepartment(VoucherLine line, const char* department) {
    line.department = department;
    return line;
}

// The text a cell of the shown grid reads.
QString shown(AuxLedgerWindow* window, int row, const char* field) {
    // The column is found by field name in the window's table, and the model's display text at
    // that row is read, so the checks do not depend on column order.
    const int column = window->table().columnIndex(field);
    return window->model()->index(row, column).data().toString();
}

}  // namespace

class AuxLedgerTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("auxledger");
        app_.emplace(folder_);
        // openFile is replaced, so 用xls打开&X records the file path in opened_ instead of opening
        // anything.
        app_->ui.openFile = [this](const QString& file) { opened_ = file; };
        // The login is in March 2026, so the set's first month and the current month are both
        // March.
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
        Database& db = in_->set.db;
        // Receivables and payables by partner, administrative expenses by department.
        db.exec("UPDATE iteminfo SET khhs = 1 WHERE itembm IN ('1122', '2202')");
        db.exec("UPDATE iteminfo SET bmhs = 1 WHERE itembm = '5602010'");
        db.exec(
            "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('01', '甲客户', 1, -1), "
            "('02', '乙客户', 2, -1)");
        db.exec(
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '销售部', 1, -1), "
            "('02', '财务部', 2, -1)");
        // Partner 01 opens 2026 on 1122 with 50000 cents, shown as 500.00.
        db.exec("INSERT INTO khqc (kjnf, khbm, itembm, qcye) VALUES (2026, '01', '1122', 50000)");
        // Five vouchers in March. Partner 01 has 1122 debit 1,000.00 and credit 300.00, plus 2202
        // credit 100.00. Partner 02 has 1122 debit 500.00. Departments 01 and 02 each debit
        // 5602010, with 200.00 and 100.00.
        QVERIFY(postVouchers(db, 2026, 3, 5,
                             {{withPartner(voucherLine("1122", 100000, 0, "销售货物"), "01"),
                               voucherLine("5001", 0, 100000, "销售货物")},
                              {withPartner(voucherLine("1122", 50000, 0, "销售货物"), "02"),
                               voucherLine("5001", 0, 50000, "销售货物")},
                              {voucherLine("1002001", 30000, 0, "收回货款"),
                               withPartner(voucherLine("1122", 0, 30000, "收回货款"), "01")},
                              {withDepartment(voucherLine("5602010", 20000, 0, "办公用品"), "01"),
                               voucherLine("1001", 0, 20000, "办公用品")},
                              {withDepartment(voucherLine("5602010", 10000, 0, "采购杂费"), "02"),
                               withPartner(voucherLine("2202", 0, 10000, "采购杂费"), "01")}}));
    }
    void cleanup() {
        main_.reset();
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void everyCommandOpensItsOwnDialog() {
        adopt();
        // For every source, the dialog's objectName is T, then the source's key, then 1, and its
        // title is 条件选择.
        for (const AuxLedgerSource& ledger : auxLedgerSources()) {
            const QString command = QString::fromStdString(ledger.menuCommand);
            bool shown = false;
            whenModal<AuxLedgerDialog>([&](AuxLedgerDialog* dialog) {
                shown = true;
                QCOMPARE(dialog->objectName(),
                         QStringLiteral("T%1%2").arg(QString::fromStdString(ledger.key), "1"));
                QCOMPARE(dialog->windowTitle(), QStringLiteral("条件选择"));
                dialog->reject();
            });
            main_->runFromNavigator(command);
            // QVERIFY2 names the command whose dialog never appeared.
            QVERIFY2(shown, qPrintable(command));
        }
    }

    void thePartnerGeneralLedgerFiltersByItsList() {
        adopt();
        bool filled = false;
        whenModal<AuxLedgerDialog>([&](AuxLedgerDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("Tkhzz1"));
            // The session's period; the months read " 1" .. "12".
            QCOMPARE(dialog->yearBox()->value(), 2026);
            QCOMPARE(dialog->firstMonthBox()->currentText(), QStringLiteral(" 3"));
            QCOMPARE(dialog->lastMonthBox()->currentText(), QStringLiteral(" 3"));
            // Index 11 reads "12", so index i is month i + 1: index 1 is February, 2 is March, 4
            // is May.
            QCOMPARE(dialog->lastMonthBox()->itemText(11), QStringLiteral("12"));
            QVERIFY(button<QCheckBox>(dialog, QStringLiteral("包括未记帐")));
            // Each month list pulls the other along.
            dialog->lastMonthBox()->setCurrentIndex(1);
            QCOMPARE(dialog->firstMonthBox()->currentIndex(), 1);
            dialog->firstMonthBox()->setCurrentIndex(4);
            QCOMPARE(dialog->lastMonthBox()->currentIndex(), 4);
            // February lies before the set's first month, May after the current one.
            dialog->firstMonthBox()->setCurrentIndex(1);
            button(dialog, QStringLiteral("确定"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("起始月份不能小于开帐日期"));
            QVERIFY(dialog->isVisible());
            dialog->firstMonthBox()->setCurrentIndex(2);
            button(dialog, QStringLiteral("确定"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("终止月份不能大于当前会计月份"));
            QVERIFY(dialog->isVisible());
            // With both months on March, 确定 is accepted and the ledger window opens.
            dialog->lastMonthBox()->setCurrentIndex(2);
            whenModal<AuxLedgerWindow>([&](AuxLedgerWindow* window) {
                filled = true;
                QCOMPARE(window->objectName(), QStringLiteral("Tkhzz"));
                QCOMPARE(window->windowTitle(), QStringLiteral("往来单位总帐"));
                QVERIFY(!button(window, QStringLiteral("显示凭证&V"))->isVisible());
                QVERIFY(button(window, QStringLiteral("打印预览&P"))->isVisible());
                // The first row's partner is chosen; its two accounts are two blocks.
                QCOMPARE(window->codeList()->count(), 2);
                QCOMPARE(window->codeList()->currentText(), QStringLiteral("01-甲客户"));
                QCOMPARE(window->headerLabel()->text(),
                         QStringLiteral("会计年度：2026年    期间：3月--3月    客户：甲客户"));
                // Partner 01 has two rows. 1122 has a debit balance of 500.00 + 1,000.00 − 300.00
                // = 1,200.00, and 2202 holds its 100.00 credit.
                QCOMPARE(window->model()->rowCount(), 2);
                QCOMPARE(shown(window, 0, "itembm"), QStringLiteral("1122"));
                QCOMPARE(shown(window, 0, "qcye"), QStringLiteral("500.00"));
                QCOMPARE(shown(window, 0, "jfje"), QStringLiteral("1,000.00"));
                QCOMPARE(shown(window, 0, "dfje"), QStringLiteral("300.00"));
                QCOMPARE(shown(window, 0, "ye"), QStringLiteral("1,200.00"));
                QCOMPARE(shown(window, 0, "jhdmc"), QStringLiteral("借"));
                QCOMPARE(shown(window, 1, "itembm"), QStringLiteral("2202"));
                QCOMPARE(shown(window, 1, "jhdmc"), QStringLiteral("贷"));
                QVERIFY(!window->rowShaded(0));
                QVERIFY(window->rowShaded(1));
                // Only the grid's eight columns show.
                QVERIFY(window->view()->isColumnHidden(kAuxGeneralGridColumns));
                QVERIFY(!window->view()->isColumnHidden(kAuxGeneralGridColumns - 1));

                // The print window gets the key and the three header pairs.
                bool printed = false;
                whenModal<PrintWindow>([&printed](PrintWindow* print) {
                    printed = true;
                    QCOMPARE(print->request().source, std::string("khzz"));
                    const std::vector<std::pair<std::string, std::string>> pairs{
                        {"会计年度", "2026年"}, {"期间", "3月--3月"}, {"客户", "甲客户"}};
                    QCOMPARE(print->request().parameters, pairs);
                    QCOMPARE(print->request().data.rows.size(), std::size_t{2});
                    print->reject();
                });
                button(window, QStringLiteral("打印预览&P"))->click();
                QVERIFY(printed);

                // The export: title in D1, the labels and values in row 2.
                button(window, QStringLiteral("用xls打开&X"))->click();
                // opened_ was filled by the replaced openFile.
                QVERIFY(!opened_.isEmpty());
                const auto sheet = chenglan::testing::readXlsxSheet(opened_.toStdString());
                QCOMPARE(sheet.text("D1"), std::string("往来单位总账"));
                const std::pair<const char*, const char*> row2[] = {
                    {"A2", "会计年度"}, {"B2", "2026年"}, {"D2", "期间"},
                    {"E2", "3月--3月"}, {"G2", "客户"},   {"H2", "甲客户"}};
                for (const auto& [ref, text] : row2) QCOMPARE(sheet.text(ref), std::string(text));
                QCOMPARE(sheet.text("A3"), std::string("科目编码"));
                QCOMPARE(sheet.text("H3"), std::string("期末余额"));
                // I3 is absent, so the header row stops at H.
                QVERIFY(!sheet.cells.contains("I3"));
                // Row 5 holds 2202, the second of partner 01's two rows.
                QCOMPARE(sheet.text("A5"), std::string("2202"));

                // The other partner: its row and its name.
                QTest::keyClick(window->codeList(), Qt::Key_Down);
                QCOMPARE(window->chosenName(), QStringLiteral("乙客户"));
                QVERIFY(window->headerLabel()->text().endsWith(QStringLiteral("客户：乙客户")));
                // Partner 02 has only 1122, with a debit of 500.00 and no opening, so its balance
                // is 500.00.
                QCOMPARE(window->model()->rowCount(), 1);
                QCOMPARE(shown(window, 0, "ye"), QStringLiteral("500.00"));

                // The conditions again, into the same window.
                bool again = false;
                whenModal<AuxLedgerDialog>([&again](AuxLedgerDialog* next) {
                    again = true;
                    // The new dialog starts from the previous query's first month, March at index
                    // 2.
                    QCOMPARE(next->firstMonthBox()->currentIndex(), 2);
                    button(next, QStringLiteral("确定"))->click();
                });
                button(window, QStringLiteral("查询条件&C"))->click();
                QVERIFY(again);
                // After the rerun, the list is back on the first partner.
                QCOMPARE(window->codeList()->currentText(), QStringLiteral("01-甲客户"));
                QCOMPARE(window->model()->rowCount(), 2);
                window->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
        });
        main_->runCommand(QStringLiteral("往来单位总账"));
        QVERIFY(filled);
    }

    void theDepartmentDetailLedgerOpensItsVouchers() {
        adopt();
        bool filled = false;
        whenModal<AuxLedgerDialog>([&](AuxLedgerDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("Tbmmx1"));
            // A detail ledger may not begin after the current month.
            dialog->firstMonthBox()->setCurrentIndex(3);
            button(dialog, QStringLiteral("确定"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("起始月份不能大于当前会计月份"));
            QVERIFY(dialog->isVisible());
            // Setting the last month to March pulls the first month back with it, so both read
            // March.
            dialog->lastMonthBox()->setCurrentIndex(2);
            whenModal<AuxLedgerWindow>([&](AuxLedgerWindow* window) {
                filled = true;
                QCOMPARE(window->objectName(), QStringLiteral("Tbmmx"));
                QCOMPARE(window->codeList()->currentText(), QStringLiteral("01-销售部"));
                // The opening, the voucher line, the month's total.
                QCOMPARE(window->model()->rowCount(), 3);
                QCOMPARE(shown(window, 0, "pzzy"), QStringLiteral("期初余额"));
                QCOMPARE(shown(window, 1, "pzzy"), QStringLiteral("办公用品"));
                // Department 01's single line, 办公用品 at 200.00, brings the balance to 200.00.
                QCOMPARE(shown(window, 1, "ye"), QStringLiteral("200.00"));
                QCOMPARE(shown(window, 2, "pzzy"), QStringLiteral("本月合计"));
                QVERIFY(window->view()->alternatingRowColors());

                window->view()->selectRow(1);
                int number = 0;
                whenModal<VoucherWindow>([&number](VoucherWindow* voucher) {
                    // savedKey is dereferenced, because a detail row opens a voucher that has been
                    // saved.
                    number = voucher->draft().savedKey->number;
                    voucher->reject();
                });
                button(window, QStringLiteral("显示凭证&V"))->click();
                // Voucher 4 is the fourth one posted in init, which holds the department 01 line.
                QCOMPARE(number, 4);
                // Enter does the same; on the total row nothing opens.
                number = 0;
                whenModal<VoucherWindow>([&number](VoucherWindow* voucher) {
                    number = voucher->draft().savedKey->number;
                    voucher->reject();
                });
                QTest::keyClick(window->view(), Qt::Key_Return);
                QCOMPARE(number, 4);
                window->view()->selectRow(2);
                // On the total row, Return opens no voucher and the window stays visible.
                QTest::keyClick(window->view(), Qt::Key_Return);
                QVERIFY(window->isVisible());

                // The other department's voucher.
                QTest::keyClick(window->codeList(), Qt::Key_Down);
                QCOMPARE(shown(window, 1, "pzzy"), QStringLiteral("采购杂费"));
                window->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
            // Once the ledger window is closed, the dialog's progress bar reads 100.
            QCOMPARE(dialog->progressBar()->value(), 100);
        });
        main_->runCommand(QStringLiteral("部门明细"));
        QVERIFY(filled);
    }

    void theByAccountListNamesTheAccount() {
        adopt();
        bool filled = false;
        whenModal<AuxLedgerDialog>([&](AuxLedgerDialog* dialog) {
            whenModal<AuxLedgerWindow>([&](AuxLedgerWindow* window) {
                filled = true;
                QCOMPARE(window->objectName(), QStringLiteral("Tkhkmmx"));
                QCOMPARE(window->codeList()->count(), 2);
                // The list holds the two accounts given khhs = 1 in init, with 1122 first.
                QCOMPARE(window->codeList()->currentText(), QStringLiteral("1122-应收账款"));
                QVERIFY(window->headerLabel()->text().endsWith(QStringLiteral("科目：应收账款")));
                // Both partners' receivables, the partner first.
                QCOMPARE(window->table().columns.front().caption, std::string("往来单位编码"));
                // Rows run by partner, with 01 at the top and 02 at the bottom.
                QCOMPARE(shown(window, 0, "khbm"), QStringLiteral("01"));
                QCOMPARE(shown(window, window->model()->rowCount() - 1, "khbm"),
                         QStringLiteral("02"));
                window->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
        });
        main_->runCommand(QStringLiteral("往来单位科目明细"));
        QVERIFY(filled);
    }

    // An empty ledger says why in a line above the grid; one with rows does not.
    void anEmptyLedgerSaysWhyInTheWindow() {
        MainWindow& main = adopt();
        struct Case {
            std::size_t source;  // of auxLedgerSources()
            Dimension dimension;
            int firstMonth, lastMonth;
            QString reason;  // empty: rows, no reason shown
        };
        // March has rows for source 0. January to February lie before the set's first month, so
        // both sources report nothing there. Source 4 with Project finds no account, because init
        // sets none up.
        for (const Case& c :
             {Case{0, Dimension::Department, 3, 3, {}},
              Case{0, Dimension::Department, 1, 2,
                   QStringLiteral("所选期间没有部门核算的余额和发生额")},
              Case{1, Dimension::Department, 1, 2,
                   QStringLiteral("所选期间没有部门核算的余额和发生额")},
              Case{4, Dimension::Project, 3, 3, QStringLiteral("没有设置项目核算的科目")}}) {
            AuxLedgerWindow window(app_->ui, main.openSet()->db, *main.session(),
                                   auxLedgerSources().at(c.source), &main);
            AuxLedgerQuery query;
            query.dimension = c.dimension;
            query.year = 2026;
            query.firstMonth = c.firstMonth;
            query.lastMonth = c.lastMonth;
            window.run(query);
            window.show();
            // A reason appears exactly when the grid is empty.
            QCOMPARE(window.model()->rowCount() == 0, !c.reason.isEmpty());
            QCOMPARE(window.emptyReason()->isVisible(), !c.reason.isEmpty());
            if (!c.reason.isEmpty()) QCOMPARE(window.emptyReason()->text(), c.reason);
            QVERIFY(app_->boxes.texts().isEmpty());  // a line, not a box
            window.reject();
        }
    }

    void aFailedComputationIsLoggedAndTheDialogStays() {
        QStringList reported;
        // reportError is replaced, so error texts are collected instead of shown.
        app_->ui.reportError = [&reported](QWidget*, const QString& text) { reported << text; };
        // Dropping khqc makes the partner general ledger's computation fail on 确定.
        adopt().openSet()->db.exec("DROP TABLE khqc");  // the openings cannot be summed
        bool stayed = false;
        whenModal<AuxLedgerDialog>([&](AuxLedgerDialog* dialog) {
            button(dialog, QStringLiteral("确定"))->click();
            // The dialog is still visible after the failed click; the handler then rejects it, so
            // runCommand can return.
            stayed = dialog->isVisible();
            dialog->reject();
        });
        main_->runCommand(QStringLiteral("往来单位总账"));
        QVERIFY(stayed);
        QCOMPARE(reported.size(), 1);
        // One report, starting with the dialog's object name and the button's handler name.
        QVERIFY(reported[0].startsWith(QStringLiteral("Tkhzz1.BitBtn1Click--")));
    }

    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        // QSKIP marks the test as skipped when no folder is given.
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        MainWindow& main = adopt();
        // Source 8 is run directly for March without the dialog, then shown and grabbed.
        AuxLedgerWindow window(app_->ui, main.openSet()->db, *main.session(),
                               auxLedgerSources().at(8), &main);  // khzz
        AuxLedgerQuery query;
        query.dimension = Dimension::Partner;
        query.year = 2026;
        query.firstMonth = query.lastMonth = 3;
        window.run(query);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(QString::fromUtf8(folder) +
                                   QStringLiteral("/partner-general-ledger.png")));
    }

  private:
    // Registers the auxiliary ledger windows, hands over the set and session from in_, and returns
    // the main window so tests can reach its set and session.
    MainWindow& adopt() {
        main_.emplace(app_->ui);
        installAuxLedgerWindows(*main_);
        main_->adoptSession(std::move(in_->set), std::move(in_->session));
        main_->stopTimers();
        return *main_;
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
    std::optional<MainWindow> main_;
    // The last path passed to openFile; it stays empty until the export runs.
    QString opened_;
};

QTEST_MAIN(AuxLedgerTest)
#include "aux_ledger_test.moc"
