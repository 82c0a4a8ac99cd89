#pragma once
// The windows of backup, restore and compaction, and the backups made when
// the program is closed. The work is done by the core (core/shell/backup.h);
// these functions put the questions, the file dialogs and the messages.

#include <QDialog>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/shell/account_set_info.h"
#include "core/shell/auto_backup.h"
#include "core/shell/backup.h"
#include "core/shell/settings.h"
#include "ui/shell/ui_context.h"

class QLineEdit;
class QPushButton;

namespace chenglan::ui {

// The file dialogs of these commands, replaceable in tests. A chooser gets the
// caption, the start (a folder or a proposed file) and the filter, and returns
// the chosen path or an empty string when cancelled.
struct BackupFileDialogs {
    using Chooser = std::function<QString(QWidget* parent, const QString& caption,
                                          const QString& start, const QString& filter)>;
    Chooser saveFile;
    Chooser openFile;

    static BackupFileDialogs qt();  // QFileDialog
};

// The open account set the commands work on. The connection is closed and
// reopened by restore and compaction.
struct BackupUiTarget {
    Database& db;
    std::string code;
    std::string operatorName;
};

// "正在处理，请稍候 ……": a small tool window on top, centred on its parent,
// painted before the work starts and closed when the object goes.
class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressWindow(QWidget* parent);
};

// "退出备份提示": asks where to back up before the program ends.
class ExitBackupDialog : public QDialog {
    Q_OBJECT
  public:
    ExitBackupDialog(QWidget* parent, UiContext& ui, const BackupUiTarget& target,
                     const Settings& settings, BackupFileDialogs::Chooser saveFile);

    // After the dialog closed: true when the program may end.
    bool mayEnd() const { return mayEnd_; }

    QLineEdit* pathField() const { return path_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* directButton() const { return direct_; }

  private:
    void browse();
    void backupAndEnd();

    UiContext& ui_;
    BackupUiTarget target_;
    std::filesystem::path folder_;
    BackupFileDialogs::Chooser saveFile_;
    bool mayEnd_ = false;
    QLineEdit* path_;
    QPushButton* browse_;
    QPushButton* backup_;
    QPushButton* cancel_;
    QPushButton* direct_;
};

// "数据备份".
void runBackupCommand(QWidget* parent, UiContext& ui, const BackupUiTarget& target,
                      const BackupFileDialogs& dialogs);
// "数据恢复": the restored account set's information when the restore was made;
// the caller puts its periods and code lengths into the session.
std::optional<AccountSetInfo> runRestoreCommand(QWidget* parent, UiContext& ui,
                                                const BackupUiTarget& target,
                                                const BackupFileDialogs& dialogs);
// "数据库瘦身".
void runCompactCommand(QWidget* parent, UiContext& ui, const BackupUiTarget& target);

// The backups made when the main window closes with an account set open: the
// automatic backup when AutoBak is on, then the exit backup by BakSet. False
// keeps the program open ("取消退出(ESC)").
bool runCloseBackups(QWidget* parent, UiContext& ui, const BackupUiTarget& target,
                     const BackupFileDialogs& dialogs, std::chrono::local_seconds now = localNow());

}  // namespace chenglan::ui
