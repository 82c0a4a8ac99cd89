// The backup windows with scripted message boxes and file dialogs: backup and
// restore through the menu functions, compaction, the exit dialog's buttons and
// the close sequence.

#include <unistd.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "core/shell/account_sets.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "ui/shell/backup_ui.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;
using namespace std::chrono;

namespace {

// A file dialog that answers from a script and remembers what it was shown.
struct ScriptedChooser {
    // The path the scripted dialog returns. An empty value stands for a dialog that was cancelled.
    QString answer;
    // The start path and the filter the last call was given, kept so tests can check them.
    QString start, filter;
    int calls = 0;
    // The lambda captures `this`, so the chooser must outlive the returned function. The fixture
    // members `save_` and `open_` do.
    BackupFileDialogs::Chooser chooser() {
        return [this](QWidget*, const QString&, const QString& s, const QString& f) {
            ++calls;
            start = s;
            filter = f;
            return answer;
        };
    }
};

QString qs(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

}  // namespace

class BackupUiTest : public QObject {
    Q_OBJECT
  private slots:
    // Before each test, builds a fresh account set with code X001 and routes the save and open
    // dialogs to the scripted choosers.
    void init() {
        folder_ = freshFolder("backup");
        app_.emplace(folder_);
        set_ = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set_);
        target_.emplace(BackupUiTarget{set_->db, "X001", "管理员"});
        dialogs_ = {save_.chooser(), open_.chooser()};
    }
    void cleanup() {
        // `target_` is built from `set_->db`, so it is reset before the account set is closed.
        target_.reset();
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    void backupAndRestoreRoundTrip() {
        const auto file = folder_ / "bak/mine.bak";
        save_.answer = qs(file);
        // A single Yes for the confirmation question.
        app_->boxes.answers = {true};
        runBackupCommand(nullptr, app_->ui, *target_, dialogs_);
        QCOMPARE(save_.filter, QStringLiteral("帐套备份文件(*.bak);;所有文件(*)"));
        // The save dialog starts in the bak folder, on a name derived from the set's code and
        // today's date.
        QCOMPARE(save_.start, qs(folder_ / "bak" / proposedBackupName("X001", localToday())));
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("确认进行帐套备份吗？  "),
                                                   QStringLiteral("备份完成！   ")}));
        QVERIFY(std::filesystem::exists(file));

        // No at the question: no dialog, no file.
        app_->boxes.shown.clear();
        app_->boxes.answers = {false};
        save_.answer = qs(folder_ / "bak/other.bak");
        runBackupCommand(nullptr, app_->ui, *target_, dialogs_);
        // The count is still 1 from the first run. A No at the question comes before the dialog,
        // so no dialog is shown.
        QCOMPARE(save_.calls, 1);
        QVERIFY(!std::filesystem::exists(folder_ / "bak/other.bak"));

        // Changes kjyf to 9 so the restore can be seen: afterwards it reads 1 again, as it was
        // when backed up.
        set_->db.exec("UPDATE ztxx SET kjyf = 9");
        app_->boxes.shown.clear();
        app_->boxes.answers = {true};
        open_.answer = qs(file);
        std::optional<AccountSetInfo> info =
            runRestoreCommand(nullptr, app_->ui, *target_, dialogs_);
        QCOMPARE(open_.start, qs(folder_ / "bak"));
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("确认进行帐套恢复吗？  "),
                                                   QStringLiteral("恢复完成！   ")}));
        QVERIFY(info.has_value());
        QCOMPARE(info->currentMonth, 1);
        QCOMPARE(set_->db.queryInt("SELECT kjyf FROM ztxx").value_or(0), std::int64_t{1});
        // Restoring keeps the replaced data file beside the new one as X001.old.
        QVERIFY(std::filesystem::exists(folder_ / "data/X001.old"));

        // A file that is no account set is refused.
        std::ofstream(folder_ / "junk.bak") << "junk";
        app_->boxes.shown.clear();
        app_->boxes.answers = {true};
        open_.answer = qs(folder_ / "junk.bak");
        QVERIFY(!runRestoreCommand(nullptr, app_->ui, *target_, dialogs_).has_value());
        // The box says why, below the message.
        QCOMPARE(app_->boxes.lastText(),
                 QStringLiteral("恢复出错！   \r不是帐套文件，或不是用当前密钥加密的。"));
        // A refused restore leaves the open database as it was.
        QCOMPARE(set_->db.queryInt("SELECT kjyf FROM ztxx").value_or(0), std::int64_t{1});
    }

    void backupDoesNotOfferToReplaceAFile() {
        // The save dialog itself asks nothing about an existing file.
        whenModal<QFileDialog>([](QFileDialog* d) {
            QVERIFY(d->testOption(QFileDialog::DontConfirmOverwrite));
            d->reject();
        });
        // The real Qt dialogs are used here. Rejecting the dialog yields an empty path.
        QVERIFY(BackupFileDialogs::qt()
                    .saveFile(nullptr, QStringLiteral("数据备份"), qs(folder_), QString())
                    .isEmpty());

        // An existing file is refused before copying, naming it, and the
        // dialog opens again on it.
        const auto existing = folder_ / "bak/old.bak";
        std::filesystem::create_directories(existing.parent_path());
        std::ofstream(existing) << "older backup";
        // The first answer names the existing file and the second names a new one. `takeFirst`
        // consumes them in that order.
        QStringList answers{qs(existing), qs(folder_ / "bak/new.bak")};
        QStringList starts;
        dialogs_.saveFile = [&](QWidget*, const QString&, const QString& start, const QString&) {
            starts << start;
            return answers.takeFirst();
        };
        app_->boxes.answers = {true};
        runBackupCommand(nullptr, app_->ui, *target_, dialogs_);
        QCOMPARE(starts.size(), 2);
        QCOMPARE(starts[1], qs(existing));
        // Three boxes are shown: the confirmation, the refusal naming the existing file, and the
        // completion message.
        QCOMPARE(app_->boxes.texts().size(), 3);
        QVERIFY(app_->boxes.texts()[1].endsWith(qs(existing)));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("备份完成！   "));
        QVERIFY(std::filesystem::exists(folder_ / "bak/new.bak"));
        // The refused file keeps its earlier content.
        std::ifstream in(existing);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("older backup"));
    }

    void compaction() {
        // On success a single message box is shown, and the database still holds its one ztxx row.
        runCompactCommand(nullptr, app_->ui, *target_);
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("瘦身成功"));
        QVERIFY(set_->db.queryInt("SELECT count(*) FROM ztxx").value_or(0) == 1);
    }

    void exitDialogButtons() {
        Settings settings;
        settings.bakPath = (folder_ / "exit").string();
        const auto target = folder_ / "exit/X001.bak";
        {
            // The path field starts at bakPath joined with the set's code plus ".bak".
            ExitBackupDialog dialog(nullptr, app_->ui, *target_, settings, save_.chooser());
            QCOMPARE(dialog.windowTitle(), QStringLiteral("退出备份提示"));
            QCOMPARE(dialog.pathField()->text(), qs(target));
            dialog.show();
            // The direct button lets the program end without writing a backup.
            dialog.directButton()->click();
            QVERIFY(dialog.mayEnd());
            QVERIFY(!dialog.isVisible());
            QVERIFY(!std::filesystem::exists(target));
        }
        {
            ExitBackupDialog dialog(nullptr, app_->ui, *target_, settings, save_.chooser());
            dialog.show();
            dialog.cancelButton()->click();
            QVERIFY(!dialog.mayEnd());
            QVERIFY(!dialog.isVisible());
        }
        {
            ExitBackupDialog dialog(nullptr, app_->ui, *target_, settings, save_.chooser());
            dialog.show();
            // Escape behaves like Cancel: the dialog hides and the program may not end.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.mayEnd());
            QVERIFY(!dialog.isVisible());
        }
        {
            ExitBackupDialog dialog(nullptr, app_->ui, *target_, settings, save_.chooser());
            save_.answer = qs(folder_ / "exit/chosen.bak");
            // Browsing starts in bakPath with a bak-only filter, and the chosen path replaces the
            // field's text.
            dialog.browseButton()->click();
            QCOMPARE(save_.filter, QStringLiteral("bak文件(*.bak)"));
            QCOMPARE(save_.start, qs(folder_ / "exit"));
            QCOMPARE(dialog.pathField()->text(), save_.answer);
            dialog.show();
            // The target shares the program's disk: No stays in the dialog.
            app_->boxes.answers = {false};
            dialog.backupButton()->click();
            QCOMPARE(
                app_->boxes.lastText(),
                QStringLiteral("建议修改当前备份路径,不要与数据库是相同磁盘。\r\r是:继续保存 / "
                               "否:取消保存"));
            QVERIFY(dialog.isVisible());
            QVERIFY(!std::filesystem::exists(folder_ / "exit/chosen.bak"));
            // A Yes writes the copy and closes the dialog. The copy opens with the key of the
            // account sets, and it holds the same single ztxx row.
            app_->boxes.answers = {true};
            dialog.backupButton()->click();
            QVERIFY(dialog.mayEnd());
            QVERIFY(!dialog.isVisible());
            Database copy =
                Database::open(folder_ / "exit/chosen.bak", AccountSets(app_->ui.home).key());
            QCOMPARE(copy.queryInt("SELECT count(*) FROM ztxx").value_or(0), std::int64_t{1});
        }
    }

    void closeSequence() {
        // Writes the three close-time settings to the program's ini file before each run.
        auto configure = [this](int bakSet, bool autoBak) {
            IniFile ini = IniFile::load(app_->ui.home.configFile());
            ini.setInt("Set", "BakSet", bakSet);
            ini.set("Set", "BakPath", (folder_ / "exit").string());
            ini.setBool("Set", "AutoBak", autoBak);
            ini.save(app_->ui.home.configFile());
        };
        // 18:00 on a fixed day, so the dated backups below are reproducible.
        const local_seconds day1 = local_days{2026y / 3 / 1} + hours{18};

        // With BakSet 2 and AutoBak on, closing writes the first numbered backup under data/Bak
        // and no exit backup.
        configure(2, true);
        QVERIFY(runCloseBackups(nullptr, app_->ui, *target_, dialogs_, day1));
        QVERIFY(std::filesystem::exists(folder_ / "data/Bak/X001-1.bak"));
        QVERIFY(!std::filesystem::exists(folder_ / "exit/X001.bak"));

        // With BakSet 1 on the next day, only the exit backup is written and no second numbered
        // one.
        configure(1, false);
        QVERIFY(runCloseBackups(nullptr, app_->ui, *target_, dialogs_, day1 + days{1}));
        QVERIFY(std::filesystem::exists(folder_ / "exit/X001.bak"));
        QVERIFY(!std::filesystem::exists(folder_ / "data/Bak/X001-2.bak"));

        // With BakSet 0 the exit dialog is shown. Cancel stops the close, while the direct button
        // lets it finish.
        configure(0, false);
        whenModal<ExitBackupDialog>([](ExitBackupDialog* d) { d->cancelButton()->click(); });
        QVERIFY(!runCloseBackups(nullptr, app_->ui, *target_, dialogs_, day1));
        whenModal<ExitBackupDialog>([](ExitBackupDialog* d) { d->directButton()->click(); });
        QVERIFY(runCloseBackups(nullptr, app_->ui, *target_, dialogs_, day1));
    }

  private:
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<OpenedAccountSet> set_;
    std::optional<BackupUiTarget> target_;
    ScriptedChooser save_, open_;
    BackupFileDialogs dialogs_;
};

QTEST_MAIN(BackupUiTest)
#include "backup_ui_test.moc"
