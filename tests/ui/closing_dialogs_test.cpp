// "月末结帐" and "反结帐" offscreen, reached through the menu and the
// navigator: the period list, the questions and messages, the period the main
// window takes over, and the login after reverse closing.
// With CHENGLAN_SCREENSHOTS=<folder> the closing dialog is saved there as
// month-end-closing.png.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "ui/periodend/closing_dialogs.h"
#include "ui/shell/login_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

class ClosingDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test gets its own folder and a new account set logged in for January 2026 with login
    // date 2026-01-15; the main window is built only when a test calls adopt.
    void init() {
        folder_ = freshFolder("closing");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        QVERIFY(in_);
    }
    // The main window is reset first, since after adopt it holds the set and session, then the
    // login result, and only then are the files deleted.
    void cleanup() {
        main_.reset();
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void anEmptyMonthIsClosedFromTheNavigatorAfterTheQuestion() {
        adopt();
        bool shown = false;
        whenModal<MonthEndDialog>([&](MonthEndDialog* d) {
            shown = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("月末结帐"));
            // A new set lists one period, January 2026, as not yet closed and marked yellow.
            QCOMPARE(column(d->periodTable(), 0), QStringList{QStringLiteral("2026-01")});
            QCOMPARE(column(d->periodTable(), 1), QStringList{QStringLiteral("未结账")});
            QCOMPARE(d->periodTable()->item(0, 0)->background().color(), QColor(Qt::yellow));
            QVERIFY(d->textBox()->toPlainText().contains(QStringLiteral("     结转年月:2026-1")));
            // No: nothing happens, the dialog stays.
            app_->boxes.answers = {false};
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            // 确定(&Y): a mnemonic clicks after its animation.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
            QTRY_COMPARE(app_->boxes.lastText(), QStringLiteral("此月没有凭证录入,是否做空月结?"));
            QVERIFY(d->isVisible());
            app_->boxes.answers = {true};
            // Return with a Yes scripted runs the empty-month closing.
            QTest::keyClick(d, Qt::Key_Return);
        });
        main_->runFromNavigator(QStringLiteral("月末结帐"));
        QVERIFY(shown);
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("月结成功！   "));
        // Closing moves the session to February, and the status bar shows the new period.
        QCOMPARE(main_->session()->info.currentMonth, 2);
        QCOMPARE(main_->statusPanel(2)->text(), QStringLiteral("会计期间:2026-02 双击更改"));
        QVERIFY(isMonthClosed(main_->openSet()->db, 2026, 1));
    }

    void aRefusalKeepsTheDialogOpenAndEscapeLeaves() {
        Database& db = adopt();
        // An entry in January with jzbz 0 makes the closing refuse.
        db.execute(
            "INSERT INTO account(kjnf, kjyf, pzbh, itembm, jfje, jzbz) VALUES (2026, 1, 1, "
            "'1001', 100, 0)");
        bool shown = false;
        whenModal<MonthEndDialog>([&](MonthEndDialog* d) {
            shown = true;
            QTest::keyClick(d, Qt::Key_Return);
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("本月凭证没有全部登帐。    "));
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        main_->runCommand(QStringLiteral("月末结帐"));
        QVERIFY(shown);
        // The refusal leaves the session in January.
        QCOMPARE(main_->session()->info.currentMonth, 1);
    }

    void reverseClosingReopensTheMonthAndAsksForTheLoginAgain() {
        Database& db = adopt();
        ClosingContext ctx = ClosingContext::fromSession(db, *main_->session(), Settings{});
        // January is closed through the core with every question answered yes, then the session is
        // set to February.
        QVERIFY(closeMonth(ctx, [](const Question&) { return true; }).done());
        AccountSetInfo info = main_->session()->info;
        info.currentMonth = 2;
        main_->replaceSessionInfo(info);

        bool shown = false, loggedIn = false;
        whenModal<ReverseClosingDialog>([&](ReverseClosingDialog* d) {
            shown = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("反结帐"));
            QCOMPARE(d->yearField()->text(), QStringLiteral("2026"));
            QCOMPARE(d->monthField()->text(), QStringLiteral("1"));
            QVERIFY(d->yearField()->isReadOnly());
            QCOMPARE(column(d->periodTable(), 0),
                     (QStringList{QStringLiteral("2026-02"), QStringLiteral("2026-01")}));
            QCOMPARE(column(d->periodTable(), 1),
                     (QStringList{QStringLiteral("未结账"), QStringLiteral("已结账")}));
            // The closed January row is marked cyan.
            QCOMPARE(d->periodTable()->item(1, 1)->background().color(), QColor(Qt::cyan));
            QVERIFY(
                d->textBox()->toPlainText().contains(QStringLiteral("     当前会计期间：2026-2")));
            // Reverse closing opens the login dialog; the date chosen there, 2026-01-20, becomes
            // the session's login date.
            whenModal<LoginDialog>([&](LoginDialog* login) {
                loggedIn = true;
                login->dateEdit()->setDate(QDate(2026, 1, 20));
                login->okButton()->click();
            });
            QTest::keyClick(d, Qt::Key_Return);
        });
        main_->runCommand(QStringLiteral("反结帐"));
        QVERIFY(shown);
        QVERIFY(loggedIn);
        QVERIFY(app_->boxes.texts().contains(QStringLiteral("反结帐成功！   ")));
        // The session returns to January, and January is open again.
        QCOMPARE(main_->session()->info.currentMonth, 1);
        QCOMPARE(main_->session()->loginDate, std::chrono::year{2026} / 1 / 20);
        QVERIFY(!isMonthClosed(db, 2026, 1));
    }

    // With the session in March and no month closed, reverse closing is refused.
    void reverseClosingOfAnOpenMonthIsRefusedAndTheDialogCloses() {
        adopt();
        AccountSetInfo info = main_->session()->info;
        info.currentMonth = 3;
        main_->replaceSessionInfo(info);
        bool shown = false;
        whenModal<ReverseClosingDialog>([&](ReverseClosingDialog* d) {
            shown = true;
            QTest::keyClick(d, Qt::Key_Return);
        });
        main_->runCommand(QStringLiteral("反结帐"));
        QVERIFY(shown);
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("此期间还未做月结,无法反结账!"));
        QCOMPARE(main_->session()->info.currentMonth, 3);
    }

    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        // January and February are marked closed and March open, and a copy of the session is
        // moved to March before the dialog is built directly, outside the main window.
        Database& db = in_->set.db;
        setMonthStatus(db, 2026, 1, true);
        setMonthStatus(db, 2026, 2, true);
        setMonthStatus(db, 2026, 3, false);
        Session session = in_->session;
        session.info.currentMonth = 3;
        MonthEndDialog d(app_->ui, db, session, Settings{});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(
            d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/month-end-closing.png")));
    }

  private:
    // Builds the main window, installs the closing windows and hands it the set and session, after
    // which in_ holds moved-from values; timers are stopped and the adopted set's database is
    // returned.
    Database& adopt() {
        main_.emplace(app_->ui);
        installClosingWindows(*main_);
        main_->adoptSession(std::move(in_->set), std::move(in_->session));
        main_->stopTimers();
        return main_->openSet()->db;
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
    std::optional<MainWindow> main_;
};

QTEST_MAIN(ClosingDialogsTest)
#include "closing_dialogs_test.moc"
