// The statements window, offscreen: a new statement through the name dialog
// with its refusals, a fill for a chosen period that opens the filled sheet
// (printed and exported to PDF), rename, edit, the formula help and delete.

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/periodend/account_figures.h"
#include "core/periodend/statement_workbook_fixture.h"
#include "core/periodend/statements.h"
#include "core/shell/operation_log.h"
#include "core/shell/shipped_statements.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/periodend/statement_dialogs.h"
#include "ui/periodend/statement_sheet_window.h"
#include "ui/periodend/statement_window.h"
#include "ui/periodend/statement_windows.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

class StatementWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // freshFolder builds the folder name from the process id and the running test function,
        // and empties that folder first, so each test function starts in a clean program folder
        // that cleanup removes.
        folder_ = freshFolder("statements");
        // app_ is rebuilt for each test function with emplace, because ScriptedUi cannot be copied
        // or assigned. Its boxes record every message the windows show.
        app_.emplace(folder_);
        // The windows' file opening is replaced with recording the path, so the edit button can be
        // checked through opened_ without starting another program.
        app_->ui.openFile = [this](const QString& path) { opened_ = path; };
        // The set starts in March 2026, which is why the fill dialog later proposes 2026 and 3月.
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
        // One posted voucher: 100.00 from the bank into cash.
        Database& db = in_->set.db;
        // With the shipped rows gone, the statements window opens with an empty list. The
        // screenshot test puts them back.
        db.exec("DELETE FROM bbmc");  // the shipped statements aside
        // Amounts are in cents: 10000 is 100.00, debited to 1001 and credited to 1002001 on 5
        // March. postVouchers then reviews and posts the month, so the fill has balances to read.
        QVERIFY(postVouchers(db, 2026, 3, 5,
                             {{voucherLine("1001", 10000, 0), voucherLine("1002001", 0, 10000)}}));
    }
    void cleanup() {
        // in_ is reset before the folder is removed, so the account set it holds is released
        // first. In newFillViewAndExport its set and session were already moved into the main
        // window.
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void newFillViewAndExport() {
        MainWindow main(app_->ui);
        installStatementWindows(main);
        // From here in_ holds only moved-from values, so the database is reached through
        // main.openSet().
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool sawSheet = false;
        const std::string pdf = (folder_ / "bs.pdf").string();
        // Each whenModal must be armed before the call that opens its dialog, because that call
        // blocks until the dialog closes. This one fires once runCommand shows the statements
        // window.
        whenModal<StatementWindow>([&](StatementWindow* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("报表管理"));
            QCOMPARE(window->list()->rowCount(), 0);
            whenModal<StatementNameDialog>([&](StatementNameDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("报表名称"));
                // With both fields empty, OK is refused first for the missing code.
                button(dialog, QStringLiteral("确定&Y"))->click();
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入报表编码。"));
                // A code containing path characters is refused with a message beginning 报表编码只能由,
                // and the dialog stays open. The plain code bs is then accepted.
                dialog->codeEdit()->setText(QStringLiteral("../bs"));
                dialog->nameEdit()->setText(QStringLiteral("资产负债表"));
                button(dialog, QStringLiteral("确定&Y"))->click();
                QVERIFY(app_->boxes.lastText().startsWith(QStringLiteral("报表编码只能由")));
                QVERIFY(dialog->isVisible());
                dialog->codeEdit()->setText(QStringLiteral("bs"));
                button(dialog, QStringLiteral("确定&Y"))->click();
            });
            button(window, QStringLiteral("新建&N"))->click();
            QCOMPARE(column(window->list(), 0), QStringList{QStringLiteral("bs")});
            QCOMPARE(column(window->list(), 1), QStringList{QStringLiteral("资产负债表")});

            // Writes the template at the workbook path of the new bs statement. Cells are (row,
            // column, text), and the last cell is a spreadsheet formula rather than an ASC call.
            chenglan::testing::writeTemplateWorkbook(
                statementWorkbook(folder_, "bs"),
                {{0, 0, R"(ASC("帐套名称"))"},
                 {2, 0, "货币资金"},
                 {2, 1, R"(ASC("ZW,1001,期末余额")+ASC("ZW,1002,期末余额"))"},
                 {3, 1, R"(ASC("ZW,1001,本期借方累计"))"},
                 {5, 1, R"(ASC("ZW,1001,期末余额")*12345.6/7)"},
                 {6, 1, R"(-1234567.5+ASC("ZW,1001,期末余额"))"},
                 {4, 1, "B3+B4", chenglan::testing::TemplateCell::Formula}});
            // This is armed together with the sheet handler below. While the period dialog is the
            // active modal, the sheet's timer keeps re-queuing itself until the sheet appears.
            whenModal<FillPeriodDialog>([](FillPeriodDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("选择期间"));
                QCOMPARE(dialog->yearBox()->value(), 2026);
                QCOMPARE(dialog->periodBox()->currentText(), QStringLiteral("3月"));
                // Choosing 一季度 instead of 3月 fills for the first quarter, and the sheet title
                // carries that period.
                dialog->periodBox()->setCurrentText(QStringLiteral("一季度"));
                dialog->accept();
            });
            whenModal<StatementSheetWindow>([&](StatementSheetWindow* sheet) {
                sawSheet = true;
                QCOMPARE(sheet->windowTitle(), QStringLiteral("资产负债表  2026年一季度"));
                QTableWidget* grid = sheet->grid();
                QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("甲公司"));
                QCOMPARE(grid->columnSpan(0, 0), 3);  // the merged heading
                // Row 2 adds the closing balances of 1001 (+100.00) and 1002 (−100.00), giving
                // 0.00. Row 3 is the 100.00 debited to 1001.
                QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("0.00"));
                QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("100.00"));
                // Row 4 holds B3+B4 in spreadsheet terms, which are rows 2 and 3 here: 0.00 +
                // 100.00 = 100.00.
                QCOMPARE(grid->item(4, 1)->text(), QStringLiteral("100.00"));
                // 100 × 12345.6 / 7 = 176365.714285714…, shown with twelve decimals and no
                // grouping, unlike the two-decimal rows.
                QCOMPARE(grid->item(5, 1)->text(), QStringLiteral("176365.714285714286"));
                // −1234567.5 + 100 = −1234467.5, shown with thousands separators and two decimals.
                QCOMPARE(grid->item(6, 1)->text(), QStringLiteral("-1,234,467.50"));
                QString title;
                // Replacing the preview hook keeps the print button from opening a real preview
                // and captures the title it passes.
                sheet->preview = [&title](const RenderedReport& report, const QString& t) {
                    title = t;
                    QVERIFY(!report.pages.empty());
                };
                button(sheet, QStringLiteral("打印&P"))->click();
                QCOMPARE(title, QStringLiteral("资产负债表"));
                // The file dialog hook returns the path directly. After runCommand the file is
                // checked to begin with the PDF signature.
                sheet->pdfFileDialog = [&pdf](QWidget*, const QString&) {
                    return QString::fromStdString(pdf);
                };
                button(sheet, QStringLiteral("导出PDF(&F)"))->click();
                sheet->reject();
            });
            // The fill button runs the period dialog and then the sheet. Both handlers above close
            // them before the completion message is checked.
            button(window, QStringLiteral("帐转表&Z"))->click();
            QVERIFY(app_->boxes.texts().contains(QStringLiteral("帐转表完成     ")));
            window->reject();
        });
        // Runs as the menu command would, and returns only after window->reject above.
        main.runCommand(QStringLiteral("会计报表管理"));
        QVERIFY(sawSheet);
        QCOMPARE(chenglan::testing::fileBytes(pdf).substr(0, 4), std::string("%PDF"));
        const auto log = listOperationLog(main.openSet()->db);
        QVERIFY(log.size() >= 2);
        // The newest entry comes first, so the fill is listed before entering statements
        // management.
        QVERIFY(QString::fromStdString(log[0].title).startsWith(QStringLiteral("账转表完成:")));
        QCOMPARE(QString::fromStdString(log[1].title), QStringLiteral("进入会计报表管理"));
    }

    void renameEditHelpAndDelete() {
        Database& db = in_->set.db;
        // The statements are created through the core, so the window below opens on two rows, bs
        // then is, without a main window.
        QVERIFY(createStatement(db, folder_, "bs", "资产负债表").ok);
        QVERIFY(createStatement(db, folder_, "is", "利润表").ok);
        StatementWindow window(app_->ui, db, in_->session, "甲公司");
        // Row 1 is is, which the rename dialog must show as its current code.
        window.list()->selectRow(1);
        whenModal<StatementNameDialog>([](StatementNameDialog* dialog) {
            QCOMPARE(dialog->codeEdit()->text(), QStringLiteral("is"));
            // bs belongs to the other row, so OK is refused with the message checked after the
            // click, and the dialog stays open.
            dialog->codeEdit()->setText(QStringLiteral("bs"));
            button(dialog, QStringLiteral("确定&Y"))->click();
            QVERIFY(dialog->isVisible());
            dialog->codeEdit()->setText(QStringLiteral("pl"));
            dialog->nameEdit()->setText(QStringLiteral("损益表"));
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        button(&window, QStringLiteral("修改名称&U"))->click();
        QVERIFY(app_->boxes.texts().contains(
            QStringLiteral("报表编码已经使用，请重新定义一个报表编码")));
        QCOMPARE(column(window.list(), 0),
                 (QStringList{QStringLiteral("bs"), QStringLiteral("pl")}));
        // The renamed row keeps both its place and the selection.
        QCOMPARE(window.list()->currentRow(), 1);

        button(&window, QStringLiteral("编辑&E"))->click();
        // The open hook received the workbook path under the new code pl. Because this click
        // showed no message, a workbook exists there after the rename.
        QCOMPARE(opened_, QString::fromStdString(statementWorkbook(folder_, "pl").string()));
        std::filesystem::remove(statementWorkbook(folder_, "pl"));
        // With the workbook removed, the same button shows its path followed by 报表不存在！ instead of
        // opening it.
        button(&window, QStringLiteral("编辑&E"))->click();
        QCOMPARE(app_->boxes.lastText(),
                 QString::fromStdString(statementWorkbook(folder_, "pl").string()) +
                     QStringLiteral("报表不存在！"));

        button(&window, QStringLiteral("公式说明&G"))->click();
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("公式说明"));
        QVERIFY(app_->boxes.lastText().contains(QStringLiteral("ASC(\"ZW,科目代码,关键字\")")));

        // The scripted answers reply to the delete confirmation. false keeps both rows; true then
        // deletes the selected row, pl.
        app_->boxes.answers = {false};
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("确实要删除吗?    "));
        QCOMPARE(window.list()->rowCount(), 2);
        app_->boxes.answers = {true};
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(column(window.list(), 0), QStringList{QStringLiteral("bs")});
    }

    // With CHENGLAN_SCREENSHOTS=<folder> the shipped balance sheet, filled
    // for a small March, is saved there as balance-sheet.png.
    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        // The test is skipped unless the variable names a folder.
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        Database& db = in_->set.db;
        // Restores the shipped statement rows that init deleted and writes their workbooks under
        // table, which previewStatement then reads for xq01.
        installShippedStatementRows(db);
        ensureShippedWorkbooks(folder_ / "table");
        // Five balanced vouchers are posted on 20 March, amounts in cents. The third, for example,
        // debits 45,200.00 against credits of 40,000.00 and 5,200.00.
        QVERIFY(postVouchers(
            db, 2026, 3, 20,
            {{voucherLine("1002001", 50000000, 0), voucherLine("3001", 0, 50000000)},
             {voucherLine("1405", 8000000, 0), voucherLine("2202", 0, 8000000)},
             {voucherLine("1122", 4520000, 0), voucherLine("5001", 0, 4000000),
              voucherLine("222100105", 0, 520000)},
             {voucherLine("5401", 2600000, 0), voucherLine("1405", 0, 2600000)},
             {voucherLine("1601002", 12000000, 0), voucherLine("1002001", 0, 12000000)}}));
        AccountFigures figures(db);
        const CallSources sources{"甲公司", *fillPeriod(2026, "3月"), accountFigureSource(figures),
                                  cashFlowFigureSource(db)};
        const StatementSheet sheet = previewStatement(db, folder_, "xq01", sources);
        // A non-empty refusal gives the reason the fill failed, and QVERIFY2 prints it.
        QVERIFY2(sheet.refusal.empty(), sheet.refusal.c_str());
        StatementSheetWindow window(app_->ui, sheet, QStringLiteral("资产负债表"),
                                    QStringLiteral("2026年3月"), "甲公司");
        // A fixed size gives the same image on each run. Waiting for exposure lets grab capture a
        // painted window.
        window.resize(1100, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(
            window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/balance-sheet.png")));
    }

  private:
    std::filesystem::path folder_;
    // Optional so that init can build a fresh one for each test function.
    std::optional<ScriptedUi> app_;
    // Empty when creating or logging in fails, which the QVERIFY in init reports.
    std::optional<chenglan::ui::testing::LoggedIn> in_;
    // The last path the open hook received.
    QString opened_;
};

QTEST_MAIN(StatementWindowsTest)
#include "statement_windows_test.moc"
