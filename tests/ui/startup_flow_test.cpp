// The start of a working day: create an account set, open it, log in, and
// the main window that follows with its rights, navigator and reverse review.

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/ledgerdb/database.h"
#include "core/shell/password.h"
#include "ui/setup/opening_window.h"
#include "ui/shell/account_set_window.h"
#include "ui/shell/create_set_dialog.h"
#include "ui/shell/login_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {}  // namespace

// Only the folder and the ScriptedUi are per test; each test builds its own sets, windows and
// sessions locally.
class StartupFlowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("start");
        app_.emplace(folder_);
    }
    void cleanup() { std::filesystem::remove_all(folder_); }

    // The first set gets the code X001. Clicking OK with no name only shows the message, and
    // nothing is created.
    void createOpenAndLogin() {
        CreateSetDialog create(app_->ui);
        create.show();
        QCOMPARE(create.findChild<QLineEdit*>()->text(), QStringLiteral("X001"));
        create.okButton()->click();  // no name
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入帐套名称。   "));
        create.nameEdit()->setText(QStringLiteral("甲公司"));
        create.yearSpin()->setValue(2026);
        create.monthCombo()->setCurrentIndex(3);  // "  4"
        // The set 甲公司 starts in 2026 month 4.
        create.okButton()->click();
        QCOMPARE(create.createdCode(), QStringLiteral("X001"));
        QVERIFY(app_->boxes.lastText().startsWith(QStringLiteral("建立账套成功!")));

        // The table shows the one set just created; its row is selected before openSelected.
        AccountSetWindow window(app_->ui);
        window.show();
        QCOMPARE(window.table()->rowCount(), 1);
        window.table()->selectRow(0);

        // The administrator has no password. A wrong one is refused, then a date of 2026-3-31 is
        // refused because it lies before the start 2026-4. An empty password with 2026-5-6 logs
        // in.
        whenModal<LoginDialog>([this](LoginDialog* login) {
            QVERIFY(login->isVisible());
            // The administrator has no password yet: the hints say so.
            QVERIFY(login->passwordHintsShown());
            login->passwordEdit()->setText(QStringLiteral("nope"));
            login->dateEdit()->setDate(QDate(2026, 4, 10));
            login->okButton()->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("请重新输入密码！   "));
            // Selected, so that typing again replaces the wrong password.
            QCOMPARE(login->passwordEdit()->selectedText(), QStringLiteral("nope"));
            login->passwordEdit()->clear();
            login->dateEdit()->setDate(QDate(2026, 3, 31));
            login->okButton()->click();
            QCOMPARE(app_->boxes.lastText(),
                     QStringLiteral("登陆时间不准小于开账时间!\r开账时间:2026-4"));
            login->dateEdit()->setDate(QDate(2026, 5, 6));
            login->okButton()->click();
        });
        window.openSelected();
        QVERIFY(window.session().has_value());
        // The login date sets the current month: 2026-5-6 gives 5.
        QCOMPARE(window.session()->info.currentMonth, 5);

        // The opened set and session move into the main window. Status panel 2 shows the period
        // 2026-05, and the navigator has 7 pages.
        MainWindow main(app_->ui);
        main.adoptSession(std::move(*window.openedSet()), std::move(*window.session()));
        QCOMPARE(main.windowTitle(), QStringLiteral("澄岚会计-版本:67"));
        QCOMPARE(main.statusPanel(0)->text(), QStringLiteral("帐套:甲公司"));
        QCOMPARE(main.statusPanel(2)->text(), QStringLiteral("会计期间:2026-05 双击更改"));
        QCOMPARE(main.navigator()->pageCount(), 7);
    }

    // Cancelling the login leaves no session, but the set stays open and the window stays visible.
    void cancelledLoginKeepsTheWindowOpen() {
        AccountSets(app_->ui.home).create({"A", 2026, 1});
        AccountSetWindow window(app_->ui);
        window.show();
        window.table()->selectRow(0);
        whenModal<LoginDialog>([](LoginDialog* login) { login->reject(); });
        window.openSelected();
        QVERIFY(!window.session());
        QVERIFY(window.openedSet().has_value());  // connected, choosing again is possible
        QVERIFY(window.isVisible());
    }

    void rightsDisableCommandsAndTheNavigatorRefuses() {
        AccountSets sets(app_->ui.home);
        sets.create({"A", 2026, 1});
        OpenResult opened = sets.open("X001");
        // Operator 2 is written straight into czyxx with the hash of "12", and logs in with that
        // password on 2026-01-08.
        opened.set->db.execute("INSERT INTO czyxx(id, name, mm, bz2) VALUES (2, '查账员', ?, 1)",
                               hashPassword("12"));
        LoginResult r = login(opened.set->db, app_->ui.home, "X001", "A", opened.set->info,
                              {2, "12", std::chrono::year{2026} / 1 / 8});
        QVERIFY(r.session);

        MainWindow main(app_->ui);
        int opened_ = 0;
        // This counter must stay 0: neither F1 nor the navigator button may run the command for
        // this operator.
        main.setHandler(QStringLiteral("操作员及授权"), [&](MainWindow&) { ++opened_; });
        main.adoptSession(std::move(*opened.set), std::move(*r.session));
        QVERIFY(!main.action(QStringLiteral("操作员及授权"))->isEnabled());
        QVERIFY(!main.action(QStringLiteral("反复核"))->isEnabled());
        QVERIFY(main.action(QStringLiteral("更换操作员"))->isEnabled());
        // A command of a later part of the program is shown, disabled.
        QVERIFY(!main.action(QStringLiteral("会计凭证录入"))->isEnabled());

        main.show();
        // Key clicks go to the active window, so the test waits until the main window is active.
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.navigator()->showPage(5);
        // On page 5, F1 is refused with a message. The button click adds a second box, and the
        // handler never runs.
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("您没有使用授权！  "));
        main.navigator()->itemButton(5, QStringLiteral("操作员及授权"))->click();
        QCOMPARE(app_->boxes.shown.size(), std::size_t{2});
        QCOMPARE(opened_, 0);
    }

    void functionKeysFollowThePage() {
        auto opened = createAndLogin(app_->ui, "A", 2026, 1, std::chrono::year{2026} / 1 / 8);
        QVERIFY(opened);
        MainWindow main(app_->ui);
        QStringList ran;
        // c is a copy per loop pass and is captured by value, so each handler adds its own command
        // name to ran.
        for (QString c : {QStringLiteral("操作员及授权"), QStringLiteral("修改密码")})
            main.setHandler(c, [&ran, c](MainWindow&) { ran << c; });
        main.adoptSession(std::move(opened->set), std::move(opened->session));
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.navigator()->showPage(5);
        QTest::keyClick(&main, Qt::Key_F1);
        // On page 5, F1 and F2 run their two commands in that order. F6 on page 4 runs nothing and
        // shows no box.
        QTest::keyClick(&main, Qt::Key_F2);
        main.navigator()->showPage(4);
        QTest::keyClick(&main, Qt::Key_F6);  // nothing on that key of the assets page
        QCOMPARE(ran, (QStringList{QStringLiteral("操作员及授权"), QStringLiteral("修改密码")}));
        QVERIFY(app_->boxes.shown.empty());
    }

    void altLetterOpensTheMenuAtOnce() {
        auto opened = createAndLogin(app_->ui, "A", 2026, 1, std::chrono::year{2026} / 1 / 8);
        QVERIFY(opened);
        MainWindow main(app_->ui);
        main.adoptSession(std::move(opened->set), std::move(opened->session));
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Every page button carries the letter of a menu (日常帐务&R, 日常帐务(&R), ...).
        const std::pair<Qt::Key, const char*> menus[] = {
            {Qt::Key_R, "日常帐务(&R)"}, {Qt::Key_I, "系统维护(&I)"}, {Qt::Key_B, "基础资料(&B)"}};
        // For each Alt letter the active popup must be the menu with that title. Each popup is
        // closed and waited out before the next key is pressed.
        for (const auto& [key, title] : menus) {
            QTest::keyClick(&main, key, Qt::AltModifier);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY2(menu, title);
            QCOMPARE(menu->title(), QString::fromUtf8(title));
            menu->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        // The Alt keys open menus only; the navigator stays on page 0.
        QCOMPARE(main.navigator()->currentPage(), 0);
    }

    void theMainWindowHasTheKeyboardAfterLogin() {
        AccountSets(app_->ui.home).create({"A", 2026, 1});
        MainWindow main(app_->ui);
        QStringList ran;
        main.setHandler(QStringLiteral("会计凭证录入"), [&ran](MainWindow&) { ran << "F1"; });
        main.show();
        // Some other window has the keyboard when the login starts.
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

        // The callbacks are nested: the account-set window's callback sets up the login callback
        // before openSelected opens the login dialog.
        whenModal<AccountSetWindow>([](AccountSetWindow* window) {
            window->table()->selectRow(0);
            whenModal<LoginDialog>([](LoginDialog* login) {
                login->dateEdit()->setDate(QDate(2026, 1, 8));
                login->okButton()->click();
            });
            window->openSelected();
        });
        // After the login, the main window must become active (QTRY_COMPARE waits for it) and hold
        // the focus widget. F1 sent there runs 会计凭证录入 exactly once.
        QVERIFY(main.chooseAccountSet());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&main));
        QVERIFY(QApplication::focusWidget() && main.isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(ran, QStringList{QStringLiteral("F1")});
    }

    void theStatusBarShowsLongNamesWhole() {
        auto opened = createAndLogin(app_->ui, "A", 2026, 1, std::chrono::year{2026} / 1 / 8);
        QVERIFY(opened);
        // Long operator and set names are put into the session before the main window adopts it.
        opened->session.operatorName = "财务部副经理欧阳明月";
        opened->session.setName = "澄岚市第一百货商店有限责任公司分店";
        MainWindow main(app_->ui);
        main.adoptSession(std::move(opened->set), std::move(opened->session));
        main.show();
        // For panels 0 and 1, each panel's content width must fit its whole text, and its right
        // edge must stay within the status bar.
        for (int i : {0, 1}) {
            QLabel* panel = main.statusPanel(i);
            QVERIFY2(panel->contentsRect().width() >=
                         panel->fontMetrics().horizontalAdvance(panel->text()),
                     qPrintable(panel->text()));
            QVERIFY(panel->geometry().right() <= main.statusBar()->width());
        }
        // Panel 1 ends with the end of the operator name, so the name is not cut short.
        QVERIFY(main.statusPanel(1)->text().endsWith(QStringLiteral("欧阳明月")));
    }

    void closingTheProgramAsksTheWindowsLeftOpen() {
        auto opened = createAndLogin(app_->ui, "A", 2026, 1, std::chrono::year{2026} / 1 / 8);
        QVERIFY(opened);
        MainWindow main(app_->ui);
        main.adoptSession(std::move(opened->set), std::move(opened->session));
        main.show();
        // The opening window is a child of the main window and gets an unsaved change: year
        // opening 5 for item 1001.
        auto* openings =
            new OpeningWindow(app_->ui, main.openSet()->db, *main.session(), 2026, &main);
        openings->show();
        QVERIFY(openings->model()->setData(openings->indexOf("1001", OpeningModel::YearOpening),
                                           QStringLiteral("5")));
        // Cancel: neither the program ends nor another set is chosen.
        app_->boxes.choices = {Answer::Cancel, Answer::Cancel};
        QVERIFY(!main.close());
        QVERIFY(!main.chooseAccountSet());
        QVERIFY(openings->isVisible());
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("是否保存已做的修改？"),
                                                   QStringLiteral("是否保存已做的修改？")}));
        // With No, the close goes through without saving, and the opening window is no longer
        // visible.
        app_->boxes.choices = {Answer::No};
        QVERIFY(main.close());
        QVERIFY(!openings->isVisible());
    }

    void reverseReviewMessages() {
        AccountSets sets(app_->ui.home);
        sets.create({"A", 2026, 1});
        OpenResult opened = sets.open("X001");
        // One voucher row for 2026 month 1 is inserted with fhbz 1 and a name in fh.
        opened.set->db.exec(
            "INSERT INTO account(kjnf, kjyf, pzbh, pzfl, itembm, fhbz, fh) "
            "VALUES (2026, 1, 1, 1, '1001', 1, '张三')");
        // Operator 1 logs in with an empty password on 2026-01-08.
        LoginResult r = login(opened.set->db, app_->ui.home, "X001", "A", opened.set->info,
                              {1, "", std::chrono::year{2026} / 1 / 8});
        MainWindow main(app_->ui);
        main.adoptSession(std::move(*opened.set), std::move(*r.session));
        // The first 反复核 is confirmed and ends with its completion message, two boxes in all.
        app_->boxes.answers = {true};
        main.runCommand(QStringLiteral("反复核"));
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("确认进行反复核吗？  "),
                                                   QStringLiteral("反复核完成！   ")}));
        // The box log is cleared, so the second run is judged by its own last message only.
        app_->boxes.shown.clear();
        app_->boxes.answers = {true};
        main.runCommand(QStringLiteral("反复核"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("如果凭证已登帐，请先进行反登帐操作！"));
    }

  private:
    // Only these two live for a whole test; every other object is local to its test.
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
};

QTEST_MAIN(StartupFlowTest)
#include "startup_flow_test.moc"
