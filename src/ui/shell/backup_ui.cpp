/*
 * Connects the backup, restore, compaction and close-time backup commands to the core functions
 * that do the work. Each command asks first, lets the user choose a file, and runs the core call
 * while a ProgressWindow is alive. That call sits in an inner block, so the progress window is
 * destroyed before showOutcome puts up the result. Every command gets its BackupScope from
 * scopeOf, whose error sink writes only to the error log. Exceptions from backup and restore go to
 * ui.reportError with a tag. At close time they are logged and the program is allowed to end.
 */
#include "ui/shell/backup_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/account_sets.h"
#include "core/shell/compaction.h"
#include "core/shell/exit_backup.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"

namespace chenglan::ui {
namespace {

// Backups never replace a file: an existing name is refused before copying.
constexpr const char* kMsgBackupFileExists = "备份不会覆盖已有的文件，请另选文件名：\n";

const QString kBackupFilter = QStringLiteral("帐套备份文件(*.bak);;所有文件(*)");
const QString kExitFilter = QStringLiteral("bak文件(*.bak)");

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
QString qs(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// The failures of these commands go to the error log only: the user has
// already been told by the command's own message.
ErrorSink logOnly(const UiContext& ui) {
    // The folder and set name are copied when the sink is made, so later changes to
    // ui.accountSetName do not reach it.
    return [folder = ui.home.folder(), name = ui.accountSetName.toStdString()](
               const std::string& text) { ErrorLog(folder).append(name, text); };
}

BackupScope scopeOf(const UiContext& ui, const BackupUiTarget& target) {
    // The key is read from a fresh AccountSets on the home folder each time a scope is built.
    return {ui.home, target.code, AccountSets(ui.home).key(), target.operatorName, logOnly(ui)};
}

void showOutcome(QWidget* parent, UiContext& ui, const Outcome& outcome) {
    if (outcome.message.empty()) return;
    // MessageKind::Plain uses the plain box; every other kind uses the info box.
    if (outcome.kind == MessageKind::Plain)
        ui.boxes.plain(parent, qs(outcome.message));
    else
        ui.boxes.info(parent, qs(outcome.message));
}

void reportCaught(QWidget* parent, UiContext& ui, const char* tag, const std::exception& e) {
    // When reportError is unset, the caught exception is dropped without any message.
    if (ui.reportError)
        ui.reportError(parent, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

}  // namespace

BackupFileDialogs BackupFileDialogs::qt() {
    return {
        [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
            // A backup never replaces a file, so the dialog must not offer to.
            return QFileDialog::getSaveFileName(parent, caption, start, filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
        },
        [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, caption, start, filter);
        }};
}

// The Qt::Tool and Qt::WindowStaysOnTopHint flags keep the window above its parent while the work
// runs.
ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(QStringLiteral("提示"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(new QLabel(QStringLiteral("正在处理，请稍候 ……"), this));
    adjustSize();
    // Without a parent the window keeps its default position.
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    // The copy blocks the event loop: paint now or the window stays blank.
    repaint();
    // Pending events are handled so the window appears, but user input is excluded so no click
    // starts another command meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ExitBackupDialog::ExitBackupDialog(QWidget* parent, UiContext& ui, const BackupUiTarget& target,
                                   const Settings& settings, BackupFileDialogs::Chooser saveFile)
    : QDialog(parent),
      ui_(ui),
      target_(target),
      folder_(exitBackupFolder(settings)),
      saveFile_(std::move(saveFile)) {
    setWindowTitle(QStringLiteral("退出备份提示"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("退出前备份当前帐套到:"), this));
    auto* pathRow = new QHBoxLayout;
    // The field starts with the proposed exit backup path for this set's code, and the user may
    // edit it or browse.
    path_ = new QLineEdit(qs(proposedExitBackupPath(settings, target.code)), this);
    path_->setMinimumWidth(360);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    // Only the backup button stays default, so Enter backs up rather than browsing, cancelling or
    // leaving directly.
    browse_->setAutoDefault(false);
    pathRow->addWidget(path_);
    pathRow->addWidget(browse_);
    layout->addLayout(pathRow);

    auto* buttons = new QHBoxLayout;
    backup_ = new QPushButton(QStringLiteral("备份退出(&B)"), this);
    cancel_ = new QPushButton(QStringLiteral("取消退出(ESC)"), this);
    direct_ = new QPushButton(QStringLiteral("直接退出"), this);
    backup_->setDefault(true);
    cancel_->setAutoDefault(false);
    direct_->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(backup_);
    buttons->addWidget(cancel_);
    buttons->addWidget(direct_);
    layout->addLayout(buttons);

    connect(browse_, &QPushButton::clicked, this, &ExitBackupDialog::browse);
    connect(backup_, &QPushButton::clicked, this, &ExitBackupDialog::backupAndEnd);
    // Esc rejects as well: the program stays open.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving directly sets mayEnd_ to true; cancelling and Esc leave it false.
    connect(direct_, &QPushButton::clicked, this, [this] {
        mayEnd_ = true;
        accept();
    });
}

void ExitBackupDialog::browse() {
    // With no chooser given, the browse button does nothing.
    if (!saveFile_) return;
    const QString chosen = saveFile_(this, windowTitle(), qs(folder_), kExitFilter);
    if (!chosen.isEmpty()) path_->setText(chosen);
}

void ExitBackupDialog::backupAndEnd() {
    ExitBackupAnswer answer = exitBackupFromDialog(
        target_.db, scopeOf(ui_, target_), path_->text().toStdString(), ui_.boxes.asker(this));
    // When the core wants the user to stay, the dialog remains open with the path unchanged and no
    // outcome is shown.
    if (answer.stayInDialog) return;
    showOutcome(this, ui_, answer.outcome);
    mayEnd_ = true;
    accept();
}

void runBackupCommand(QWidget* parent, UiContext& ui, const BackupUiTarget& target,
                      const BackupFileDialogs& dialogs) {
    try {
        if (!ui.boxes.ask(parent, QString::fromUtf8(kMsgConfirmBackup))) return;
        const auto proposed =
            prepareBackupFolder(ui.home) / proposedBackupName(target.code, localToday());
        QString chosen = qs(proposed);
        // Repeats until a path that does not exist is chosen or the dialog is cancelled. If the
        // user picks an existing file, the message names it and the save dialog reopens on that
        // same path.
        for (;;) {
            chosen = dialogs.saveFile(parent, QStringLiteral("数据备份"), chosen, kBackupFilter);
            if (chosen.isEmpty()) return;
            if (!std::filesystem::exists(std::filesystem::path(chosen.toStdString()))) break;
            ui.boxes.info(parent, QString::fromUtf8(kMsgBackupFileExists) + chosen);
        }
        Outcome outcome;
        {
            ProgressWindow progress(parent);
            outcome = backupAccountSet(target.db, scopeOf(ui, target), chosen.toStdString());
        }
        showOutcome(parent, ui, outcome);
    } catch (const std::exception& e) {
        reportCaught(parent, ui, "Tmainform.N62Click--", e);
    }
}

// Returns nullopt when the user declines, cancels or an exception is caught. Otherwise it returns
// result.info, which the core may itself leave empty.
std::optional<AccountSetInfo> runRestoreCommand(QWidget* parent, UiContext& ui,
                                                const BackupUiTarget& target,
                                                const BackupFileDialogs& dialogs) {
    try {
        if (!ui.boxes.ask(parent, QString::fromUtf8(kMsgConfirmRestore))) return std::nullopt;
        const QString chosen = dialogs.openFile(parent, QStringLiteral("数据恢复"),
                                                qs(prepareBackupFolder(ui.home)), kBackupFilter);
        if (chosen.isEmpty()) return std::nullopt;
        RestoreResult result;
        {
            ProgressWindow progress(parent);
            result = restoreAccountSet(target.db, scopeOf(ui, target), chosen.toStdString());
        }
        showOutcome(parent, ui, result.outcome);
        return result.info;
    } catch (const std::exception& e) {
        reportCaught(parent, ui, "Tmainform.N63Click--", e);
        return std::nullopt;
    }
}

// Unlike backup and restore, this command puts no question and opens no file dialog before
// compacting.
void runCompactCommand(QWidget* parent, UiContext& ui, const BackupUiTarget& target) {
    Outcome outcome;
    {
        ProgressWindow progress(parent);
        outcome = compactAccountSet(target.db, scopeOf(ui, target));
    }
    showOutcome(parent, ui, outcome);
}

bool runCloseBackups(QWidget* parent, UiContext& ui, const BackupUiTarget& target,
                     const BackupFileDialogs& dialogs, std::chrono::local_seconds now) {
    try {
        // Config.ini is read again at close time, so settings saved during the session take
        // effect.
        const Settings settings = readSettings(IniFile::load(ui.home.configFile()));
        const BackupScope scope = scopeOf(ui, target);
        // The automatic backup runs before any exit backup whatever the BakSet mode, and its
        // result is not shown.
        if (settings.autoBak) makeAutoBackup(target.db, scope, settings.autoBakSet, now);
        switch (exitBackupMode(settings)) {
            case ExitBackupMode::Never:
                return true;
            case ExitBackupMode::Always: {
                // In Always mode the backup goes straight to the proposed path, with no dialog,
                // and the program may end whatever the outcome.
                showOutcome(parent, ui,
                            writeExitBackup(target.db, scope,
                                            proposedExitBackupPath(settings, target.code)));
                return true;
            }
            case ExitBackupMode::Ask: {
                ExitBackupDialog dialog(parent, ui, target, settings, dialogs.saveFile);
                dialog.exec();
                // False only after "取消退出(ESC)" or Esc; the backup and direct buttons both set
                // mayEnd_.
                return dialog.mayEnd();
            }
        }
        // Reached only for a mode value that matches none of the cases above.
        return true;
    } catch (const std::exception& e) {
        // A failing backup must not keep the user from leaving.
        logOnly(ui)(std::string("Tmainform.FormClose--") + e.what());
        return true;
    }
}

}  // namespace chenglan::ui
