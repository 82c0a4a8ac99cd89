// The cash-flow windows, offscreen: the split dialog opened by "拆分&C" of the
// voucher window and typed from the keyboard, its balance question, the
// opening, the code tree with its edit dialog, and the overview of vouchers
// to split.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/ledgerdb/database.h"
#include "core/shell/settings.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/books/book_conditions_dialog.h"
#include "ui/periodend/cash_flow_code_window.h"
#include "ui/periodend/cash_flow_pending_window.h"
#include "ui/periodend/cash_flow_split_dialog.h"
#include "ui/periodend/cash_flow_windows.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"
#include "ui/vouchers/voucher_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Sends one press and release of key to w.
void press(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
}

// The widget a key goes to: the open cell editor, else the grid.
QWidget* keyTarget(SplitGrid* grid) {
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    return editor ? editor : grid;
}

// Types an amount into the grid's current cell key by key (the first key
// opens the cell's editor) and ends it with Enter.
void typeAmount(SplitGrid* grid, const char* text) {
    // Each character becomes its key: digits map to Key_0 plus their value, '.' to Key_Period and
    // anything else, like the comma in "1,200", to Key_unknown, while the event text always
    // carries the character itself. For '3' the key is Key_0 + 3, that is Key_3.
    for (const QChar c : QString::fromLatin1(text)) {
        const Qt::Key key = c.isDigit()             ? Qt::Key(Qt::Key_0 + c.digitValue())
                            : c == QLatin1Char('.') ? Qt::Key_Period
                                                    : Qt::Key_unknown;
        // Looked up again for every character, since the first key opens the editor and the rest
        // must reach it.
        QWidget* target = keyTarget(grid);
        QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
    }
    // Return commits the editor's text to the cell.
    press(keyTarget(grid), Qt::Key_Return);
}

}  // namespace

