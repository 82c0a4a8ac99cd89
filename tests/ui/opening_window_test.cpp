// The opening-balance window and its year selection, offscreen, on a real
// account set with scripted message boxes.

#include <unistd.h>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/grid_export.h"
#include "core/setup/openings.h"
#include "core/shell/account_sets.h"
#include "core/shell/ini_file.h"
#include "ui/setup/opening_window.h"
#include "ui/setup/opening_year_dialog.h"
#include "ui/setup/quantity_dialog.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

using M = OpeningModel;

// Returns the display text of one column on the row the window finds for an account code, so
// checks see the same formatting as the user (thousands separators, two decimals).
QString cell(const OpeningWindow& w, const char* code, int column) {
    return w.indexOf(code, column).data().toString();
}

// Reads the Qt::ItemIsEditable flag the model reports for the cell, so it follows the model's own
// rules (leaf rows only, figure columns only, not after the year is started) rather than anything
// in the view.
bool isEditable(const OpeningWindow& w, const char* code, int column) {
    return w.indexOf(code, column).flags().testFlag(Qt::ItemIsEditable);
}

// Writes through the model's setData with the default edit role and no editor in between; the
// returned bool is the model's acceptance, which the tests use to prove refusals on parent rows,
// derived columns, bad text and started years.
bool put(OpeningWindow& w, const char* code, int column, const QString& text) {
    return w.model()->setData(w.indexOf(code, column), text);
}

// Maps the tree's current index to a record position; when recordAt yields nothing, an empty code
// is returned, so a comparison fails instead of reading a record that is not there.
std::string currentCode(const OpeningWindow& w) {
    const auto r = w.model()->recordAt(w.tree()->currentIndex());
    return r ? w.openings()->records()[*r].code : std::string();
}

}  // namespace

