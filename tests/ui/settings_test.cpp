// "系统工具" offscreen, opened through the menu: the pages and their checks,
// the reminder fields, the import from another set and the suggestion file.
// With CHENGLAN_SCREENSHOTS=<folder> the window is saved there as
// settings-window.png.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/shell/ini_file.h"
#include "ui/setup/settings_window.h"
#include "ui/setup/settings_windows.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// This uses the same fixture as the set-info tests: a fresh folder and set 甲公司 logged in on
// 2026-01-15, with cleanup removing the window, then the login, then the folder.
class SettingsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("settings");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        QVERIFY(in_);
    }
    void cleanup() {
        main_.reset();
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Opened through the menu, the window starts on 其它设置, the first of six pages checked here.
    // Countxsw starts at 2.
    void theOtherPageComesFirstAndStoresThePriceDecimals() {
        adopt();
        QVERIFY(main_->action(QStringLiteral("系统设置"))->isEnabled());
        bool shown = false;
        whenModal<SettingsWindow>([&](SettingsWindow* w) {
            shown = true;
            QCOMPARE(w->pages()->tabText(w->pages()->currentIndex()), QStringLiteral("其它设置"));
            QCOMPARE(w->pages()->count(), 6);
            auto* decimals = qobject_cast<QLineEdit*>(w->field(QStringLiteral("Countxsw")));
            QCOMPARE(decimals->text(), QStringLiteral("2"));
            decimals->setFocus();
            decimals->selectAll();
            // Only the digit survives typing "x3" over the selection, leaving "3".
            QTest::keyClicks(decimals, QStringLiteral("x3"));  // digits only
            QCOMPARE(decimals->text(), QStringLiteral("3"));
            button(w, QStringLiteral("确定"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("保存完毕!"));
            // The single box counted after runCommand shows that closing added no question.
            w->reject();  // nothing left unsaved: closes without a question
        });
        main_->runCommand(QStringLiteral("系统设置"));
        QVERIFY(shown);
        // The config file stores the decimals as a pattern: 3 decimals is written as "0.000". A
        // new window on the same database reads it back as "3".
        QCOMPARE(QString::fromStdString(
                     IniFile::load(app_->ui.home.configFile()).get("Set", "Countxsw")),
                 QStringLiteral("0.000"));
        QCOMPARE(app_->boxes.shown.size(), std::size_t{1});

        SettingsWindow again(app_->ui, main_->openSet()->db, *main_->session());
        QCOMPARE(qobject_cast<QLineEdit*>(again.field(QStringLiteral("Countxsw")))->text(),
                 QStringLiteral("3"));
    }

    // The window must be shown, because a child of a hidden window never reports itself visible.
    // Page 4 holds the reminder fields.
    void theReminderTypeShowsOnlyTheFieldsItUses() {
        adopt();
        SettingsWindow w(app_->ui, main_->openSet()->db, *main_->session());
        w.show();
        w.pages()->setCurrentIndex(4);
        auto* type = qobject_cast<QComboBox*>(w.field(QStringLiteral("类型")));
        // Type 0 shows none of 日期, 时间 and 内容. Type 2 shows 时间 but still not 日期, and type 3 shows
        // 日期.
        QCOMPARE(type->currentIndex(), 0);
        QVERIFY(!w.field(QStringLiteral("日期"))->isVisible());
        QVERIFY(!w.field(QStringLiteral("时间"))->isVisible());
        QVERIFY(!w.field(QStringLiteral("内容"))->isVisible());
        type->setCurrentIndex(2);
        QVERIFY(!w.field(QStringLiteral("日期"))->isVisible());
        QVERIFY(w.field(QStringLiteral("时间"))->isVisible());
        type->setCurrentIndex(3);
        QVERIFY(w.field(QStringLiteral("日期"))->isVisible());
        // An edit left unsaved is asked about; No closes without writing.
        app_->boxes.choices = {Answer::No};
        w.reject();
        QVERIFY(!w.isVisible());
        // getInt falls back to 0, so reading 0 means the type 3 picked above was not written.
        QCOMPARE(IniFile::load(app_->ui.home.configFile()).getInt("提示设置", "类型", 0), 0);
    }

    void theEntryPageSaysItsSettingsAreActiveAndImportsFromTheOtherSet() {
        adopt();
        {
            SettingsWindow alone(app_->ui, main_->openSet()->db, *main_->session());
            QCOMPARE(alone.sourceList()->count(), 0);
            button(&alone, QStringLiteral("科目导入"))->click();
            QVERIFY(app_->boxes.shown.empty());  // nothing to import from
        }
        // A second set is created, and its item 1001 is renamed so that an import shows up by name
        // in the current set.
        auto other = createAndOpen(app_->ui.home, "乙公司", 2026, 1);
        QVERIFY(other);
        other->db.exec("UPDATE iteminfo SET itemmc = '现金' WHERE itembm = '1001'");
        SettingsWindow w(app_->ui, main_->openSet()->db, *main_->session());
        w.show();
        w.pages()->setCurrentIndex(1);
        // The source list names the other set as its code, a space and its name.
        QCOMPARE(w.sourceList()->currentText(),
                 QString::fromStdString(other->entry.code) + QStringLiteral(" 乙公司"));
        // Only the buttons of the entry page are searched for 保存.
        for (QPushButton* b : w.pages()->currentWidget()->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("保存")) b->click();
        // The saved message is shown on the entry page and cleared when another page is shown.
        QCOMPARE(w.entryMessage()->text(), QStringLiteral("保存完毕,设置已生效!"));
        w.pages()->setCurrentIndex(0);
        QVERIFY(w.entryMessage()->text().isEmpty());
        w.pages()->setCurrentIndex(1);

        // One yes for the import question: the box before last is captioned 提示, and the last one
        // reports success.
        app_->boxes.answers = {true};
        button(&w, QStringLiteral("科目导入"))->click();
        QCOMPARE(app_->boxes.shown.at(app_->boxes.shown.size() - 2).caption,
                 QStringLiteral("提示"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("科目导入成功!"));
        // After the import, the current set has exactly one item named 现金.
        QCOMPARE(
            main_->openSet()->db.queryInt("SELECT count(*) FROM iteminfo WHERE itemmc = '现金'"),
            std::optional<std::int64_t>(1));
        // A backup named after the set code with "-6.bak" is expected under data/Bak in the test
        // folder.
        QVERIFY(std::filesystem::exists(folder_ / "data" / "Bak" /
                                        (main_->session()->setCode + "-6.bak")));
    }

    // Page 3 takes a suggestion. Submitting saves it to a file, says so without 提交成功, and empties
    // the text box.
    void aSuggestionIsSavedAsAFile() {
        adopt();
        SettingsWindow w(app_->ui, main_->openSet()->db, *main_->session());
        w.pages()->setCurrentIndex(3);
        w.suggestion()->setPlainText(QStringLiteral("希望增加快捷键"));
        button(&w, QStringLiteral("提交"))->click();
        QVERIFY(app_->boxes.lastText().startsWith(QStringLiteral("建议已保存到文件:")));
        QVERIFY(!app_->boxes.lastText().contains(QStringLiteral("提交成功")));
        QVERIFY(w.suggestion()->toPlainText().isEmpty());
    }

    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        adopt();
        // The window is shown non-modally on its first page and grabbed once it is exposed.
        SettingsWindow w(app_->ui, main_->openSet()->db, *main_->session());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QString::fromUtf8(folder) + QStringLiteral("/settings-window.png")));
    }

  private:
    // This moves the set and session out of in_, so each test here calls it once, after init.
    void adopt() {
        main_.emplace(app_->ui);
        installSettingsWindows(*main_);
        main_->adoptSession(std::move(in_->set), std::move(in_->session));
        main_->stopTimers();
    }

    // The members are destroyed in reverse order, main_ first.
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
    std::optional<MainWindow> main_;
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_test.moc"
