// "帐套基本信息" offscreen, opened through the menu: the shown values, who
// may switch which option, and the code-length panel with its messages.
// With CHENGLAN_SCREENSHOTS=<folder> the window with its open panel is saved
// there as set-info-window.png.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/shell/operators.h"
#include "ui/setup/set_info_window.h"
#include "ui/setup/settings_windows.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Each test gets a fresh folder, a ScriptedUi over it and set 甲公司 logged in on 2026-01-15 from
// init. cleanup resets the main window and then the login before removing the folder, so both are
// gone before their files are deleted.
class SetInfoWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("setinfo");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        QVERIFY(in_);
    }
    // main_ is reset before in_, the reverse of the order in which adopt fills them.
    void cleanup() {
        main_.reset();
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The window is modal, so its checks sit in the whenModal callback, which is set up before
    // runCommand opens the window. The flags checked after runCommand show that the callback
    // actually ran.
    void aLevelGrowsFromThePanelAndTheSessionFollows() {
        adopt();
        QVERIFY(main_->action(QStringLiteral("帐套信息"))->isEnabled());
        bool shown = false;
        whenModal<SetInfoWindow>([&](SetInfoWindow* w) {
            shown = true;
            QCOMPARE(w->value(0)->text(),
                     QString::fromStdString(main_->session()->setCode) + QStringLiteral("-甲公司"));
            // The segment lengths per level, joined by dashes: the second level starts at 3
            // digits.
            QCOMPARE(w->value(1)->text(), QStringLiteral("4-3-2-2-2-2"));
            QCOMPARE(w->value(2)->text(), QStringLiteral("2026年1月"));
            QVERIFY(w->option(0)->isEnabled() && w->option(1)->isEnabled());
            QVERIFY(!w->panel()->isVisible());
            w->changeButton()->click();
            QVERIFY(w->panel()->isVisible());
            QCOMPARE(w->changeButton()->text(), QStringLiteral("修改完毕"));

            // Index 1 is the second level, the one whose length is 3.
            w->levelList()->setCurrentIndex(1);
            // The current length changes nothing and asks nothing.
            w->okButton()->click();
            QVERIFY(app_->boxes.shown.empty());

            // Typing 4 over the selected 3 makes the level one digit longer. The only method
            // offered is then a fill: FillFront is shown and checked, CutFront is hidden, and the
            // fill character defaults to "0".
            w->lengthField()->setFocus();
            w->lengthField()->selectAll();
            QTest::keyClicks(w->lengthField(), QStringLiteral("4"));
            QVERIFY(w->method(RelengthMethod::FillFront)->isVisible());
            QVERIFY(w->method(RelengthMethod::FillFront)->isChecked());
            QVERIFY(!w->method(RelengthMethod::CutFront)->isVisible());
            QCOMPARE(w->fillField()->text(), QStringLiteral("0"));

            // A fill of the wrong length: the plain message, nothing asked.
            w->fillField()->setText(QStringLiteral("00"));
            // A fill of "00" is 2 characters, where 4 − 3 = 1 is needed. The message asks for 1,
            // and the box count stays at one, so no question was asked.
            w->okButton()->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("补充的字符长度位数有误。请补齐1位"));
            QCOMPARE(app_->boxes.shown.size(), std::size_t{1});

            w->fillField()->setText(QStringLiteral("0"));
            // One scripted yes for the confirmation. shown.at(1) is that question, because the
            // fill error above took index 0.
            app_->boxes.answers = {true};
            w->okButton()->click();
            QCOMPARE(app_->boxes.shown.at(1).text,
                     QStringLiteral(
                         "确定修改2级科目编码长度?\r原长度:3\r新长数:4\r操作之前请先做好备份!"));
            QVERIFY(app_->boxes.lastText().startsWith(QStringLiteral("科目编码长度修改完毕")));
            // After the change the header reads 4-4-2-2-2-2, the panel closes and the button is
            // back to 修改 and enabled.
            QCOMPARE(w->value(1)->text(), QStringLiteral("4-4-2-2-2-2"));
            QVERIFY(!w->panel()->isVisible());
            QCOMPARE(w->changeButton()->text(), QStringLiteral("修改"));
            QVERIFY(w->changeButton()->isEnabled());
            w->reject();
        });
        main_->runCommand(QStringLiteral("帐套信息"));
        QVERIFY(shown);
        // The session's segment 1 and the data follow the change: one item must have the
        // eight-digit code 10020001, that is 4 digits for the first level plus the new 4 for the
        // second.
        QCOMPARE(main_->session()->info.segments[1], 4);
        QCOMPARE(main_->openSet()->db.queryInt(
                     "SELECT count(*) FROM iteminfo WHERE itembm = '10020001'"),
                 std::optional<std::int64_t>(1));
    }

    void anotherOperatorSwitchesOnlyThePostingOption() {
        Database& db = in_->set.db;
        // A new operator 张三 with an empty password, saved as 管理员 with every question answered yes.
        OperatorDraft clerk = *newOperatorDraft(db).draft;
        clerk.name = "张三";
        clerk.password = "";
        QVERIFY(saveOperator(
                    db, clerk, [](const Question&) { return true; }, "管理员")
                    .ok);
        // Logging in as 张三 replaces the session in in_, so adopt hands the main window the clerk's
        // session.
        LoginResult r = login(db, app_->ui.home, in_->set.entry.code, "甲公司", in_->set.info,
                              {clerk.id, "", std::chrono::year{2026} / 1 / 15});
        QVERIFY(r.session);
        in_->session = *r.session;
        adopt();
        // The starting value is recorded so the test holds whichever default the set has; one
        // click must flip it.
        const bool before = main_->session()->info.postUnreviewedAllowed;
        whenModal<SetInfoWindow>([&](SetInfoWindow* w) {
            // For this operator only option 2 can be switched; options 0 and 1 are disabled.
            QVERIFY(!w->option(0)->isEnabled());
            QVERIFY(!w->option(1)->isEnabled());
            QVERIFY(w->option(2)->isEnabled());
            w->option(2)->click();
            w->reject();
        });
        main_->runCommand(QStringLiteral("帐套信息"));
        // The flip reaches both the live session and the stored account-set info.
        QCOMPARE(main_->session()->info.postUnreviewedAllowed, !before);
        QCOMPARE(readAccountSetInfo(main_->openSet()->db).postUnreviewedAllowed, !before);
    }

    // The window is built directly and shown non-modally, so the code runs on without a whenModal
    // callback.
    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        adopt();
        SetInfoWindow w(app_->ui, main_->openSet()->db, *main_->session(), {});
        w.show();
        w.changeButton()->click();
        w.levelList()->setCurrentIndex(1);
        w.lengthField()->setText(QStringLiteral("4"));
        // setText does not emit textEdited, so the signal is sent by hand to make the window show
        // the method choices, as typing would.
        w.lengthField()->textEdited(QStringLiteral("4"));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QString::fromUtf8(folder) + QStringLiteral("/set-info-window.png")));
    }

  private:
    // This needs in_ from init and moves the set and session out of it, so each test here calls it
    // once. The settings windows are installed before the session is adopted.
    void adopt() {
        main_.emplace(app_->ui);
        installSettingsWindows(*main_);
        main_->adoptSession(std::move(in_->set), std::move(in_->session));
        main_->stopTimers();
    }

    // These are optionals so init can build them per test and cleanup can tear them down in a
    // chosen order. main_ is declared last, so it is also destroyed first.
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
    std::optional<MainWindow> main_;
};

QTEST_MAIN(SetInfoWindowTest)
#include "set_info_test.moc"
