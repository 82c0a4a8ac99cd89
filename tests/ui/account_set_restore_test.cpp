// The account-set window offers a restore when a set does not open: asked,
// then the backup file and its administrator's password, then the core.

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "core/shell/backup.h"
#include "core/shell/set_restore.h"
#include "ui/shell/account_set_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Before each test, set X001 is created with a marker row, backed up to bak/X001.bak and closed.
// Then the start of its database file is overwritten so it no longer opens.
class AccountSetRestoreTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("set-restore");
        app_.emplace(folder_);
        auto set = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set);
        set->db.exec("INSERT INTO yhmc(yhmc) VALUES ('saved')");
        BackupScope scope{app_->ui.home, "X001", AccountSets(app_->ui.home).key(), "管理员", {}};
        backup_ = folder_ / "bak" / "X001.bak";
        prepareBackupFolder(app_->ui.home);
        QVERIFY(backupAccountSet(set->db, scope, backup_).ok);
        // Closes the set before its file is overwritten.
        set.reset();
        // Opening for both input and output does not truncate, so only the first 4096 bytes are
        // replaced.
        std::fstream f(folder_ / "data/X001.db", std::ios::in | std::ios::out | std::ios::binary);
        f << std::string(4096, '\x11');  // the set no longer opens
    }
    void cleanup() { std::filesystem::remove_all(folder_); }

    // The file chooser returns the backup and records the folder it was offered; the password
    // prompt returns an empty text. The four messages come in order: connection failed, the offer,
    // the core's question and done. The broken file is kept as X001.damaged, and the reopened set
    // holds the marker row.
    void aSetThatDoesNotOpenIsRestoredFromTheChosenBackup() {
        AccountSetWindow window(app_->ui);
        QString askedFolder;
        window.restoreChoices = {[&](QWidget*, const QString& folder) {
                                     askedFolder = folder;
                                     return QString::fromStdString(backup_.string());
                                 },
                                 [](QWidget*) { return std::optional<QString>(QString()); }};
        window.show();
        window.table()->selectRow(0);
        app_->boxes.answers = {true, true};  // offer, then the core's confirmation
        window.openSelected();

        // Restoring does not open a session.
        QVERIFY(!window.session());
        const QStringList texts = app_->boxes.texts();
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0], QString::fromUtf8(kMsgConnectFailed));
        QVERIFY(texts[1].contains(QStringLiteral("是否用备份文件恢复")));
        QCOMPARE(texts[2], QString::fromStdString(setRestoreQuestion("X001")));
        QVERIFY2(texts[3].startsWith(QString::fromUtf8(kMsgRestoreDone)), qPrintable(texts[3]));
        QCOMPARE(askedFolder, QString::fromStdString((folder_ / "bak").string()));
        QVERIFY(std::filesystem::exists(folder_ / "data/X001.damaged"));

        OpenResult r = AccountSets(app_->ui.home).open("X001");
        QVERIFY(r.outcome.ok);
        QCOMPARE(r.set->db.queryInt("SELECT count(*) FROM yhmc WHERE yhmc = 'saved'"),
                 std::optional<std::int64_t>(1));
    }

    // Declining the offer never asks for a file. Accepting and then cancelling the chooser moves
    // nothing, and the set still fails to open.
    void declinedOrCancelledChangesNothing() {
        AccountSetWindow window(app_->ui);
        int chosen = 0;
        window.restoreChoices = {[&](QWidget*, const QString&) {
                                     ++chosen;
                                     return QString();  // cancelled
                                 },
                                 [](QWidget*) { return std::optional<QString>(QString()); }};
        window.show();
        window.table()->selectRow(0);
        app_->boxes.answers = {false};
        window.openSelected();
        QCOMPARE(chosen, 0);
        app_->boxes.answers = {true};
        window.openSelected();
        QCOMPARE(chosen, 1);
        QVERIFY(!std::filesystem::exists(folder_ / "data/X001.damaged"));
        QVERIFY(!AccountSets(app_->ui.home).open("X001").outcome.ok);
    }

  private:
    std::filesystem::path folder_, backup_;
    std::optional<ScriptedUi> app_;
};

QTEST_MAIN(AccountSetRestoreTest)
#include "account_set_restore_test.moc"
