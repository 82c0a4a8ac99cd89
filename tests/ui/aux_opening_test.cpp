// The auxiliary opening windows, opened from the opening-balance window,
// offscreen, on a real account set with scripted message boxes.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "core/ledgerdb/database.h"
#include "ui/auxiliary/aux_opening_dialog.h"
#include "ui/auxiliary/aux_opening_windows.h"
#include "ui/setup/opening_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

using M = OpeningModel;
using A = AuxOpeningDialog;

// Types a balance into the grid's current cell and ends it with Enter, as
// the keyboard does: the first key opens the cell's editor.
void typeBalance(QTableWidget* grid, const QString& text) {
    // The first key goes to the grid itself, and it is that key that opens the cell's editor. The
    // rest of the text must then go to whatever widget has focus. The text must hold at least one
    // character.
    QTest::keyClick(grid, text.at(0).toLatin1());
    QWidget* editor = QApplication::focusWidget();
    // QVERIFY in a void helper returns only from the helper, so a missing editor is logged but the
    // calling test keeps running.
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // Enter ends the edit through a queued call
}

// The offscreen platform leaves the window that opened a modal one active.
void activate(QWidget* dialog) {
    // Without this the key clicks below would go to the opening window rather than the modal
    // dialog.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

// Reads the Balance column as it is displayed: group separators and two decimals, such as
// "1,200.50", and an empty string for a row never typed.
QStringList balances(QTableWidget* grid) {
    return column(grid, A::Balance);
}

}  // namespace

class AuxOpeningTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test. Any error the UI reports fails the test at once. The setup builds a
    // customer subaccount 1122001 under 1122, gives both of them the bmhs flag, and adds four
    // departments, of which 0201 and 0202 are children of 02.
    void init() {
        folder_ = freshFolder("auxqc");
        app_.emplace(folder_);
        app_->ui.reportError = [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); };
        installAuxOpeningWindows(app_->ui);
        set_ = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set_);
        session_.setName = "甲公司";
        session_.info = set_->info;
        Database& db = set_->db;
        // One past the largest existing id, so the inserted row cannot collide with a seeded one.
        const auto id = *db.queryInt("SELECT MAX(id) FROM iteminfo") + 1;
        const auto parent = *db.queryInt("SELECT id FROM iteminfo WHERE itembm = '1122'");
        db.execute(
            "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc, yl4, bmhs) "
            "VALUES ('1122001', '甲客户', ?, ?, 1, 1, 2, '', 0, 1)",
            id, parent);
        db.exec(
            "INSERT INTO accountcount(kjnf, itembm) VALUES (2026, '1122001');"
            "UPDATE iteminfo SET bmhs = 1 WHERE itembm = '1122';"
            "INSERT INTO bmbm(bmbm, bmmc, id, parent) VALUES ('01', '财务部', 1, -1), "
            "('02', '销售部', 2, -1), ('0201', '一组', 3, 2), ('0202', '二组', 4, 2)");
    }
    // The account set is closed before its folder is deleted.
    void cleanup() {
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Only the flagged subaccount enables the department button. Its parent 1122 and account 1001
    // do not. The other three auxiliary buttons stay disabled for all three accounts.
    void theButtonsFollowTheFocusedAccount() {
        OpeningWindow w(app_->ui, set_->db, session_, 2026);
        auto* department = button(&w, QStringLiteral("部门期初&B"));
        const struct {
            const char* code;
            bool department;
        } cases[] = {{"1122001", true}, {"1122", false}, {"1001", false}};
        for (const auto& c : cases) {
            w.locate(QString::fromUtf8(c.code));
            QCOMPARE(department->isEnabled(), c.department);
            for (const char* other : {"项目期初&X", "单位期初&D", "统计期初&T"})
                QVERIFY(!button(&w, QString::fromUtf8(other))->isEnabled());
        }
        // Not while the year's openings are locked.
        w.locate(QStringLiteral("1122001"));
        // Once the openings are started, locating the flagged account again leaves the button
        // disabled.
        w.startButton()->click();
        QVERIFY(w.openings()->started());
        w.locate(QStringLiteral("1001"));
        w.locate(QStringLiteral("1122001"));
        QVERIFY(!department->isEnabled());
    }

    void aTypedSplitBecomesTheOpening() {
        OpeningWindow w(app_->ui, set_->db, session_, 2026);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.locate(QStringLiteral("1122001"));
        bool ran = false;
        // The callback runs inside the modal loop that the Alt+B press below starts. For that
        // reason `ran` is polled with QTRY after the press.
        whenModal<AuxOpeningDialog>([&](AuxOpeningDialog* d) {
            ran = true;
            activate(d);
            QCOMPARE(d->objectName(), QStringLiteral("Tbmqc"));
            QCOMPARE(d->windowTitle(), QStringLiteral("部门期初"));
            QCOMPARE(d->header()->text(), QStringLiteral("1122001  应收账款/甲客户"));
            QTableWidget* grid = d->grid();
            QCOMPARE(grid->horizontalHeaderItem(A::Name)->text(), QStringLiteral("部门名称"));
            QCOMPARE(grid->horizontalHeaderItem(A::Balance)->text(), QStringLiteral("期初余额"));
            // Only the leaf departments are listed. The parent 02 is absent, so its children 0201
            // and 0202 take rows 1 and 2.
            QCOMPARE(column(grid, A::Code), (QStringList{"01", "0201", "0202"}));
            QCOMPARE(column(grid, A::Name), (QStringList{"财务部", "一组", "二组"}));
            QCOMPARE(grid->currentColumn(), int(A::Balance));

            // An accepted value moves the cursor down one row. Here 1200.5 lands in row 0, shown
            // as "1,200.50", and the cursor moves to row 1.
            typeBalance(grid, QStringLiteral("1200.5"));
            QCOMPARE(grid->currentRow(), 1);
            // Three decimals are refused, not rounded; the cell stays for another try.
            typeBalance(grid, QStringLiteral("5.555"));
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("期初余额最多两位小数。"));
            QCOMPARE(grid->currentRow(), 1);
            typeBalance(grid, QStringLiteral("-200"));
            QCOMPARE(balances(grid), (QStringList{"1,200.50", "-200.00", ""}));
            if (shot_) QVERIFY(d->grab().save(*shot_));
            // Alt+Y closes the dialog. The checks that follow show that the typed rows are kept.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(ran);
        // Both the subaccount and its parent show the sum of the split, 1200.50 + (-200) =
        // 1000.50.
        for (const char* code : {"1122001", "1122"})
            QTRY_COMPARE(w.indexOf(code, M::YearOpening).data().toString(),
                         QStringLiteral("1,000.50"));
        // Department balances are stored in hundredths: 1200.50 is stored as 120050 and -200 as
        // -20000.
        QCOMPARE(stored(), (QStringList{"01=120050", "0201=-20000"}));
        QVERIFY(w.openings()->modified());  // as if typed: saved with the window

        // Cleared to 0 and confirmed on the question when leaving: the row goes.
        whenModal<AuxOpeningDialog>([&](AuxOpeningDialog* d) {
            activate(d);
            QCOMPARE(balances(d->grid()), (QStringList{"1,200.50", "-200.00", ""}));
            // Typing 0 over the first row's 1,200.50 marks that row for removal, which happens
            // once the question is answered Yes.
            typeBalance(d->grid(), QStringLiteral("0"));
            app_->boxes.choices = {Answer::Yes};
            QTest::keyClick(d->grid(), Qt::Key_Escape);
        });
        // The click opens the dialog modally, so the checks below run only after the callback has
        // closed it.
        button(&w, QStringLiteral("部门期初&B"))->click();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("是否保存已做的修改？"));
        QCOMPARE(stored(), (QStringList{"0201=-20000"}));
        // With 01 gone, the opening is just the remaining -200.00.
        QCOMPARE(w.indexOf("1122", M::YearOpening).data().toString(), QStringLiteral("-200.00"));

        // Typed, then dropped on the question: nothing stored, nothing returned.
        whenModal<AuxOpeningDialog>([&](AuxOpeningDialog* d) {
            activate(d);
            // A 9 typed and then refused at the question changes neither the table nor the window.
            typeBalance(d->grid(), QStringLiteral("9"));
            app_->boxes.choices = {Answer::No};
            QTest::keyClick(d->grid(), Qt::Key_Escape);
        });
        button(&w, QStringLiteral("部门期初&B"))->click();
        QCOMPARE(stored(), (QStringList{"0201=-20000"}));
        QCOMPARE(w.indexOf("1122001", M::YearOpening).data().toString(), QStringLiteral("-200.00"));

        // Saving the window writes the parent's opening into accountcount.ncye, also in
        // hundredths, so -200.00 is stored as -20000.
        w.saveButton()->click();
        QCOMPARE(*set_->db.queryInt(
                     "SELECT ncye FROM accountcount WHERE kjnf = 2026 AND itembm = '1122'"),
                 -20000);
    }

    // Reruns the main test with `shot_` set, so the dialog is grabbed mid-edit. The test is
    // skipped unless the variable names a folder.
    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        shot_ = QString::fromUtf8(folder) + QStringLiteral("/aux-opening.png");
        aTypedSplitBecomesTheOpening();
        shot_.reset();
    }

  private:
    // Lists the subaccount's stored department balances in code order as "code=hundredths".
    QStringList stored() {
        QStringList out;
        Statement st = set_->db.prepare(
            "SELECT bmbm, qcye FROM bmqc WHERE kjnf = 2026 AND itembm = '1122001' ORDER BY bmbm");
        while (st.step())
            out << QString::fromStdString(st.text(0)) + "=" + QString::number(st.int64(1));
        return out;
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<OpenedAccountSet> set_;
    Session session_;
    // Holds the screenshot path only while `screenshot` runs.
    std::optional<QString> shot_;
};

QTEST_MAIN(AuxOpeningTest)
#include "aux_opening_test.moc"
