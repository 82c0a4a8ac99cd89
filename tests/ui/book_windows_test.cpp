// The book windows, offscreen: the conditions dialog fills the book window,
// a refusal keeps the dialog open, a voucher row opens its voucher, and the
// conditions can be run again from the book.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/books/account_summary_dialog.h"
#include "ui/books/balance_chart.h"
#include "ui/books/book_conditions_dialog.h"
#include "ui/books/book_window.h"
#include "ui/books/book_windows.h"
#include "ui/books/multi_column_windows.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"
#include "ui/vouchers/voucher_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Shares init's set, which has one posted March voucher moving 100.00 from 1002001 into 1001. Each
// test opens a book through the main window's command, drives the conditions dialog in a whenModal
// handler, and inspects the book window in a nested handler.
class BookWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("books");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
        // One posted voucher: 100.00 from the bank into cash.
        Database& db = in_->set.db;
        // 10000 hundredths is the 100.00 that the ledgers show.
        QVERIFY(postVouchers(db, 2026, 3, 5,
                             {{voucherLine("1001", 10000, 0), voucherLine("1002001", 0, 10000)}}));
    }
    void cleanup() {
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void theDetailLedgerShowsTheBookAndItsVoucher() {
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<BookConditionsDialog>([this, &shown](BookConditionsDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("明细帐条件"));
            QCOMPARE(dialog->yearBox()->value(), 2026);
            // Index 2 is March, since the month boxes start from index 0.
            QCOMPARE(dialog->firstMonthBox()->currentIndex(), 2);
            // Both ends empty: refused, the dialog stays.
            button(dialog, QStringLiteral("确定&Y"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("请选择科目范围    "));
            QVERIFY(dialog->isVisible());
            // The months stay in order.
            dialog->lastMonthBox()->setCurrentIndex(0);
            QCOMPARE(dialog->firstMonthBox()->currentIndex(), 0);
            // The last month is set back first, so the first month never passes it on the way to
            // March.
            dialog->lastMonthBox()->setCurrentIndex(2);
            dialog->firstMonthBox()->setCurrentIndex(2);
            dialog->fromEdit()->setText(QStringLiteral("KCXJ"));  // a mnemonic
            dialog->toEdit()->setText(QStringLiteral("1001"));
            whenModal<BookWindow>([&shown](BookWindow* book) {
                shown = true;
                QCOMPARE(book->windowTitle(), QStringLiteral("三栏明细帐"));
                QVERIFY(book->headerLabel()->text().contains(QStringLiteral("3月--3月")));
                const DataTable& t = book->table();
                // Columns are looked up by name, so these checks hold whatever order the book
                // columns take.
                const int summary = t.columnIndex("pzzy"), balance = t.columnIndex("ye");
                QCOMPARE(t.rows.size(), std::size_t{4});  // opening, the line, the totals
                QCOMPARE(cellText(t.rows[1][static_cast<std::size_t>(summary)]),
                         std::string("摘要"));
                // The line's running balance: a zero opening plus the 100.00 debit.
                QCOMPARE(cellText(t.rows[1][static_cast<std::size_t>(balance)]),
                         std::string("100.00"));
                // 金额式: the amount columns, not the quantities or foreign amounts.
                QVERIFY(!book->view()->isColumnHidden(t.columnIndex("jfje")));
                QVERIFY(book->view()->isColumnHidden(t.columnIndex("yl4")));
                QVERIFY(book->view()->isColumnHidden(t.columnIndex("wbjf")));
                // Row 1 is the voucher line, so 显示凭证&V opens voucher number 1.
                book->view()->selectRow(1);
                whenModal<VoucherWindow>([](VoucherWindow* voucher) {
                    QCOMPARE(voucher->draft().savedKey->number, 1);
                    voucher->reject();
                });
                button(book, QStringLiteral("显示凭证&V"))->click();
                // Enter in the grid does the same; on a total row nothing opens.
                bool opened = false;
                whenModal<VoucherWindow>([&opened](VoucherWindow* voucher) {
                    opened = true;
                    voucher->reject();
                });
                // Row 1 is still selected, so Return opens the same voucher.
                QTest::keyClick(book->view(), Qt::Key_Return);
                QVERIFY(opened);
                // Row 2 is a total row with no voucher behind it, and the book stays open.
                book->view()->selectRow(2);
                QTest::keyClick(book->view(), Qt::Key_Return);
                QVERIFY(book->isVisible());
                book->reject();
            });
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runCommand(QStringLiteral("明细帐查询"));
        QVERIFY(shown);
        // Running the query writes exactly one sjlog entry, titled with the year and the month
        // range.
        QCOMPARE(main.openSet()->db.queryInt(
                     "SELECT count(*) FROM sjlog WHERE title = '明细账查询:2026年3月--3月'"),
                 std::int64_t{1});
        main.stopTimers();
    }

    void theBalanceTableAndTheTrialBalanceRunAgainFromTheirWindow() {
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<BookConditionsDialog>([&shown](BookConditionsDialog* dialog) {
            dialog->fromEdit()->setText(QStringLiteral("1001"));
            dialog->toEdit()->setText(QStringLiteral("1002"));
            whenModal<BookWindow>([&shown](BookWindow* book) {
                shown = true;
                const DataTable& t = book->table();
                QCOMPARE(t.rows.size(), std::size_t{4});  // 1001, 1002, 1002001, total
                // The total row's closing debit is 100.00.
                QCOMPARE(cellText(t.rows[3][static_cast<std::size_t>(t.columnIndex("qmjf"))]),
                         std::string("100.00"));
                // An account's row opens its general ledger, whose month row
                // opens the detail ledger of that month.
                book->view()->selectRow(0);
                bool drilled = false;
                whenModal<BookWindow>([&drilled](BookWindow* general) {
                    QCOMPARE(general->windowTitle(), QStringLiteral("总帐"));
                    QCOMPARE(general->fieldText(0, "itembm"), std::string("1001"));
                    general->view()->selectRow(1);  // March's month total
                    whenModal<BookWindow>([&drilled](BookWindow* detail) {
                        drilled = detail->windowTitle() == QStringLiteral("三栏明细帐") &&
                                  detail->fieldText(1, "pzzy") == "摘要";
                        detail->reject();
                    });
                    // Return on March's month total opens that month's detail ledger, which the
                    // innermost handler checks.
                    QTest::keyClick(general->view(), Qt::Key_Return);
                    general->reject();
                });
                QTest::keyClick(book->view(), Qt::Key_Return);
                QVERIFY(drilled);
                // The account's month-end balances as a chart, printable.
                book->view()->selectRow(0);
                bool charted = false;
                whenModal<BalanceChartDialog>([&charted](BalanceChartDialog* chart) {
                    charted = true;
                    QCOMPARE(chart->windowTitle(), QStringLiteral("余额图"));
                    bool printed = false;
                    // The print hook is replaced; it counts as printed if the chart renders a
                    // non-null 400×300 image.
                    chart->print = [&printed](BalanceChartDialog& c) {
                        printed = !c.render(QSize(400, 300)).isNull();
                    };
                    // Bar mode is chosen before printing, so that mode is the one rendered.
                    chart->barsButton()->setChecked(true);
                    button(chart, QStringLiteral("打印&P"))->click();
                    QVERIFY(printed);
                    chart->reject();
                });
                button(book, QStringLiteral("余额图&T"))->click();
                QVERIFY(charted);
                // 查询条件&C: the dialog again, its answer refills the window.
                whenModal<BookConditionsDialog>([](BookConditionsDialog* again) {
                    QCOMPARE(again->fromEdit()->text(), QStringLiteral("1001"));
                    again->toEdit()->setText(QStringLiteral("1001"));
                    button(again, QStringLiteral("确定&Y"))->click();
                });
                button(book, QStringLiteral("查询条件&C"))->click();
                QCOMPARE(book->table().rows.size(), std::size_t{2});
                book->reject();
            });
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runCommand(QStringLiteral("科目余额"));
        QVERIFY(shown);

        shown = false;
        whenModal<BookConditionsDialog>([&shown](BookConditionsDialog* dialog) {
            // The trial balance's dialog has no last-month box; it covers a single period.
            QVERIFY(!dialog->lastMonthBox());
            whenModal<BookWindow>([&shown](BookWindow* book) {
                shown = true;
                const DataTable& t = book->table();
                QCOMPARE(cellText(t.rows.back()[static_cast<std::size_t>(t.columnIndex("itembm"))]),
                         std::string("合计"));
                book->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
        });
        main.runCommand(QStringLiteral("试算平衡表"));
        QVERIFY(shown);

        // The T-accounts of the month, checked for balance.
        shown = false;
        whenModal<BookConditionsDialog>([&shown](BookConditionsDialog* dialog) {
            whenModal<BookWindow>([&shown](BookWindow* book) {
                shown = true;
                QVERIFY(book->headerLabel()->text().contains(
                    QStringLiteral("借：100.00 贷：100.00  提示：借贷相等")));
                QCOMPARE(book->table().rows.size(), std::size_t{6});
                book->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
        });
        main.runCommand(QStringLiteral("丁字账"));
        QVERIFY(shown);
        main.stopTimers();
    }

    // The general ledger and the trial balance show no running number and no
    // repeated code, and cut no caption and no amount of a large voucher.
    void theLedgersShowNoInternalColumnsAndWholeAmounts() {
        // 9876543210000 hundredths is 98,765,432,100.00, wide enough to show up any amount column
        // too narrow for it.
        QVERIFY(postVouchers(
            in_->set.db, 2026, 3, 6,
            {{voucherLine("1001", 9876543210000, 0), voucherLine("1002001", 0, 9876543210000)}}));
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        struct Case {
            QString command;
            QStringList hidden;
        };
        // For each command, the listed captions are the ones that must not appear among the shown
        // headers.
        for (const Case& c : {Case{QStringLiteral("总帐查询"), {"序号", "科目"}},
                              Case{QStringLiteral("试算平衡表"), {"序号"}}}) {
            bool shown = false;
            whenModal<BookConditionsDialog>([&](BookConditionsDialog* dialog) {
                whenModal<BookWindow>([&](BookWindow* book) {
                    shown = true;
                    QVERIFY(book->isMaximized());
                    // shownCaptions gives the visible column headers, and the failure message
                    // lists them.
                    const QStringList captions = shownCaptions(book->view());
                    for (const QString& h : c.hidden)
                        QVERIFY2(!captions.contains(h), qPrintable(captions.join(' ')));
                    QVERIFY(captions.contains(QStringLiteral("科目编码")));
                    // cutColumns lists the columns whose text is clipped; none may be.
                    QCOMPARE(cutColumns(book->view()), QStringList{});
                    book->reject();
                });
                // Dialogs without account range fields leave fromEdit null, so the range is filled
                // in only where it exists.
                if (dialog->fromEdit()) {
                    dialog->fromEdit()->setText(QStringLiteral("1001"));
                    dialog->toEdit()->setText(QStringLiteral("1002"));
                }
                const auto buttons = dialog->findChildren<QPushButton*>();
                // The OK caption differs between dialogs, 确定&Y or 确定, so the button is found by
                // prefix. One must exist, since ok is dereferenced.
                const auto ok = std::find_if(buttons.begin(), buttons.end(), [](auto* b) {
                    return b->text().startsWith(QStringLiteral("确定"));
                });
                (*ok)->click();
                if (dialog->isVisible()) {  // refused: say why rather than wait
                    dialog->reject();
                    QFAIL(qPrintable(app_->boxes.lastText()));
                }
            });
            main.runCommand(c.command);
            QVERIFY2(shown, qPrintable(c.command));
        }
        main.stopTimers();
    }

    void theAccountSummaryAddsUpTheMonthByLevelOneAccount() {
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<AccountSummaryDialog>([&shown](AccountSummaryDialog* dialog) {
            // The dates default to the first and last day of the login month, March 2026.
            QCOMPARE(dialog->fromDate()->date(), QDate(2026, 3, 1));
            QCOMPARE(dialog->toDate()->date(), QDate(2026, 3, 31));
            dialog->toDate()->setDate(QDate(2026, 2, 1));  // the from date follows
            QCOMPARE(dialog->fromDate()->date(), QDate(2026, 2, 1));
            // Restored to March 31 so the summary covers the whole of March, when the voucher was
            // posted.
            dialog->toDate()->setDate(QDate(2026, 3, 31));
            whenModal<BookWindow>([&shown](BookWindow* book) {
                shown = true;
                const DataTable& t = book->table();
                // One row per level-one account touched in the period; row 1 is the bank, with
                // 100.00 in column 3.
                QCOMPARE(t.rows.size(), std::size_t{2});
                QCOMPARE(cellText(t.rows[1][1]), std::string("银行存款"));
                QCOMPARE(cellText(t.rows[1][3]), std::string("100.00"));
                book->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
        });
        main.runCommand(QStringLiteral("科目汇总"));
        QVERIFY(shown);
        main.stopTimers();
    }

    void aMultiColumnLedgerIsDefinedAndRun() {
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<MultiColumnSelectDialog>([this, &shown](MultiColumnSelectDialog* select) {
            // No multi-column ledger is defined yet, so OK is refused.
            QCOMPARE(select->list()->rowCount(), 0);
            button(select, QStringLiteral("确定&Y"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("请选择多栏帐    "));
            whenModal<MultiColumnDefinitionDialog>([this](MultiColumnDefinitionDialog* edit) {
                edit->accountEdit()->setText(QStringLiteral("1001"));
                // setText does not emit editingFinished, so the signal is emitted by hand to run
                // the field's check.
                emit edit->accountEdit()->editingFinished();
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("1001不是汇总科目!  "));
                edit->accountEdit()->setText(QStringLiteral("1002"));
                emit edit->accountEdit()->editingFinished();
                QCOMPARE(edit->nameEdit()->text(), QStringLiteral("银行存款"));
                // Arranging fills one column per sub-account of 1002; this test's set has only
                // 1002001.
                edit->arrange();
                QCOMPARE(edit->columns()->rowCount(), 1);
                QCOMPARE(edit->columns()->item(0, 1)->text(), QStringLiteral("1002001"));
                button(edit, QStringLiteral("确定"))->click();
            });
            // Accepting the definition adds it to the list, and the list's OK button then runs it.
            button(select, QStringLiteral("增加&A"))->click();
            QCOMPARE(select->list()->rowCount(), 1);
            whenModal<BookWindow>([&shown](BookWindow* book) {
                shown = true;
                const DataTable& t = book->table();
                // The sub-account's name heads column 5, followed by the debit total column.
                QCOMPARE(t.columns[5].caption, std::string("基本存款账户"));
                QCOMPARE(t.columns[6].caption, std::string("借方合计"));
                // The bank paid out 100.00: a credit in the 贷方 column.
                QCOMPARE(cellText(t.rows[1][7]), std::string("100.00"));
                book->reject();
            });
            button(select, QStringLiteral("确定&Y"))->click();
        });
        main.runCommand(QStringLiteral("多栏帐查询"));
        QVERIFY(shown);
        main.stopTimers();
    }

    // With CHENGLAN_SCREENSHOTS=<folder>: the trial balance as trial-balance.png.
    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        // Skipped unless the variable names a folder, so ordinary runs write no file.
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        // 11300000 hundredths, or 113,000.00, adds a second voucher so the trial balance has more
        // accounts to show.
        QVERIFY(postVouchers(in_->set.db, 2026, 3, 6,
                             {{voucherLine("1122", 11300000, 0, "销售货物"),
                               voucherLine("5001", 0, 11300000, "销售货物")}}));
        MainWindow main(app_->ui);
        installBookWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool saved = false;
        whenModal<BookConditionsDialog>([&](BookConditionsDialog* dialog) {
            whenModal<BookWindow>([&](BookWindow* book) {
                // Without a window manager a maximised window keeps its size: as if maximised.
                book->setGeometry(book->screen()->availableGeometry());
                // Waits until the window is exposed, so grab captures painted contents.
                QVERIFY(QTest::qWaitForWindowExposed(book));
                saved = book->grab().save(QString::fromUtf8(folder) +
                                          QStringLiteral("/trial-balance.png"));
                book->reject();
            });
            button(dialog, QStringLiteral("确定"))->click();
        });
        main.runCommand(QStringLiteral("试算平衡表"));
        QVERIFY(saved);
        main.stopTimers();
    }

  private:
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
};

QTEST_MAIN(BookWindowsTest)
#include "book_windows_test.moc"