// Each slot gets a March 2026 set where only 1001 counts as cash, a four-code cash-flow tree and
// three saved vouchers numbered 1 to 3.
class CashFlowWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("cashflow");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
        Database& db = in_->set.db;
        // Only 1001 is flagged as a cash-flow account, so only vouchers with a 1001 line have
        // anything to split.
        db.exec("UPDATE iteminfo SET xjll = CASE WHEN itembm = '1001' THEN 1 ELSE 0 END");
        db.exec("DELETE FROM xjll_code");  // the shipped codes aside
        // Codes 01 (inflows, with children 0101 and 0102) and 02 (outflows, with no children);
        // parent -1 marks a top-level code.
        db.exec(
            "INSERT INTO xjll_code (id, parent, bm, mc, fx) VALUES "
            "(1, -1, '01', '经营活动', '流入'), (2, 1, '0101', '销售收到', '流入'), "
            "(3, 1, '0102', '其他收到', '流入'), (4, -1, '02', '投资活动', '流出')");
        // 1: cash 500 in; 2: no cash line; 3: cash 80 out.
        EntryContext ctx{db, "管理员", true, false, 2026, 3, false, {}};
        // Answers every question saveVoucher asks with yes so each save goes through.
        const auto yes = [](const Question&) { return true; };
        for (auto lines :
             {std::vector{voucherLine("1001", 50000, 0), voucherLine("5001", 0, 50000)},
              std::vector{voucherLine("5001", 900, 0), voucherLine("2202", 0, 900)},
              std::vector{voucherLine("5001", 8000, 0), voucherLine("1001", 0, 8000)}}) {
            // Each draft is made for 2026-03-05 and saved in turn, giving vouchers 1, 2 and 3 in
            // the order listed above.
            VoucherDraft d = newVoucherOn(ctx, std::chrono::year{2026} / 3 / 5);
            d.lines = lines;
            QVERIFY(saveVoucher(ctx, d, yes).saved());
        }
    }
    void cleanup() {
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void theVoucherWindowSplitsItsVoucher() {
        MainWindow main(app_->ui);
        installCashFlowWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        Database& db = main.openSet()->db;
        // The voucher window, parented to main and given default Settings, opens stored vouchers
        // in change mode.
        VoucherWindow voucher(app_->ui, db, *main.session(), Settings{}, &main);
        QVERIFY(voucher.openStored({2026, 3, 2}, EntryMode::Change));
        // Voucher 2 has no 1001 line, so its split is refused.
        button(&voucher, QStringLiteral("拆分&C"))->click();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("该凭证没有要拆分的科目"));

        QVERIFY(voucher.openStored({2026, 3, 1}, EntryMode::Change));
        bool shown = false;
        whenModal<CashFlowSplitDialog>([this, &shown](CashFlowSplitDialog* dialog) {
            shown = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("现金流量初值"));
            SplitGrid* grid = dialog->grid();
            QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("流入金额"));
            // Only leaf codes become rows: 01 has children and is left out, 02 has none and stays;
            // the cursor starts in the inflow column 2.
            QCOMPARE(column(grid, 0), (QStringList{"0101", "0102", "02"}));
            QCOMPARE(grid->currentColumn(), 2);
            // Three decimals are refused and the cell keeps its amount.
            typeAmount(grid, "1.005");
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("金额最多两位小数。"));
            QCOMPARE(grid->item(0, 2)->text(), QString());
            grid->setCurrentCell(0, 2);
            typeAmount(grid, "300");
            // 300 is shown as 300.00 and the cursor moves right to the outflow column; Return
            // there moves to column 2 of the next row.
            QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("300.00"));
            QCoreApplication::processEvents();   // nothing queued moves it further
            QCOMPARE(grid->currentColumn(), 3);  // on to the outflow
            press(grid, Qt::Key_Return);
            QCOMPARE(grid->currentRow(), 1);
            QCOMPARE(grid->currentColumn(), 2);
            // 300 of 500: asked, No keeps the dialog.
            app_->boxes.answers = {false};
            // Escape checks the balance: the voucher's 500 and the worksheet's 300 differ, so it
            // asks, and No keeps the dialog open.
            press(dialog, Qt::Key_Escape);
            QCOMPARE(app_->boxes.lastText(),
                     QStringLiteral("凭证的借方、贷方差值为(500),与\r工作底稿的流入、流出差值("
                                    "300)不等,是否继续?"));
            QVERIFY(dialog->isVisible());
            // The comma is typed as well; the cell ends at 1200, as the balance checked by the
            // next Escape requires.
            typeAmount(grid, "1,200");
            grid->setCurrentCell(2, 3);
            typeAmount(grid, "1000");
            press(dialog, Qt::Key_Escape);  // 300 + 1200 − 1000 = 500: no question
        });
        // Counted before the click so that only the boxes raised by this split are compared.
        const auto boxesBefore = app_->boxes.shown.size();
        button(&voucher, QStringLiteral("拆分&C"))->click();
        QVERIFY(shown);
        QCOMPARE(app_->boxes.shown.size(), boxesBefore + 2);  // the refusal and the question
        // Voucher 1 gets one worksheet row per filled code, and 02's outflow of 1000.00 is stored
        // as 100000 cents.
        QCOMPARE(db.queryInt("SELECT count(*) FROM xjll_gzdg WHERE pzbh = 1"), 3);
        QCOMPARE(db.queryInt("SELECT lcje FROM xjll_gzdg WHERE bm = '02'"), 100000);
        // The window shows the voucher as stored, marks included.
        QVERIFY(voucher.draft().lines[0].cashFlowSplit);
        QVERIFY(voucher.draft().savedLines[1].cashFlowSplit);

        // An edited voucher is saved first.
        voucher.grid()->item(0, 0)->setText(QStringLiteral("改过"));
        // Once a cell is changed the voucher differs from what is stored, and splitting asks for a
        // save first.
        button(&voucher, QStringLiteral("拆分&C"))->click();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("修改保存后再拆分"));
        main.stopTimers();
    }

    // The navigator's 现金流量初值 opens the split dialog for the set's opening, which is stored as
    // voucher 0 of month 1.
    void theOpeningIsSetFromTheMenu() {
        MainWindow main(app_->ui);
        installCashFlowWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<CashFlowSplitDialog>([&shown](CashFlowSplitDialog* dialog) {
            shown = true;
            // 123.45 goes into the first row, 0101's inflow, where the cursor starts.
            typeAmount(dialog->grid(), "123.45");
            press(dialog, Qt::Key_Escape);
        });
        main.runFromNavigator(QStringLiteral("现金流量初值"));
        QVERIFY(shown);
        QCOMPARE(main.targetVoucher.number, 0);
        Database& db = main.openSet()->db;
        // The opening is kept as 12345 cents under kjyf 1 and pzbh 0.
        QCOMPARE(db.queryInt("SELECT lrje FROM xjll_gzdg WHERE kjnf = 2026 AND kjyf = 1 AND "
                             "pzbh = 0 AND bm = '0101'"),
                 12345);
        main.stopTimers();

        // A set started in January has no openings.
        auto jan = createAndLogin(app_->ui, "乙公司", 2026, 1, {std::chrono::year{2026} / 1 / 5});
        QVERIFY(jan);
        MainWindow second(app_->ui);
        installCashFlowWindows(second);
        second.adoptSession(std::move(jan->set), std::move(jan->session));
        // For this set the command reports that no opening is needed instead of opening the
        // dialog.
        second.runCommand(QStringLiteral("现金流量初值"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("年初起用的帐套不用设置初值  "));
        second.stopTimers();
    }

    void theCodeTreeKeepsUsedCodes() {
        // A worksheet row for voucher 1 makes 0101 a used code before the tree opens.
        in_->set.db.exec(
            "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje) VALUES (2026, 3, 1, '0101', 1)");
        MainWindow main(app_->ui);
        installCashFlowWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<CashFlowCodeWindow>([this, &shown](CashFlowCodeWindow* window) {
            shown = true;
            QTreeWidget* tree = window->tree();
            // The top level holds 01 and 02; the second child of 01 is 0102, 其他收到.
            QCOMPARE(tree->topLevelItemCount(), 2);
            QCOMPARE(tree->topLevelItem(0)->child(1)->text(1), QStringLiteral("其他收到"));
            // The used 0101 can neither get children nor be deleted, and 01, having children,
            // cannot be deleted either.
            QVERIFY(window->select("0101"));
            button(window, QStringLiteral("增加下级&X"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("代码已使用不能增加下级。"));
            button(window, QStringLiteral("删 除&D"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("     代码已使用不能删除。"));
            QVERIFY(window->select("01"));
            button(window, QStringLiteral("删 除&D"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("     不能删除汇总代码。"));

            // A used code's own characters are fixed in the edit dialog.
            QVERIFY(window->select("0101"));
            // For a used code the editor opens with its segment read-only.
            whenModal<CashFlowCodeEditor>([](CashFlowCodeEditor* editor) {
                QCOMPARE(editor->windowTitle(), QStringLiteral("代码修改"));
                QVERIFY(editor->segmentEdit()->isReadOnly());
                editor->reject();
            });
            button(window, QStringLiteral("修 改&U"))->click();

            // A new sibling of 0102, typed and left with Esc: asked, Yes saves it.
            QVERIFY(window->select("0102"));
            // The new sibling takes 0102's direction, 流入. A single digit is refused because each
            // level is two digits long; appending 3 makes the segment 03, so the code becomes
            // 0103, and index 1 switches the direction to 流出.
            whenModal<CashFlowCodeEditor>([this](CashFlowCodeEditor* editor) {
                QCOMPARE(editor->directionBox()->currentText(), QStringLiteral("流入"));
                QTest::keyClicks(editor->segmentEdit(), QStringLiteral("0"));
                button(editor, QStringLiteral("确认"))->click();
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("每级编码长度为2位"));
                QTest::keyClicks(editor->segmentEdit(), QStringLiteral("3"));
                editor->nameEdit()->setText(QStringLiteral("利息收到"));
                editor->directionBox()->setCurrentIndex(1);
                // Escape with unsaved changes asks whether to save; Yes stores the code and the
                // tree then selects it.
                app_->boxes.choices = {Answer::Yes};
                press(editor, Qt::Key_Escape);
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("是否保存已做的修改？"));
            });
            button(window, QStringLiteral("增加同级&I"))->click();
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("0103"));
            QCOMPARE(tree->currentItem()->text(2), QStringLiteral("流出"));
            window->reject();
        });
        main.runFromNavigator(QStringLiteral("现金流量代码设置"));
        QVERIFY(shown);
        main.stopTimers();
    }

    // From the navigator: the conditions dialog, then the list of vouchers needing a split, then a
    // split started from that list.
    void theOverviewSplitsOneVoucherAfterAnother() {
        MainWindow main(app_->ui);
        installCashFlowWindows(main);
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool listed = false;
        whenModal<BookConditionsDialog>([this, &listed](BookConditionsDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("查询条件"));
            // 2025 lies before the set's start, so 确定 is refused and the dialog stays open; 2026
            // then opens the list.
            dialog->yearBox()->setValue(2025);
            button(dialog, QStringLiteral("确定&Y"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("起始月份不能小于开帐日期"));
            QVERIFY(dialog->isVisible());
            dialog->yearBox()->setValue(2026);
            whenModal<CashFlowPendingWindow>([this, &listed](CashFlowPendingWindow* window) {
                listed = true;
                QCOMPARE(window->yearLabel()->text(), QStringLiteral("2026年"));
                QCOMPARE(window->periodLabel()->text(), QStringLiteral("3月--3月"));
                QTableWidget* lines = window->lines();
                // Voucher 2 has no cash-flow line and is not listed.
                QCOMPARE(column(lines, 1), (QStringList{"1", "1", "3", "3"}));
                const QColor info = window->palette().color(QPalette::ToolTipBase);
                QCOMPARE(lines->item(1, 0)->background().color(), info);
                QCOMPARE(lines->item(2, 0)->background().color(), QColor(Qt::white));

                VoucherKey opened;
                // The hook takes the place of showing the voucher window and records the key it
                // was given, here voucher 1, the current one.
                window->runVoucherWindow = [&opened](VoucherWindow& v) {
                    opened = *v.draft().savedKey;
                };
                button(window, QStringLiteral("显示&V"))->click();
                QCOMPARE(opened, (VoucherKey{2026, 3, 1}));

                // 500 in 0101's inflow matches voucher 1's 500, so Escape closes the split without
                // a question.
                whenModal<CashFlowSplitDialog>([](CashFlowSplitDialog* split) {
                    typeAmount(split->grid(), "500");
                    press(split, Qt::Key_Escape);
                });
                button(window, QStringLiteral("凭证拆分&F"))->click();
                QCOMPARE(window->currentVoucher(), (VoucherKey{2026, 3, 3}));
                lines->setCurrentCell(0, 0);
                QCOMPARE(column(window->split(), 2), (QStringList{"500.00"}));
                window->reject();
            });
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        main.runFromNavigator(QStringLiteral("现金流量拆分"));
        QVERIFY(listed);
        // Every line of voucher 1 is now marked as split, so the minimum xjllcf is 1.
        QCOMPARE(main.openSet()->db.queryInt("SELECT min(xjllcf) FROM account WHERE pzbh = 1"), 1);
        main.stopTimers();
    }

  private:
    // Optional so init can rebuild the fixture and login for each slot and cleanup can release the
    // login before deleting the folder.
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
};

QTEST_MAIN(CashFlowWindowsTest)
#include "cash_flow_windows_test.moc"