// Each slot runs between init and cleanup, which give it a fresh folder and a scripted UI; the
// tests then call openSet to create a 2026 account set whose start month decides which columns
// take input.
class OpeningWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before every test function, so each test starts with new folders, no shown
    // message boxes and no scripted answers.
    void init() {
        folder_ = freshFolder("qc");
        app_.emplace(folder_);
        // Opened files are only recorded in opened_, which lets the export test check the path
        // without launching anything.
        app_->ui.openFile = [this](const QString& path) { opened_ << path; };
        // Any error the window reports turns into a test failure carrying its text.
        app_->ui.reportError = [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); };
    }
    void cleanup() {
        // The opened set is released before remove_all, so its database is closed before its
        // folder is deleted.
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The new account 100200101 sits under 1002001, so a figure typed on it must reach both
    // 1002001 and 1002.
    void editingALeafRollsUpToEveryAncestor() {
        openSet(1);
        // Giving 1002001 a child makes it a parent, which is why its year opening stops being
        // editable below.
        addAccount("100200101", "活期", "1002001", 1, 3);
        OpeningWindow w(app_->ui, db(), session_, 2026);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("帐务期初数据"));
        QCOMPARE(w.model()->headerData(M::Quantity, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("期初数量"));
        QVERIFY(isEditable(w, "100200101", M::YearOpening));
        QVERIFY(!isEditable(w, "1002001", M::YearOpening));  // has a child now
        // Opening is derived from the typed figures, so it never takes input; a refused put on the
        // parent 1002 must also leave its cell empty.
        QVERIFY(!isEditable(w, "100200101", M::Opening));
        QVERIFY(!put(w, "1002", M::YearOpening, QStringLiteral("5")));
        QCOMPARE(cell(w, "1002", M::YearOpening), QString());

        // Typed into the cell's editor: letters are ignored, a full-width dash
        // from an input method is refused with the hint.
        w.locate(QStringLiteral("100200101"));
        const QModelIndex leaf = w.indexOf("100200101", M::YearOpening);
        w.tree()->setCurrentIndex(leaf);
        w.tree()->edit(leaf);
        // The cell editor is looked up as a QLineEdit child of the viewport.
        auto* editor = w.tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // The letter is dropped as it is typed, so "12a34.5" leaves "1234.5", as checked below.
        QTest::keyClicks(editor, QStringLiteral("12a34.5"));
        // A key press with key code 0 and only text is how an input method may hand over a
        // full-width dash; the editor must refuse it and show the hint.
        QKeyEvent dash(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("——"));
        QApplication::sendEvent(editor, &dash);
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("请关闭中文输入法后再输入负号"));
        // Clearing the boxes makes the next check prove the hint was shown again for the
        // input-method commit rather than left over from the key press.
        app_->boxes.shown.clear();
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("——"));
        QApplication::sendEvent(editor, &composed);
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("请关闭中文输入法后再输入负号"));
        QCOMPARE(editor->text(), QStringLiteral("1234.5"));
        // Return ends editing; QTRY_VERIFY polls until the editor is gone, since the figure is
        // only committed when the editor closes.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!w.tree()->viewport()->findChild<QLineEdit*>());  // committed when closed

        // With only one child below 1002001 and 1002 and a January start, all three rows show
        // 1234.5 as both year opening and opening.
        for (const char* code : {"100200101", "1002001", "1002"}) {
            QCOMPARE(cell(w, code, M::YearOpening), QStringLiteral("1,234.50"));
            QCOMPARE(cell(w, code, M::Opening), QStringLiteral("1,234.50"));
        }
        // Editing again replaces the figure; a minus sign and separators are read.
        QSignalSpy redrawn(w.model(), &QAbstractItemModel::dataChanged);
        QVERIFY(put(w, "100200101", M::YearOpening, QStringLiteral("2,000")));
        QCOMPARE(cell(w, "1002", M::YearOpening), QStringLiteral("2,000.00"));
        QStringList rows;
        // Each dataChanged emission carries its top-left index first; collecting the code of that
        // row shows one signal per row, leaf first, then each ancestor upward.
        for (const auto& args : redrawn)
            rows << args[0].toModelIndex().siblingAtColumn(M::Code).data().toString();
        QCOMPARE(rows, (QStringList{"100200101", "1002001", "1002"}));
        // A negative figure on 1601001 rolls up as -7.50 on 1601; "1-2" is refused because a minus
        // inside the number is not read.
        QVERIFY(put(w, "1601001", M::YearOpening, QStringLiteral("-7.5")));
        QCOMPARE(cell(w, "1601", M::Opening), QStringLiteral("-7.50"));
        QVERIFY(!put(w, "1001", M::YearOpening, QStringLiteral("1-2")));

        // Clearing first makes the save confirmation the only box; the stored ncye values prove
        // the save wrote the leaf and its rolled-up parent.
        app_->boxes.shown.clear();
        w.saveButton()->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("保存完毕!")});
        QCOMPARE(stored("ncye", "100200101"), Money::parseOrThrow("2000"));
        QCOMPARE(stored("ncye", "1002"), Money::parseOrThrow("2000"));
    }

    // 1001 holds 5000 while 2001 and 3001 together hold 3000 + 1999.99 = 4999.99, so starting must
    // be refused with the 0.01 difference named.
    void startIsRefusedUntilTheOpeningsBalance() {
        openSet(1);
        {
            OpeningWindow w(app_->ui, db(), session_, 2026);
            // Undoing a start is disabled while the year is not started.
            QVERIFY(!w.unstartButton()->isEnabled());
            QVERIFY(put(w, "1001", M::YearOpening, QStringLiteral("5000")));
            QVERIFY(put(w, "2001", M::YearOpening, QStringLiteral("3000")));
            QVERIFY(put(w, "3001", M::YearOpening, QStringLiteral("1999.99")));
            w.startButton()->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("期初余额不平,相差0.01"));
            // A refused start leaves the year unstarted and the figures still open for input.
            QVERIFY(!isOpeningStarted(db(), 2026));
            QVERIFY(isEditable(w, "1001", M::YearOpening));

            // With 3001 at 2000 both sides are 5000, so the start goes through and the model locks
            // every figure.
            QVERIFY(put(w, "3001", M::YearOpening, QStringLiteral("2000")));
            w.startButton()->click();
            QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
            QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgStarted));
            QVERIFY(isOpeningStarted(db(), 2026));
            QVERIFY(!isEditable(w, "1001", M::YearOpening));
            QVERIFY(!put(w, "1001", M::YearOpening, QStringLiteral("1")));
            QCOMPARE(cell(w, "1001", M::YearOpening), QStringLiteral("5,000.00"));
            QVERIFY(!w.startButton()->isEnabled());
            QVERIFY(!w.saveButton()->isEnabled());
            QVERIFY(w.unstartButton()->isEnabled());
        }
        // A started year opens locked; undoing the start needs no question.
        OpeningWindow again(app_->ui, db(), session_, 2026);
        QVERIFY(!isEditable(again, "1001", M::YearOpening));
        QVERIFY(again.unstartButton()->isEnabled());
        const auto shown = app_->boxes.shown.size();
        again.unstartButton()->click();
        QCOMPARE(app_->boxes.shown.size(), shown);
        QVERIFY(!isOpeningStarted(db(), 2026));
        QVERIFY(isEditable(again, "1001", M::YearOpening));
        QVERIFY(again.saveButton()->isEnabled());
        // The first window never clicked save, yet 3001 shows 2000 here, so starting the year also
        // stored the figures.
        QCOMPARE(cell(again, "3001", M::Opening), QStringLiteral("2,000.00"));
    }

    // With a January start nothing has accumulated before the year, so both accumulated columns
    // are locked and refuse input.
    void accumulatedColumnsFollowTheStartMonth() {
        openSet(1);
        {
            OpeningWindow w(app_->ui, db(), session_, 2026);
            QVERIFY(!isEditable(w, "1001", M::AccumulatedDebit));
            QVERIFY(!isEditable(w, "1001", M::AccumulatedCredit));
            QVERIFY(!put(w, "1001", M::AccumulatedDebit, QStringLiteral("5")));
        }
        // A second set under another name starts in month 4, which opens the accumulated columns
        // for input.
        openSet(4, "乙公司");
        OpeningWindow w(app_->ui, db(), session_, 2026);
        for (const char* code : {"1001", "2001"}) {
            QVERIFY(put(w, code, M::YearOpening, QStringLiteral("1000")));
            QVERIFY(put(w, code, M::AccumulatedDebit, QStringLiteral("300")));
            QVERIFY(put(w, code, M::AccumulatedCredit, QStringLiteral("100.5")));
        }
        // 1001 adds debit and subtracts credit: 1000 + 300 - 100.5 = 1199.50; 2001 does the
        // reverse: 1000 - 300 + 100.5 = 800.50.
        QCOMPARE(cell(w, "1001", M::Opening), QStringLiteral("1,199.50"));
        QCOMPARE(cell(w, "2001", M::Opening), QStringLiteral("800.50"));
    }

    void quickLocateTakesCodesAndMnemonics() {
        openSet(1);
        OpeningWindow w(app_->ui, db(), session_, 2026);
        w.show();
        // The locate edit is a direct child of the window.
        QCOMPARE(w.locateEdit()->parentWidget(), &w);
        // A mnemonic typed in the locate edit finds 1002001 and expands its parent 1002 so the row
        // is visible.
        QTest::keyClicks(w.locateEdit(), QStringLiteral("JBCKZH"));
        QTest::keyClick(w.locateEdit(), Qt::Key_Return);
        QCOMPARE(currentCode(w), std::string("1002001"));
        QVERIFY(w.tree()->isExpanded(w.indexOf("1002")));
        w.locate(QStringLiteral("1001"));
        QCOMPARE(currentCode(w), std::string("1001"));
        // An unknown code leaves the current row where it was.
        w.locate(QStringLiteral("NONE"));
        QCOMPARE(currentCode(w), std::string("1001"));

        // The level spin expands rows down to that level: at 2 the first-level 2221 is open but
        // its child 2221001 is not; back at 1, 1002 collapses.
        w.levelSpin()->setValue(2);
        QVERIFY(w.tree()->isExpanded(w.indexOf("2221")));
        QVERIFY(!w.tree()->isExpanded(w.indexOf("2221001")));
        w.levelSpin()->setValue(1);
        QVERIFY(!w.tree()->isExpanded(w.indexOf("1002")));
    }

    void quantityAndForeignOpeningsOfAnAccount() {
        openSet(1);
        // Setting yl4 and wbhs on 1403 turns on both the quantity and the foreign-currency buttons
        // for that account, while 1001, left as it was, keeps both disabled.
        db().execute("UPDATE iteminfo SET yl4 = 1, wbhs = 1 WHERE itembm = '1403'");
        OpeningWindow w(app_->ui, db(), session_, 2026);
        w.show();
        w.locate(QStringLiteral("1001"));
        QVERIFY(!w.quantityButton()->isEnabled());
        QVERIFY(!w.foreignButton()->isEnabled());
        w.locate(QStringLiteral("1403"));
        QVERIFY(w.quantityButton()->isEnabled());
        QVERIFY(w.foreignButton()->isEnabled());
        QCOMPARE(cell(w, "1403", M::Auxiliary), QStringLiteral("外币核算|"));

        // The shared "数量" dialog in its opening mode.
        whenModal<QuantityDialog>([](QuantityDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("TCountFrm"));
            QCOMPARE(d->priceEdit()->text(), QStringLiteral("0"));  // no quantity yet
            d->quantityEdit()->setText(QStringLiteral("2.5"));
            d->amountEdit()->setText(QStringLiteral("300"));
            emit d->amountEdit()->editingFinished();
            // After the amount is finished the price is derived as 300 / 2.5 = 120.00 and its edit
            // is disabled.
            QCOMPARE(d->priceEdit()->text(), QStringLiteral("120.00"));
            QVERIFY(!d->priceEdit()->isEnabled());
            button(d, QStringLiteral("确定(&Y)"))->click();
        });
        w.quantityButton()->click();
        // Accepting writes the quantity and the amount, as year opening, back to the row.
        QCOMPARE(cell(w, "1403", M::Quantity), QStringLiteral("2.50"));
        QCOMPARE(cell(w, "1403", M::YearOpening), QStringLiteral("300.00"));
        // Opened again: the stored figures, the price to four decimals, and
        // the stored amount kept as it is until the quantity changes.
        whenModal<QuantityDialog>([](QuantityDialog* d) {
            QCOMPARE(d->quantityEdit()->text(), QStringLiteral("2.5"));
            QCOMPARE(d->amountEdit()->text(), QStringLiteral("300.00"));
            QCOMPARE(d->priceEdit()->text(), QStringLiteral("120.0000"));
            // With the price 120 kept, changing the quantity to 3 recomputes the amount as 3 × 120
            // = 360.00; cancelling afterwards leaves the stored 300.00.
            d->quantityEdit()->setText(QStringLiteral("3"));
            QCOMPARE(d->amountEdit()->text(), QStringLiteral("360.00"));
            d->quantityEdit()->setText(QStringLiteral("2.5"));
            button(d, QStringLiteral("取消(ESC)"))->click();
        });
        w.quantityButton()->click();
        QCOMPARE(cell(w, "1403", M::YearOpening), QStringLiteral("300.00"));

        whenModal<ForeignOpeningDialog>([](ForeignOpeningDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("外币期初"));
            // The set starts in January, so the accumulated debit edit is read-only.
            QVERIFY(d->debitEdit()->isReadOnly());  // nothing accumulated before January
            // The minus inside "4-0" is dropped as typed, leaving 40, which the opening edit shows
            // as 40.00.
            QTest::keyClicks(d->yearOpeningEdit(), QStringLiteral("4-0"));
            QCOMPARE(d->openingEdit()->text(), QStringLiteral("40.00"));
            d->okButton()->click();
        });
        w.foreignButton()->click();
        QCOMPARE(w.openings()->find("1403")->wbncye, Money::parseOrThrow("40"));
        // No message box was shown during the whole quantity and foreign flow.
        QVERIFY(app_->boxes.shown.empty());
    }

    void exportWritesTheWorkbookAndColumnWidthsAreKept() {
        openSet(1);
        {
            OpeningWindow w(app_->ui, db(), session_, 2026);
            // Export writes the workbook into the set's folder and hands that one path to
            // openFile, which init routes into opened_.
            w.exportButton()->click();
            const auto file = gridExportFile(folder_);
            QVERIFY(std::filesystem::exists(file));
            QCOMPARE(opened_, QStringList{QString::fromStdString(file.string())});
            w.tree()->setColumnWidth(M::Name, 222);
            // Closing the window by reject saves the Name column width under the kmqc section of
            // the config file, and a new window reads it back.
            w.reject();
        }
        QCOMPARE(IniFile::load(app_->ui.home.configFile()).getInt("kmqc", "Column1Width", 0), 222);
        OpeningWindow again(app_->ui, db(), session_, 2026);
        QCOMPARE(again.tree()->columnWidth(M::Name), 222);
    }

    // Each of the three ways to close runs the same script: unmodified closes silently, Cancel
    // keeps the window and the figure, No closes without storing.
    void closingWithUnsavedFiguresAsks() {
        openSet(1);
        using Close = std::function<void(OpeningWindow&)>;
        const std::pair<const char*, Close> ways[] = {
            {"Esc", [](OpeningWindow& w) { QTest::keyClick(w.tree(), Qt::Key_Escape); }},
            {"返回", [](OpeningWindow& w) { button(&w, QStringLiteral("返回&Esc"))->click(); }},
            {"title bar", [](OpeningWindow& w) { w.close(); }},
        };
        // The same window is shown again after each close, so every step reuses the figures it
        // still holds.
        for (const auto& [how, close] : ways) {
            OpeningWindow w(app_->ui, db(), session_, 2026);
            w.show();
            // Nothing typed: no question.
            app_->boxes.shown.clear();
            close(w);
            QVERIFY2(!w.isVisible(), how);
            QVERIFY2(app_->boxes.shown.empty(), how);

            w.show();
            QVERIFY(put(w, "1001", M::YearOpening, QStringLiteral("700")));
            app_->boxes.choices = {Answer::Cancel};
            close(w);
            QVERIFY2(w.isVisible(), how);  // stays, the figure with it
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("是否保存已做的修改？"));
            QCOMPARE(cell(w, "1001", M::YearOpening), QStringLiteral("700.00"));

            app_->boxes.choices = {Answer::No};
            close(w);
            QVERIFY2(!w.isVisible(), how);
            // isZero proves the row exists and holds zero, since stored returns -1 cents for a
            // missing row.
            QVERIFY2(stored("ncye", "1001").isZero(), how);
        }

        // Yes saves, silently, and closes.
        OpeningWindow w(app_->ui, db(), session_, 2026);
        w.show();
        // Yes saves and closes with no further box: the save question is the only text shown.
        QVERIFY(put(w, "1001", M::YearOpening, QStringLiteral("800")));
        app_->boxes.shown.clear();
        app_->boxes.choices = {Answer::Yes};
        QTest::keyClick(w.tree(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("是否保存已做的修改？")});
        QCOMPARE(stored("ncye", "1001"), Money::parseOrThrow("800"));

        // A save that is refused keeps the window and the figures.
        w.show();
        QVERIFY(put(w, "1001", M::YearOpening, QStringLiteral("900")));
        // Adding an account behind the window's back makes the next save fail with
        // kMsgSaveMismatch, so Yes keeps the window open; No then closes and the database keeps
        // the 800 saved before.
        addAccount("1002002", "一般存款账户", "1002", 1, 2);
        app_->boxes.shown.clear();
        app_->boxes.choices = {Answer::Yes};
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("是否保存已做的修改？"),
                                                   QString::fromUtf8(kMsgSaveMismatch)}));
        app_->boxes.choices = {Answer::No};
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(stored("ncye", "1001"), Money::parseOrThrow("800"));
    }

    // Both small dialogs follow one rule: Esc with typed figures asks, Yes takes them, No drops
    // them, and the "取消" button drops them without asking.
    void theSmallOpeningDialogsAskBeforeDroppingTypedFigures() {
        openSet(1);
        db().execute("UPDATE iteminfo SET yl4 = 1, wbhs = 1 WHERE itembm = '1403'");
        OpeningWindow w(app_->ui, db(), session_, 2026);
        w.show();
        w.locate(QStringLiteral("1403"));
        // Esc with typed figures: Yes takes them as "确定&Y" would.
        app_->boxes.choices = {Answer::Yes};
        whenModal<ForeignOpeningDialog>([](ForeignOpeningDialog* d) {
            QTest::keyClicks(d->yearOpeningEdit(), QStringLiteral("40"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w.foreignButton()->click();
        QCOMPARE(w.openings()->find("1403")->wbncye, Money::parseOrThrow("40"));
        // No drops them; "取消" drops them without a question.
        app_->boxes.shown.clear();
        app_->boxes.choices = {Answer::No};
        whenModal<QuantityDialog>([](QuantityDialog* d) {
            QTest::keyClicks(d->amountEdit(), QStringLiteral("300"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w.quantityButton()->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("是否保存已做的修改？")});
        QCOMPARE(cell(w, "1403", M::YearOpening), QString());
        app_->boxes.shown.clear();
        whenModal<QuantityDialog>([](QuantityDialog* d) {
            QTest::keyClicks(d->amountEdit(), QStringLiteral("300"));
            button(d, QStringLiteral("取消(ESC)"))->click();
        });
        w.quantityButton()->click();
        QVERIFY(app_->boxes.shown.empty());
        QCOMPARE(cell(w, "1403", M::YearOpening), QString());
    }

    void theKeyboardMovesThroughTheFigures() {
        // Start month 4 makes the accumulated columns editable, so Tab and the arrows have three
        // figure columns to cross.
        openSet(4);  // accumulated figures are typed too
        OpeningWindow w(app_->ui, db(), session_, 2026);
        w.show();
        // The window must be active for focus and key events to reach the tree, so the test waits
        // for it.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Quick locate puts the cursor into the year opening of the account.
        w.locateEdit()->setFocus();
        QTest::keyClicks(w.locateEdit(), QStringLiteral("1002001"));
        QTest::keyClick(w.locateEdit(), Qt::Key_Return);
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002001", M::YearOpening));
        QVERIFY(w.tree()->hasFocus());

        // Typing starts the cell; Tab commits and goes on to the next figure.
        const auto editorAt = [&w](int column) {
            return qobject_cast<QLineEdit*>(w.tree()->indexWidget(w.indexOf("1002001", column)));
        };
        // A digit typed on an editable cell opens the editor, which receives it; "000" after it
        // makes 1000.
        QTest::keyClick(w.tree(), '1');
        QVERIFY(editorAt(M::YearOpening));
        QTest::keyClicks(editorAt(M::YearOpening), QStringLiteral("000"));
        QTest::keyClick(editorAt(M::YearOpening), Qt::Key_Tab);
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002001", M::AccumulatedDebit));
        QVERIFY(editorAt(M::AccumulatedDebit));
        QTest::keyClicks(editorAt(M::AccumulatedDebit), QStringLiteral("30"));
        QTest::keyClick(editorAt(M::AccumulatedDebit), Qt::Key_Tab);
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002001", M::AccumulatedCredit));
        QVERIFY(editorAt(M::AccumulatedCredit));
        // Escape cancels only the open credit editor; the two figures committed by Tab stay, so
        // 1002 shows 1000 + 30 = 1030.00.
        QTest::keyClick(editorAt(M::AccumulatedCredit), Qt::Key_Escape);
        QCOMPARE(cell(w, "1002001", M::YearOpening), QStringLiteral("1,000.00"));
        QCOMPARE(cell(w, "1002001", M::AccumulatedDebit), QStringLiteral("30.00"));
        QCOMPARE(cell(w, "1002", M::Opening), QStringLiteral("1,030.00"));

        // Arrows step across the figures; Left from the first one reaches the code.
        QVERIFY(!editorAt(M::AccumulatedCredit));
        // From AccumulatedCredit two Lefts reach YearOpening; one more jumps straight to Code, and
        // two Rights from Code land on AccumulatedDebit, so the arrows skip the columns between.
        QTest::keyClick(w.tree(), Qt::Key_Left);
        QTest::keyClick(w.tree(), Qt::Key_Left);
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002001", M::YearOpening));
        QTest::keyClick(w.tree(), Qt::Key_Left);
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002001", M::Code));
        QTest::keyClick(w.tree(), Qt::Key_Right);
        QTest::keyClick(w.tree(), Qt::Key_Right);
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002001", M::AccumulatedDebit));
        // Shift+Tab goes back.
        QTest::keyClick(w.tree(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002001", M::YearOpening));

        // On a figure that takes no input, typed digits do not jump to a row.
        w.locate(QStringLiteral("1002"));
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002", M::YearOpening));
        QTest::keyClicks(w.tree(), QStringLiteral("1001"));
        QCOMPARE(w.tree()->currentIndex(), w.indexOf("1002", M::YearOpening));
        QVERIFY(!w.tree()->indexWidget(w.tree()->currentIndex()));
    }

    // The books run from 2025 to 2026; the dialog opens on the current year and refuses years on
    // either side.
    void yearSelectionRefusesYearsOutsideTheBooks() {
        AccountSetInfo info;
        info.startYear = 2025;
        info.currentYear = 2026;
        OpeningYearDialog d(app_->ui, info);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("选择年份"));
        QCOMPARE(d.yearSpin()->value(), 2026);
        const std::pair<int, const char*> refusals[] = {{2024, kMsgYearBeforeStart},
                                                        {2027, kMsgYearAfterCurrent}};
        // Each refused year shows its message and leaves the dialog open.
        for (const auto& [year, message] : refusals) {
            d.yearSpin()->setValue(year);
            d.okButton()->click();
            QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(message));
            QVERIFY(d.isVisible());
        }
        // 2025, the start year itself, is accepted, and year() returns it.
        d.yearSpin()->setValue(2025);
        d.okButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.year(), 2025);
    }

  private:
    // The previous set is released before a new one is created, and the session is rebuilt, so no
    // field from an earlier set carries over.
    void openSet(int month, const std::string& name = "甲公司") {
        set_.reset();
        set_ = createAndOpen(app_->ui.home, name, 2026, month);
        QVERIFY(set_);
        session_ = Session{};
        session_.setName = name;
        session_.info = set_->info;
    }
    Database& db() { return set_->db; }

    // An account as the chart window adds it: its row and a row of the year.
    void addAccount(const std::string& code, const std::string& name, const std::string& parent,
                    int direction, int level) {
        // The new id is one past the largest in iteminfo; the parent is looked up by its code.
        const auto id = *db().queryInt("SELECT MAX(id) FROM iteminfo") + 1;
        const auto parentId = *db().queryInt("SELECT id FROM iteminfo WHERE itembm = ?", parent);
        // The account's direction goes into jhd and its level into kmjc.
        db().execute(
            "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc, yl4) "
            "VALUES (?, ?, ?, ?, 1, ?, ?, '', 0)",
            code, name, id, parentId, direction, level);
        // The account also gets its accountcount row for 2026, so the window has a year row to
        // show and store figures in.
        db().execute("INSERT INTO accountcount(kjnf, itembm) VALUES (2026, ?)", code);
    }
    // The column name is joined into the SQL; a missing row yields -1 cents, which tells a missing
    // row apart from a stored zero.
    Money stored(const std::string& column, const std::string& code) {
        Statement st = db().prepare("SELECT " + column +
                                    " FROM accountcount WHERE kjnf = 2026 AND itembm = ?");
        st.bind(1, code);
        return st.step() ? st.money(0) : Money::fromCents(-1);
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<OpenedAccountSet> set_;
    Session session_;
    // Paths handed to the openFile hook, in call order.
    QStringList opened_;
};

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(OpeningWindowTest)
#include "opening_window_test.moc"
