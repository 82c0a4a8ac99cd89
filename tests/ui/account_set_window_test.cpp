// The account-set window: a row is chosen at once so Enter opens it, the set
// the program works in cannot be deleted, and a damaged Config.ini is reported
// while the other sets stay usable.

#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "ui/shell/account_set_window.h"
#include "ui/shell/login_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

class AccountSetWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test starts from a new folder made by freshFolder and a ScriptedUi built on it; keeping
    // the ScriptedUi in an optional lets cleanup destroy it at a chosen moment.
    void init() {
        folder_ = freshFolder("sets");
        app_.emplace(folder_);
    }
    void cleanup() {
        // The fixture is destroyed before remove_all, so the folder is deleted only after nothing
        // built on it is still alive.
        app_.reset();
        std::filesystem::remove_all(folder_);
    }

    void enterOpensTheFirstRowWhenNoneWasOpenedBefore() {
        AccountSets sets(app_->ui.home);
        // The sets are created in order A, B, and the test expects A to carry code X001, the set
        // Enter opens below.
        sets.create({"A", 2026, 1});
        sets.create({"B", 2026, 1});
        AccountSetWindow window(app_->ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With no set opened before, the window itself must select row 0, make it current and give
        // the table focus, or the Return below would reach nothing.
        QCOMPARE(window.table()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(window.table()->currentRow(), 0);
        QCOMPARE(QApplication::focusWidget(), window.table());
        bool loginShown = false;
        // The handler is registered before the key press. It records that the login dialog came up
        // and rejects it, so no password is needed and the chosen set is still reported by
        // openedSet.
        whenModal<LoginDialog>([&](LoginDialog* login) {
            loginShown = true;
            login->reject();
        });
        QTest::keyClick(window.table(), Qt::Key_Return);
        QVERIFY(loginShown);
        QCOMPARE(QString::fromStdString(window.openedSet()->entry.code), QStringLiteral("X001"));
    }

    void theSetLastOpenedIsChosen() {
        AccountSets sets(app_->ui.home);
        sets.create({"A", 2026, 1});
        sets.create({"B", 2026, 1});
        // Opening X002 makes it the last set opened, so a new window starts on its row, index 1,
        // instead of row 0.
        sets.open("X002");
        AccountSetWindow window(app_->ui);
        QCOMPARE(window.table()->currentRow(), 1);
    }

    void theOpenSetCannotBeDeletedFromTheMainWindow() {
        // createAndLogin opens A as X001, and that set and session are handed to the main window;
        // B is only added to the list of sets.
        auto opened = createAndLogin(app_->ui, "A", 2026, 1, std::chrono::year{2026} / 1 / 8);
        QVERIFY(opened);
        AccountSets(app_->ui.home).create({"B", 2026, 1});
        MainWindow main(app_->ui);
        main.adoptSession(std::move(opened->set), std::move(opened->session));
        whenModal<AccountSetWindow>([this](AccountSetWindow* window) {
            window->table()->selectRow(0);  // X001, the open set
            window->deleteSelected();
            QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgSetInUse)});
            window->reject();
        });
        // Rejecting the window makes chooseAccountSet return false. The file of X001 and both list
        // entries must survive the refused delete.
        QVERIFY(!main.chooseAccountSet());
        QVERIFY(std::filesystem::exists(app_->ui.home.accountSetFile("X001")));
        QCOMPARE(AccountSets(app_->ui.home).list().size(), std::size_t{2});
        // The set is still open and usable.
        QCOMPARE(main.openSet()->db.queryInt("SELECT count(*) FROM ztxx"), std::int64_t{1});
        main.stopTimers();
    }

    void aDamagedEntryIsReportedAndTheOthersStayListed() {
        AccountSets sets(app_->ui.home);
        sets.create({"A", 2026, 1});
        sets.create({"B", 2026, 1});
        // Config.ini is overwritten with two sections: zt1, whose Code climbs out of the folder
        // with "../../x", and a valid zt2. Only X002 may be listed, and exactly one message box
        // must name [zt1].
        std::ofstream(app_->ui.home.configFile(), std::ios::binary | std::ios::trunc)
            << "[zt]\nCount=2\n[zt1]\nCode=../../x\nname=A\n[zt2]\nCode=X002\nname=B\n";
        AccountSetWindow window(app_->ui);
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("X002")});
        QCOMPARE(app_->boxes.shown.size(), std::size_t{1});
        QVERIFY(app_->boxes.lastText().contains(QStringLiteral("[zt1]的Code帐套代码无效")));
    }

  private:
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
};

QTEST_MAIN(AccountSetWindowTest)
#include "account_set_window_test.moc"
