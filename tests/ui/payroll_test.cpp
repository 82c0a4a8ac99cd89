// The payroll windows, offscreen: the item editor with its formula check, the
// wage grid typed from the keyboard and recalculated, and the wage-cost
// voucher handed to the voucher window unsaved.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/ledgerdb/database.h"
#include "core/payroll/employees.h"
#include "core/payroll/wage_data.h"
#include "core/payroll/wage_items.h"
#include "core/payroll/wage_voucher.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/payroll/employee_window.h"
#include "ui/payroll/formula_editor.h"
#include "ui/payroll/payroll_windows.h"
#include "ui/payroll/wage_entry_window.h"
#include "ui/payroll/wage_item_window.h"
#include "ui/payroll/wage_sheet_window.h"
#include "ui/payroll/wage_voucher_window.h"
#include "ui/setup/chart_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/voucher_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Types text into the focused widget key by key (CJK text through key events
// with the text alone).
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types into a grid cell from the keyboard: F2 opens the cell's editor, the
// keys go to it, Enter writes the cell.
void typeIntoCell(QTableWidget* grid, int row, int column, const QString& text) {
    // Making the cell current first is what makes F2 open the editor on that cell rather than on
    // whichever cell was current before.
    grid->setCurrentCell(row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;  // the open one, not an earlier one not yet deleted
    // Editors closed by earlier calls can still be children of the viewport until their deferred
    // deletion runs, so only a visible one is taken, and the last one found wins.
    for (auto* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    // On failure QVERIFY returns from this helper only; the calling test carries on, and the
    // failure then also shows in the caller's later comparison of the cell text.
    QVERIFY(editor);
    // Selecting the editor's text first makes the typed keys replace the cell's old value;
    // otherwise "800" would be inserted into the existing text.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits by a queued call
}

}  // namespace

// QtTest runs init before and cleanup after every private slot, so each test gets its own folder,
// scripted UI and logged-in account set, and no test sees another's data.
class PayrollTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("payroll");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in_);
        // Three departments: 0101 sits below 01 by its code, and 02 stands alone. The employee
        // dialog offers only the leaves (0101 and 02), and the summary and filter tests count rows
        // against this set.
        db().exec(
            "INSERT INTO bmbm(bmbm, bmmc) VALUES ('01', '管理部'), ('0101', '财务组'), "
            "('02', '生产部')");
    }
    // The main window goes first because one test hands the session from in_ to it. The folder is
    // removed only after both are destroyed.
    void cleanup() {
        main_.reset();
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void itemEditorChecksTheFormulaWhenTyped() {
        WageItemWindow window(app_->ui, db());
        // A fresh window already lists three reserved total rows; they are the first three names
        // compared after the item editor closes.
        QCOMPARE(window.table()->rowCount(), 3);  // the reserved totals
        // The script is registered before the dialog exists; it drives the item dialog once the
        // 增加&A click further down opens it.
        whenModal<WageItemDialog>([](WageItemDialog* d) {
            d->category()->setCurrentText(QStringLiteral("增项"));
            d->name()->setFocus();
            typeText(d->name(), QStringLiteral("基本工资"));
            // 保存并增加 saves the item and clears the dialog for the next one, which is why the name
            // field is empty afterwards.
            button(d, QStringLiteral("保存并增加&S"))->click();
            QVERIFY(d->name()->text().isEmpty());  // saved, a new item started
            d->category()->setCurrentText(QStringLiteral("减项"));
            typeText(d->name(), QStringLiteral("个税"));
            // The formula editor: a double click inserts the name, the buttons the signs.
            whenModal<FormulaEditor>([](FormulaEditor* f) {
                // Four names: the three reserved totals plus 基本工资, saved a moment ago; 个税 is not
                // saved yet.
                QCOMPARE(f->names()->count(), 4);
                QListWidgetItem* base =
                    f->names()->findItems(QStringLiteral("基本工资"), Qt::MatchExactly).front();
                // The signal is emitted directly instead of clicking with the mouse. The name, the
                // * button and the typed ".1" give 基本工资*.1.
                emit f->names()->itemDoubleClicked(base);
                button(f, QStringLiteral("*"))->click();
                typeText(f->edit(), QStringLiteral(".1"));
                button(f, QStringLiteral("确定"))->click();
                // With a dot straight after *, the check refuses the formula. That box is the
                // first of the two texts compared after the window closes.
                QVERIFY(f->isVisible());  // refused, the editor stays
                // The whole text is replaced with a valid formula; 公式检查 then shows 公式正确 and 确定
                // accepts.
                f->edit()->setText(QStringLiteral("基本工资*0.1"));
                button(f, QStringLiteral("公式检查"))->click();
                button(f, QStringLiteral("确定"))->click();
            });
            button(d, QStringLiteral("编辑公式&E"))->click();
            // The item dialog receives the formula the editor accepted.
            QCOMPARE(d->formula()->text(), QStringLiteral("基本工资*0.1"));
            button(d, QStringLiteral("确定&Y"))->click();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        // Exactly two boxes were shown over the whole run, so saving the two items raised none.
        QCOMPARE(app_->boxes.texts(),
                 QStringList({QStringLiteral("两个运算符相邻出错,请重新输入公式。"),
                              QStringLiteral("公式正确。   ")}));
        QCOMPARE(column(window.table(), 0),
                 QStringList({QStringLiteral("应发合计"), QStringLiteral("应扣合计"),
                              QStringLiteral("实发合计"), QStringLiteral("基本工资"),
                              QStringLiteral("个税")}));
        // Row 4 is 个税, and its formula is shown in column 3.
        QCOMPARE(window.table()->item(4, 3)->text(), QStringLiteral("基本工资*0.1"));
        // An item used in a formula cannot be deleted.
        window.table()->selectRow(3);
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.lastText(),
                 QStringLiteral("公式中已使用不能删除，除非先删除公式中的定义"));
    }

    void moveArrowsFollowTheCurrentRow() {
        for (const char* name : {"甲项", "乙项", "丙项"})
            QVERIFY(saveWageItem(db(), {std::nullopt, name, kAddition, true, ""}).outcome.ok);
        WageItemWindow window(app_->ui, db());
        // Rows 0-based: the reserved three never move; up from the fifth row,
        // down from the fourth and not on the last.
        const std::vector<std::tuple<int, bool, bool>> cases = {{0, false, false},
                                                                {2, false, false},
                                                                {3, false, true},
                                                                {4, true, true},
                                                                {5, true, false}};
        // Each case gives a row and whether the up and down buttons should then be enabled.
        for (const auto& [row, up, down] : cases) {
            window.table()->setCurrentCell(row, 0);
            QCOMPARE(window.upButton()->isEnabled(), up);
            QCOMPARE(window.downButton()->isEnabled(), down);
        }
        window.table()->setCurrentCell(4, 0);
        window.upButton()->click();
        QCOMPARE(window.table()->currentRow(), 3);
        // Moving 乙项 up from row 4 swaps it with 甲项, and the current row follows it to row 3.
        QCOMPARE(window.table()->item(3, 0)->text(), QStringLiteral("乙项"));
        QVERIFY(!window.upButton()->isEnabled());  // now on the fourth row
        QVERIFY(window.downButton()->isEnabled());
    }

    void employeeDialogProposesTheNumberAndAsksBeforeDroppingEdits() {
        EmployeeWindow window(app_->ui, db(), "管理员");
        whenModal<EmployeeDialog>([this](EmployeeDialog* d) {
            // With no employees stored, the proposed number is 0001.
            QCOMPARE(d->field("编号")->text(), QStringLiteral("0001"));
            QCOMPARE(d->department()->count(), 3);  // empty, 0101 and 02: leaves only
            // Saving without a name is refused with a box, and the dialog stays open.
            button(d, QStringLiteral("确定&Y"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入员工姓名。   "));
            d->field("姓名")->setFocus();
            typeText(d->field("姓名"), QStringLiteral("王五"));
            // The department is chosen by its code stored as item data, not by the shown text.
            d->department()->setCurrentIndex(d->department()->findData(QStringLiteral("0101")));
            button(d, QStringLiteral("确定&Y"))->click();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        QCOMPARE(column(window.table(), 1), QStringList({QStringLiteral("王五")}));
        // The list names the department.
        QCOMPARE(column(window.table(), 3), QStringList({QStringLiteral("财务组")}));
        // Esc asks: 取消 stays, 否 drops the edits.
        whenModal<EmployeeDialog>([this](EmployeeDialog* d) {
            d->field("职务")->setText(QStringLiteral("会计"));
            // Answers are used in order: the first Esc gets 取消 and the dialog stays open; the
            // second gets 否 and the edits are dropped.
            app_->boxes.choices = {Answer::Cancel, Answer::No};
            QTest::keyClick(d, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        window.table()->selectRow(0);
        button(&window, QStringLiteral("修改&U"))->click();
        // 职务 was not written, so the stored post is still empty.
        QCOMPARE(findEmployee(db(), "0001")->post, std::string());
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("是否保存已做的修改？"));
        // 是 saves them and closes.
        whenModal<EmployeeDialog>([this](EmployeeDialog* d) {
            d->field("职务")->setText(QStringLiteral("会计"));
            // 是 on Esc writes the edits before closing, as the stored post checked after the click
            // shows.
            app_->boxes.choices = {Answer::Yes};
            QTest::keyClick(d, Qt::Key_Escape);
        });
        button(&window, QStringLiteral("修改&U"))->click();
        QCOMPARE(findEmployee(db(), "0001")->post, std::string("会计"));
    }

    // Tab goes down the fields as they stand on screen: the choices below
    // 姓名 come before the text fields further down.
    void employeeDialogTabsInScreenOrder() {
        EmployeeDialog d(app_->ui, db(), "管理员", std::nullopt);
        d.QDialog::show();  // the dialog's own show() fills the fields
        // Tab moves focus only within the active window, so the test waits for the dialog to
        // become active before pressing keys.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.field("姓名")->setFocus();
        QStringList visited;
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* at = QApplication::focusWidget();
            // Focus can land on a child of a combo box, so the parent combo is taken instead.
            if (auto* combo = qobject_cast<QComboBox*>(at->parentWidget())) at = combo;
            auto* box = qobject_cast<QCheckBox*>(at);
            // Check boxes are labelled by their text, the department combo by its name, and
            // anything else by its class name.
            visited << (box                    ? box->text()
                        : at == d.department() ? QStringLiteral("所属部门")
                                               : at->metaObject()->className());
        }
        // Two plain combo boxes and then the department combo come before the 在职 check box; the
        // fifth Tab lands on a line edit.
        QCOMPARE(visited, (QStringList{"QComboBox", "所属部门", "QComboBox", "在职", "QLineEdit"}));
        QCOMPARE(QApplication::focusWidget(), d.field("职务"));
    }

    // Every payroll editor holding edits asks before it closes: 取消 stays,
    // 否 drops the edits, 是 saves them.
    void payrollEditorsAskBeforeDroppingEdits() {
        // 是 on the item editor writes the item.
        {
            WageItemDialog d(app_->ui, db(), std::nullopt);
            d.show();
            // Index 1 of the category box, chosen with the name typed below, is enough to count as
            // an edit.
            d.category()->setCurrentIndex(1);
            d.name()->setText(QStringLiteral("津贴"));
            app_->boxes.choices = {Answer::Cancel};
            // reject asks first; with 取消 the dialog stays shown.
            d.reject();
            QVERIFY(d.isVisible());
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("是否保存已做的修改？"));
            app_->boxes.shown.clear();
            app_->boxes.choices = {Answer::Yes};
            d.reject();
            QVERIFY(!d.isVisible());
            // 是 saves and ends the dialog as accepted, even though it was closed through reject.
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(std::ranges::any_of(loadWageItems(db()),
                                        [](const WageItem& i) { return i.name == "津贴"; }));
        }
        // Nothing typed: nothing asked.
        {
            // The dialog is never shown or edited, so reject closes it without asking.
            WageItemDialog d(app_->ui, db(), std::nullopt);
            app_->boxes.shown.clear();
            d.reject();
            QVERIFY(app_->boxes.shown.empty());
        }
        // The formula editor: 否 keeps the old formula out of harm's way.
        {
            // The editor starts with one name and the formula 基本工资; changing the text makes it ask
            // on close.
            FormulaEditor f(app_->ui, {"基本工资"}, QStringLiteral("基本工资"));
            f.show();
            f.edit()->setText(QStringLiteral("基本工资*2"));
            app_->boxes.choices = {Answer::No};
            f.reject();
            QVERIFY(!f.isVisible());
            // 否 ends the editor as rejected, so the caller keeps the formula it had before.
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("是否保存已做的修改？"));
        }
        // The allocation definitions.
        {
            WageVoucherWindow w(app_->ui, db(), in_->session);
            w.show();
            // Setting a grid cell directly counts as an edit of the allocation lines.
            w.grid()->item(0, 0)->setText(QStringLiteral("01"));
            app_->boxes.shown.clear();
            app_->boxes.choices = {Answer::Cancel};
            w.reject();
            QVERIFY(w.isVisible());
            // Only the one question was shown, and 取消 keeps the window open.
            QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("是否保存已做的修改？")});
        }
    }

    void employeeRegisterPrintsAsShown() {
        workedMonth();
        EmployeeWindow window(app_->ui, db(), "管理员");
        // Sorting by number, descending, puts 0002 first; the print data has to follow the order
        // shown on screen.
        window.table()->sortByColumn(0, Qt::DescendingOrder);
        bool shown = false;
        whenModal<PrintWindow>([&shown](PrintWindow* p) {
            shown = true;
            QCOMPARE(p->request().source, std::string("gz_ygzd"));
            QCOMPARE(p->layouts().size(), std::size_t{1});  // ready-made with the set
            const DataTable& t = p->request().data;
            QCOMPARE(t.rows.size(), std::size_t{2});
            QCOMPARE(std::get<std::string>(t.rows[0][0]), std::string("0002"));  // as sorted
            // Column 3 of the print data holds the department code (02), not its name.
            QCOMPARE(std::get<std::string>(t.rows[0][3]), std::string("02"));
            p->reject();
        });
        button(&window, QStringLiteral("打印预览&P"))->click();
        QVERIFY(shown);
    }

    void wageGridShowsTheEmployeeReadOnly() {
        workedMonth();
        WageEntryWindow window(app_->ui, db(), in_->session, {2026, 3});
        bool shown = false;
        whenModal<EmployeeViewDialog>([&shown](EmployeeViewDialog* v) {
            shown = true;
            QCOMPARE(v->objectName(), QStringLiteral("Tgz_ygzd2"));
            QCOMPARE(v->windowTitle(), QStringLiteral("查询员工信息"));
            QCOMPARE(v->field("编号")->text(), QStringLiteral("0002"));
            QVERIFY(v->field("姓名")->isReadOnly());
            QVERIFY(!v->department()->isEnabled());
            QCOMPARE(v->department()->currentData().toString(), QStringLiteral("02"));
            QVERIFY(!button(v, QStringLiteral("确定&Y"))->isVisible());
            QTest::keyClick(v, Qt::Key_Escape);  // nothing to ask: nothing editable
        });
        // Row 1 is 0002; Return on its name cell opens the read-only view.
        window.grid()->setCurrentCell(1, 1);
        QTest::keyClick(window.grid(), Qt::Key_Return);
        QVERIFY(shown);
        // No box was shown at all, since nothing in the view could be edited.
        QVERIFY(app_->boxes.texts().isEmpty());
    }

    void wageGridIsTypedAndRecalculated() {
        workedMonth();
        WageEntryWindow window(app_->ui, db(), in_->session, {2026, 3});
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableWidget* grid = window.grid();
        // 编号 姓名 部门 基本工资 奖金 应发合计 扣款 个税 应扣合计 实发合计
        QCOMPARE(grid->columnCount(), 10);
        QCOMPARE(grid->rowCount(), 2);
        // 个税 has the formula 基本工资*0.1, so its cells cannot be typed into.
        QVERIFY(!(grid->item(0, 7)->flags() & Qt::ItemIsEditable));  // 个税 has a formula
        typeIntoCell(grid, 0, 4, QStringLiteral("800"));             // 奖金 of 0001
        // The typed amount is shown with two decimals.
        QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("800.00"));
        // More than two decimals is refused, never rounded.
        typeIntoCell(grid, 0, 6, QStringLiteral("1.005"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("金额有误：1.005"));
        // The refused value leaves 扣款 at the 100.00 set by workedMonth.
        QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("100.00"));

        // A yes is queued for the question the recalculation raises.
        app_->boxes.answers.push_back(true);
        button(&window, QStringLiteral("重新计算&R"))->click();
        // Gross pay: 基本工资 5000 + 奖金 800 = 5800.00.
        QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("5800.00"));
        // Deductions: 扣款 100 + 个税 500 (5000 × 0.1) = 600.00.
        QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("600.00"));
        // Net pay: 5800 − 600 = 5200.00.
        QCOMPARE(grid->item(0, 9)->text(), QStringLiteral("5200.00"));
        // This saves an image only when CHENGLAN_SCREENSHOTS names a folder.
        screenshot(window, "payroll-wage-entry.png");
        // The department filter: 01 and its sub-departments.
        window.departments()->setCurrentIndex(window.departments()->findData(QStringLiteral("02")));
        // Choosing 02 leaves only 0002, whose department is 02.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("0002"));
    }

    void voucherWindowHandsTheVoucherOverUnsaved() {
        workedMonth();
        // The month is recalculated first, so the totals the voucher draws on are filled.
        QVERIFY(recalculateMonth(db(), {2026, 3}, {2026, 3}, "管理员").outcome.ok);
        main_.emplace(app_->ui);
        installPayrollWindows(*main_);
        // The set and session are moved out of in_ here, so the end of this test reads the
        // database through the main window's open set, not through db().
        main_->adoptSession(std::move(in_->set), std::move(in_->session));
        main_->stopTimers();
        bool shown = false;
        whenModal<WageVoucherWindow>([this, &shown](WageVoucherWindow* w) {
            QTableWidget* grid = w->grid();
            QCOMPARE(grid->rowCount(), 1);  // the empty line to type in
            const QStringList first = {"01", "应发合计", "5602002", "2211001"};
            // Filling every column of the empty line adds a new empty line below it, hence two
            // rows.
            for (int c = 0; c < 4; ++c) grid->item(0, c)->setText(first[c]);
            QCOMPARE(grid->rowCount(), 2);
            const QStringList second = {"02", "应发合计", "4001001", "2211001"};
            for (int c = 0; c < 4; ++c) grid->item(1, c)->setText(second[c]);
            // This yes answers the question about merging identical accounts.
            app_->boxes.answers.push_back(true);  // merge the same accounts
            whenModal<VoucherWindow>([this, &shown](VoucherWindow* voucher) {
                shown = true;
                const VoucherDraft& d = voucher->draft();
                QVERIFY(!d.savedKey);
                QCOMPARE(d.source, std::string(kWageVoucherSource));
                QCOMPARE(d.lines.size(), std::size_t{3});
                QCOMPARE(d.lines[0].code, std::string("2211001"));
                // Both lines credit 2211001, so the merge gives one credit of 5000 + 3000 = 8000.
                QCOMPARE(d.lines[0].credit, Money::fromCents(500000 + 300000));
                // The debit for 01 is 5000: 0001 is in 0101, below 01. The debit for 02 is 0002's
                // 3000.
                QCOMPARE(d.lines[1].debit, Money::fromCents(500000));
                QCOMPARE(d.lines[2].debit, Money::fromCents(300000));
                // 否 to the voucher window's question leaves the voucher unsaved.
                app_->boxes.choices.push_back(Answer::No);  // leave it unsaved
                voucher->reject();
            });
            button(w, QStringLiteral("制作凭证&C"))->click();
            // After the voucher is made, column 4 of the first line shows its amount, 5000.00.
            QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("5000.00"));
            w->reject();  // saved already: nothing to ask
        });
        main_->runCommand(QStringLiteral("制作工资凭证"));
        QVERIFY(shown);
        QVERIFY(app_->boxes.texts().contains(QStringLiteral("是否需要合并相同的科目?  ")));
        // Both allocation lines were stored in gz_ftxm.
        QCOMPARE(main_->openSet()->db.queryInt("SELECT count(*) FROM gz_ftxm").value_or(0), 2);
    }

    void allocationAccountsComeFromTheChart() {
        WageVoucherWindow window(app_->ui, db(), in_->session);
        QTableWidget* grid = window.grid();
        grid->setCurrentCell(0, 0);
        whenModal<ChartWindow>([](ChartWindow* chart) {
            // The chart is opened to pick a detail account; selecting a code and pressing Return
            // returns it.
            QCOMPARE(chart->mode(), int(ChartWindow::PickDetail));
            QVERIFY(chart->selectCode(QStringLiteral("1002001")));
            QTest::keyClick(chart->tree(), Qt::Key_Return);
        });
        button(&window, QStringLiteral("借方科目&J"))->click();
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("1002001"));
        // Filling one cell of the empty line starts it, and a new empty line is added below.
        QCOMPARE(grid->rowCount(), 2);  // a line begun: a new empty one below
        // Closed without a pick: the credit account stays empty.
        whenModal<ChartWindow>([](ChartWindow* chart) { chart->reject(); });
        button(&window, QStringLiteral("贷方科目&K"))->click();
        QCOMPARE(grid->item(0, 3)->text(), QString());
        // The started line counts as an edit, so closing asks, and 否 drops it.
        app_->boxes.choices = {Answer::No};  // the begun line is not kept
        window.reject();
    }

    void paySheetPrintsThroughTheReportEngine() {
        workedMonth();
        QVERIFY(recalculateMonth(db(), {2026, 3}, {2026, 3}, "管理员").outcome.ok);
        WageSheetWindow window(app_->ui, db(), WageSheetKind::PaySheet, {2026, 3});
        // Two employees plus a 合计 row.
        QCOMPARE(window.table().rows.size(), std::size_t{3});  // two employees and 合计
        QCOMPARE(window.windowTitle(), QStringLiteral("打印工资表"));
        window.departments()->setCurrentIndex(window.departments()->findData(QStringLiteral("01")));
        // Filtering on 01 keeps 0001, whose department 0101 is below 01, and the 合计 row.
        QCOMPARE(window.table().rows.size(), std::size_t{2});
        bool shown = false;
        whenModal<PrintWindow>([&shown](PrintWindow* p) {
            shown = true;
            QCOMPARE(p->request().source, std::string("gz_gzffb"));
            QCOMPARE(p->layouts().size(), std::size_t{1});  // a plain layout of the columns
            p->reject();
        });
        // onPrint is called directly with the window instead of through a button.
        window.onPrint(window);
        QVERIFY(shown);
    }

    void summaryDropsADepartmentRowButNeverTheTotal() {
        workedMonth();
        QVERIFY(recalculateMonth(db(), {2026, 3}, {2026, 3}, "管理员").outcome.ok);
        WageSheetWindow window(app_->ui, db(), WageSheetKind::Summary, {2026, 3});
        // One row for each department (01, 0101, 02) plus the 合计 row.
        QCOMPARE(window.table().rows.size(), std::size_t{4});  // 01 0101 02 合计
        window.view()->selectRow(0);
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(window.table().rows.size(), std::size_t{3});
        // Removing row 0 (01) leaves 0101 first.
        QCOMPARE(std::get<std::string>(window.table().rows[0][0]), std::string("0101"));
        window.view()->selectRow(2);
        button(&window, QStringLiteral("删除&D"))->click();  // 合计 stays
        QCOMPARE(window.table().rows.size(), std::size_t{3});
        // The total is not recomputed from the rows left: it stays 5000 + 3000 = 8000 after 01's
        // row was dropped.
        QCOMPARE(window.table().rows[2][2], Cell(Money::fromCents(800000)));
        // Dropping rows from the summary leaves the stored wage rows alone: still two.
        QCOMPARE(db().queryInt("SELECT count(*) FROM gz_data").value_or(0), 2);  // wages kept
    }

  private:
    // This reads the set held by in_, so it is only usable until a test hands that set to the main
    // window.
    Database& db() { return in_->set.db; }

    // 0001 (财务组): 基本工资 5000, 奖金 0, 扣款 100; 0002 (生产部): 基本工资 3000.
    void workedMonth() {
        // 个税 is the only item with a formula, and the wage grid test relies on that when it
        // expects its column to be read-only.
        for (const auto& [name, category, formula] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"基本工资", kAddition, ""},
                 {"奖金", kAddition, ""},
                 {"扣款", kDeduction, ""},
                 {"个税", kDeduction, "基本工资*0.1"}})
            QVERIFY(saveWageItem(db(), {std::nullopt, name, category, true, formula}).outcome.ok);
        for (const auto& [number, dept] :
             std::vector<std::pair<std::string, std::string>>{{"0001", "0101"}, {"0002", "02"}}) {
            Employee e;
            e.number = number;
            e.name = "员工" + number;
            e.department = dept;
            QVERIFY(saveEmployee(db(), e, std::nullopt, "管理员").ok);
        }
        const WageMonth m{2026, 3};
        // Amounts are in cents: 500000 is 5000.00.
        QVERIFY(setWageAmount(db(), m, "0001", "基本工资", Money::fromCents(500000)).ok);
        QVERIFY(setWageAmount(db(), m, "0001", "扣款", Money::fromCents(10000)).ok);
        QVERIFY(setWageAmount(db(), m, "0002", "基本工资", Money::fromCents(300000)).ok);
    }

    void screenshot(QWidget& window, const char* file) {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        // Without CHENGLAN_SCREENSHOTS nothing is shown or saved.
        if (folder.isEmpty()) return;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/") +
                                   QString::fromUtf8(file)));
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<chenglan::ui::testing::LoggedIn> in_;
    // Only the voucher test creates the main window; elsewhere it stays empty.
    std::optional<MainWindow> main_;
};

QTEST_MAIN(PayrollTest)
#include "payroll_test.moc"
