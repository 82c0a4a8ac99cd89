// The book windows' trees, offscreen: the detail ledger's account tree and
// its older layout (Set/Mxz), the general ledger page by page with its
// all-accounts workbook, and the balance table opened to a level.

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

#include "core/ledgerdb/book_columns.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/shell/ini_file.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/books/balance_table_window.h"
#include "ui/books/book_conditions_dialog.h"
#include "ui/books/book_windows.h"
#include "ui/books/detail_ledger_window.h"
#include "ui/books/general_ledger_window.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Walks every item of the tree depth-first, collapsed children included, and returns the first
// whose column-0 text starts with the prefix, or null if none does. "1002" would also match
// "1002001", so callers add a character to pick the exact item.
QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& startsWith) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(startsWith)) return *it;
    return nullptr;
}

// Lists each row's itembm cell as text, in row order, so a test can see which accounts a table
// holds. The table must have an itembm column.
std::vector<std::string> codesOf(const DataTable& t) {
    std::vector<std::string> out;
    const auto column = static_cast<std::size_t>(t.columnIndex("itembm"));
    for (const auto& row : t.rows) out.push_back(cellText(row[column]));
    return out;
}

}  // namespace

// Shares init's set, which has two posted March vouchers across 1001, 1002001 and a copied
// 1002002. Each test drives one book window through the main window's command and its conditions
// dialog.
class BookWindowsMoreTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("books-more");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
        // Posted: 100.00 from the bank's first account into cash, 30.00 from
        // cash into the bank's second account.
        Database& db = in_->set.db;
        // A second bank account beside 1002001, made after its pattern.
        db.exec(
            "CREATE TEMP TABLE t AS SELECT * FROM iteminfo WHERE itembm = '1002001';"
            "UPDATE t SET itembm = '1002002', itemmc = '一般存款账户', shortmc = 'YBCKZH', IDCode "
            "= NULL, "
            "id = (SELECT max(id) + 1 FROM iteminfo);"
            "INSERT INTO iteminfo SELECT * FROM t; DROP TABLE t;"
            "CREATE TEMP TABLE c AS SELECT * FROM accountcount WHERE itembm = '1002001';"
            "UPDATE c SET itembm = '1002002';"
            "INSERT INTO accountcount SELECT * FROM c; DROP TABLE c;");
        // Amounts are in hundredths: 10000 is 100.00 and 3000 below is 30.00, and each voucher has
        // an equal debit and credit.
        QVERIFY(postVouchers(db, 2026, 3, 5,
                             {{voucherLine("1001", 10000, 0), voucherLine("1002001", 0, 10000)}}));
        QVERIFY(postVouchers(db, 2026, 3, 6,
                             {{voucherLine("1002002", 3000, 0), voucherLine("1001", 0, 3000)}}));
        // Keeps only the last path handed to the desktop; the export tests read that workbook
        // back.
        app_->ui.openFile = [this](const QString& file) { opened_ = file; };
    }
    void cleanup() {
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void theDetailLedgerShowsOneAccountOfItsTreeAtATime() {
        // Mxz 0 selects the newer layout and format index 1 the amount-and-quantity grid, as the
        // objectName and gridName checks confirm.
        runDetailLedger(0, 1, [](DetailLedgerWindow* book) {
            QCOMPARE(book->objectName(), QStringLiteral("Tmxz"));
            QVERIFY(!book->oldLayout());
            QCOMPARE(book->gridName(), QStringLiteral("mxzsl"));
            // The tree: 1001 and 1002 at the top, the bank's accounts below 1002.
            QTreeWidget* tree = book->accountTree();
            QCOMPARE(tree->topLevelItemCount(), 2);
            QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("1001-库存现金"));
            QCOMPARE(tree->topLevelItem(1)->childCount(), 2);
            // The first account is shown, without code and name columns;
            // 金额数量式 shows the quantities.
            QCOMPARE(book->shownAccount(), std::string("1001"));
            const DataTable& first = book->table();
            // Every row carries 1001, so only that account's book is shown even though the range
            // was 1001 to 1002.
            for (const std::string& code : codesOf(first)) QCOMPARE(code, std::string("1001"));
            QCOMPARE(first.rows.size(), std::size_t{5});  // opening, two lines, two totals
            // With a single account shown, the code column is hidden while the quantity column yl4
            // stays visible.
            QVERIFY(book->view()->isColumnHidden(first.columnIndex("itembm")));
            QVERIFY(!book->view()->isColumnHidden(first.columnIndex("yl4")));
            QVERIFY(book->headerLabel()->text().contains(QStringLiteral("库存现金")));
            // The button beside the account field opens the tree; Enter picks.
            QTest::keyClick(book, Qt::Key_K, Qt::AltModifier);
            QTest::keyClick(book->treeButton(), Qt::Key_Space);
            QVERIFY(tree->isVisibleTo(book));
            tree->setCurrentItem(findItem(tree, QStringLiteral("1002002")));
            QTest::keyClick(tree, Qt::Key_Return);
            QVERIFY(!tree->isVisibleTo(book));
            QCOMPARE(book->shownAccount(), std::string("1002002"));
            // Row 1 of 1002002's book is its only line, the 30.00 debit from the second voucher.
            QCOMPARE(book->fieldText(1, "pzzy"), std::string("摘要"));
            QCOMPARE(book->fieldText(1, "jfje"), std::string("30.00"));
            // A summary account's own book covers its sub-accounts' lines.
            QVERIFY(book->showAccount("1002"));
            QCOMPARE(book->table().rows.size(), std::size_t{5});
            // "全部打印&O" prints every account's book, "打印&P" the one shown.
            bool printed = false;
            whenModal<PrintWindow>([&printed](PrintWindow* print) {
                printed = print->request().source == "mxz1" &&
                          codesOf(print->request().data).size() == 18;
                print->reject();
            });
            button(book, QStringLiteral("全部打印&O"))->click();
            QVERIFY(printed);
            whenModal<PrintWindow>([&printed](PrintWindow* print) {
                // printed is assigned rather than or-ed, so the true left by the first print
                // cannot make this check pass.
                printed =
                    print->request().source == "mxz" && print->request().data.rows.size() == 5;
                print->reject();
            });
            button(book, QStringLiteral("打印&P"))->click();
            QVERIFY(printed);
            // The newer layout has no "列出全部&A".
            for (auto* b : book->findChildren<QPushButton*>())
                QVERIFY(b->text() != QStringLiteral("列出全部&A"));
        });
    }

    void theOlderLayoutListsAllAccountsAndKeepsItsOwnWidths() {
        // Mxz 1 switches to the older layout, and format index 2 selects the foreign-currency
        // grid, whose wbjf column is shown.
        runDetailLedger(1, 2, [](DetailLedgerWindow* book) {
            QCOMPARE(book->objectName(), QStringLiteral("Toldmxz"));
            QCOMPARE(book->gridName(), QStringLiteral("oldmxzwb"));
            QVERIFY(!book->view()->isColumnHidden(book->table().columnIndex("wbjf")));
            // A distinctive width that must reappear in the config file under the older layout's
            // section once the window closes.
            book->view()->setColumnWidth(book->table().columnIndex("pzzy"), 321);
            button(book, QStringLiteral("列出全部&A"))->click();
            // Listing all replaces the single shown account: the field reads 全部, and the code
            // column comes back because rows from several accounts are mixed.
            QCOMPARE(book->accountField()->text(), QStringLiteral("全部"));
            const auto codes = codesOf(book->table());
            // Compared as sets because each account contributes several rows.
            QCOMPARE(std::set<std::string>(codes.begin(), codes.end()),
                     (std::set<std::string>{"1001", "1002", "1002001", "1002002"}));
            QVERIFY(!book->view()->isColumnHidden(book->table().columnIndex("itembm")));
        });
        // The foreign-currency grid's widths went to the older layout's section.
        const IniFile ini = IniFile::load(app_->ui.home.configFile());
        // The key is "Column" plus pzzy's index in the book column layout plus "Width". The 0
        // default in the next check shows that the plain mxzwb section received nothing.
        const int pzzy = bookDataSummaryColumn();
        QCOMPARE(ini.getInt("oldmxzwb", "Column" + std::to_string(pzzy) + "Width", 0), 321);
        QCOMPARE(ini.getInt("mxzwb", "Column" + std::to_string(pzzy) + "Width", 0), 0);
    }

    void theGeneralLedgerGoesPageByPageAndExportsEveryAccount() {
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<BookConditionsDialog>([&](BookConditionsDialog* dialog) {
            dialog->fromEdit()->setText(QStringLiteral("1001"));
            dialog->toEdit()->setText(QStringLiteral("1002"));
            // The mode box is the dialog's last combo box. Index 1, 分页, turns on the account tree
            // and the export-all button.
            auto* mode = dialog->findChildren<QComboBox*>().back();
            QCOMPARE(mode->itemText(1), QStringLiteral("分页"));
            mode->setCurrentIndex(1);
            whenModal<GeneralLedgerWindow>([&](GeneralLedgerWindow* book) {
                shown = true;
                QVERIFY(book->accountTree()->isVisibleTo(book));
                QVERIFY(book->exportAllButton()->isEnabled());
                // The from-account alone: its opening row and March's two rows.
                QCOMPARE(book->table().rows.size(), std::size_t{3});
                QCOMPARE(book->fieldText(0, "itembm"), std::string("1001"));
                // Enter on an account of the tree shows its ledger with its subtree.
                QTreeWidget* tree = book->accountTree();
                tree->setFocus();
                // The trailing space selects 1002's own item rather than 1002001, which shares the
                // prefix.
                tree->setCurrentItem(findItem(tree, QStringLiteral("1002 ")));
                QTest::keyClick(tree, Qt::Key_Return);
                // The subtree's three accounts each give an opening row and March's two rows, 3 ×
                // 3 = 9, so row 3 is the first row of 1002001.
                QCOMPARE(book->table().rows.size(), std::size_t{9});
                QCOMPARE(book->fieldText(3, "itembm"), std::string("1002001"));
                // Every top-level account to one workbook, a sheet each.
                button(book, QStringLiteral("xls打开全部&A"))->click();
                const std::filesystem::path file = opened_.toStdString();
                QCOMPARE(chenglan::testing::xlsxSheetCount(file), 2);
                // Sheet 2 is the second of the two sheets, the one named from 1002.
                const auto bank = chenglan::testing::readXlsxSheet(file, 2);
                QVERIFY(QString::fromStdString(bank.name).startsWith(QStringLiteral("1002")));
                QCOMPARE(bank.text("B1"), std::string("总   账"));
                QCOMPARE(bank.text("A2"), std::string("年度:"));
                QCOMPARE(bank.text("B2"), std::string("2026年"));
                QCOMPARE(bank.text("A3"), std::string("月份"));  // no code or name column
                // 1002's March: 30.00 in, 100.00 out.
                QCOMPARE(bank.text("C5"), std::string("30"));
                QCOMPARE(bank.text("D5"), std::string("100"));
                book->reject();
            });
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runCommand(QStringLiteral("总帐查询"));
        QVERIFY(shown);
        // Stops the main window's timers before the window is destroyed at the end of the test.
        main.stopTimers();
    }

    void theTAccountsPrintFourToABand() {
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool printed = false;
        whenModal<BookConditionsDialog>([&](BookConditionsDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("TDzzFrm"));
            button(dialog, QStringLiteral("取消(Esc)"));  // the dialog's own words
            // The year box's label is found through the form layout that is the first item of the
            // dialog's layout.
            QCOMPARE(qobject_cast<QLabel*>(
                         static_cast<QFormLayout*>(dialog->layout()->itemAt(0)->layout())
                             ->labelForField(dialog->yearBox()))
                         ->text(),
                     QStringLiteral("年份"));
            whenModal<BookWindow>([&](BookWindow* book) {
                whenModal<PrintWindow>([&printed](PrintWindow* print) {
                    const PrintRequest& r = print->request();
                    const DataTable& page = r.data;
                    // Cash and the bank side by side in one band.
                    const std::set<std::string> names{cellText(page.rows[0][0]),
                                                      cellText(page.rows[0][3])};
                    printed = r.source == "dzzpage" &&
                              names == std::set<std::string>{"库存现金", "银行存款"} &&
                              r.parameters.at(0).second == "甲公司丁字帐  会计期间:2026-3";
                    print->reject();
                });
                button(book, QStringLiteral("打印&P"))->click();
                book->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
        });
        main.runCommand(QStringLiteral("丁字账"));
        QVERIFY(printed);
        main.stopTimers();
    }

    void theBalanceTableOpensToALevel() {
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<BookConditionsDialog>([&](BookConditionsDialog* dialog) {
            dialog->fromEdit()->setText(QStringLiteral("1001"));
            dialog->toEdit()->setText(QStringLiteral("1002"));
            whenModal<BalanceTableWindow>([&](BalanceTableWindow* book) {
                shown = true;
                // 1001, 1002, 1002001, 1002002, total.
                QCOMPARE(book->table().rows.size(), std::size_t{5});
                QCOMPARE(book->accountSelector()->itemText(0), QStringLiteral("全部"));
                // Kept to show that hiding rows by level leaves the total row unchanged.
                const auto totalBefore = book->fieldText(4, "qmjf");
                // Level 1 hides rows 2 and 3, the sub-accounts 1002001 and 1002002, and leaves
                // 1001, 1002 and the total visible.
                book->levelBox()->setValue(1);
                QVERIFY(book->view()->isRowHidden(2));
                QVERIFY(book->view()->isRowHidden(3));
                QVERIFY(!book->view()->isRowHidden(1));
                QCOMPARE(book->fieldText(4, "qmjf"), totalBefore);
                QCOMPARE(book->visibleTable().rows.size(), std::size_t{3});
                // Right opens the current account, Left closes it again.
                book->view()->setFocus();
                book->view()->selectRow(1);
                // Right expands the selected row 1, which is 1002, and reveals its sub-account
                // rows. Left collapses it and hides them again.
                QTest::keyClick(book->view(), Qt::Key_Right);
                QVERIFY(!book->view()->isRowHidden(2));
                QTest::keyClick(book->view(), Qt::Key_Left);
                QVERIFY(book->view()->isRowHidden(3));
                // The export takes the rows shown.
                button(book, QStringLiteral("用xls打开&X"))->click();
                const auto sheet = chenglan::testing::readXlsxSheet(opened_.toStdString());
                QCOMPARE(sheet.text("A5"), std::string("1002"));
                QCOMPARE(QString::fromStdString(sheet.text("B6")), QStringLiteral("    合   计"));
                // Level 2 shows the sub-account rows again.
                book->levelBox()->setValue(2);
                QVERIFY(!book->view()->isRowHidden(3));
                book->reject();
            });
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runCommand(QStringLiteral("科目余额"));
        QVERIFY(shown);
        main.stopTimers();
    }

    // The books share one range rule: an empty range or one backwards is refused
    // and the conditions stay open to mend it.
    void everyBookRefusesTheSameRanges_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusal");
        for (const char* command : {"总帐查询", "科目余额", "明细帐查询"}) {
            const QString c = QString::fromUtf8(command);
            QTest::newRow(qPrintable(c + QStringLiteral(" empty")))
                << c << QString() << QString() << QStringLiteral("请选择科目范围    ");
            QTest::newRow(qPrintable(c + QStringLiteral(" backwards")))
                << c << QStringLiteral("1002") << QStringLiteral("1001")
                << QStringLiteral("选择科目范围应按从小到大的次序");
        }
    }
    void everyBookRefusesTheSameRanges() {
        QFETCH(QString, command);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, refusal);
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool asked = false;
        // Runs once for every data row. The dialog must stay open after the refusal, and it is
        // rejected so runCommand can return.
        whenModal<BookConditionsDialog>([&](BookConditionsDialog* dialog) {
            asked = true;
            dialog->fromEdit()->setText(from);
            dialog->toEdit()->setText(to);
            button(dialog, QStringLiteral("确定&Y"))->click();
            QCOMPARE(app_->boxes.lastText(), refusal);
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        main.runCommand(command);
        QVERIFY(asked);
        main.stopTimers();
    }

  private:
    // Runs the detail ledger of 1001..1002 in `format` under the Mxz setting.
    void runDetailLedger(int mxz, int format,
                         const std::function<void(DetailLedgerWindow*)>& step) {
        IniFile ini = IniFile::load(app_->ui.home.configFile());
        ini.setInt("Set", "Mxz", mxz);
        ini.save(app_->ui.home.configFile());
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<BookConditionsDialog>([&](BookConditionsDialog* dialog) {
            QCOMPARE(dialog->objectName(),
                     mxz == 1 ? QStringLiteral("Toldmxz1") : QStringLiteral("Tmxz1"));
            dialog->fromEdit()->setText(QStringLiteral("1001"));
            dialog->toEdit()->setText(QStringLiteral("1002"));
            // The format is an index in the dialog's last combo box.
            dialog->findChildren<QComboBox*>().back()->setCurrentIndex(format);
            whenModal<DetailLedgerWindow>([&](DetailLedgerWindow* book) {
                shown = true;
                step(book);
                // The book is rejected after the step so the nested modal loops unwind and
                // runCommand returns.
                book->reject();
            });
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runCommand(QStringLiteral("明细帐查询"));
        QVERIFY(shown);
        main.stopTimers();
    }

    static int bookDataSummaryColumn();

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
    QString opened_;
};

// Builds an empty table from bookColumns only to get pzzy's column index, which names the width
// keys in the config file.
int BookWindowsMoreTest::bookDataSummaryColumn() {
    return DataTable{bookColumns(), {}}.columnIndex("pzzy");
}

QTEST_MAIN(BookWindowsMoreTest)
#include "book_windows_more_test.moc"
