// The account-set window's restore of a set that does not open: asked after
// the failure, then the backup file and its administrator's password; the core
// checks the backup and keeps the damaged file.

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

#include "core/shell/backup.h"
#include "core/shell/error_log.h"
#include "core/shell/set_restore.h"
#include "ui/shell/account_set_window.h"

namespace chenglan::ui {

inline constexpr const char* kMsgOfferSetRestore =
    "这个帐套无法打开。\r是否用备份文件恢复这个帐套？(原帐套文件会保留下来)";

AccountSetWindow::RestoreChoices AccountSetWindow::qtRestoreChoices() {
    return {[](QWidget* parent, const QString& folder) {
                return QFileDialog::getOpenFileName(
                    parent, QStringLiteral("选择备份文件"), folder,
                    QStringLiteral("帐套备份文件(*.bak);;所有文件(*)"));
            },
            [](QWidget* parent) -> std::optional<QString> {
                bool ok = false;
                const QString password = QInputDialog::getText(
                    parent, QStringLiteral("系统管理员密码"),
                    QStringLiteral("备份中系统管理员的密码:"), QLineEdit::Password, {}, &ok);
                if (!ok) return std::nullopt;
                return password;
            }};
}

void AccountSetWindow::offerRestore(const QString& code) {
    if (!ui_.boxes.askDefNo(this, QString::fromUtf8(kMsgOfferSetRestore))) return;
    const QString file = restoreChoices.backupFile(
        this, QString::fromStdString(prepareBackupFolder(ui_.home).string()));
    if (file.isEmpty()) return;
    const auto password = restoreChoices.adminPassword(this);
    if (!password) return;
    // The refusal is shown in the box; the error log keeps the details.
    ErrorSink logOnly = [folder = ui_.home.folder()](const std::string& text) {
        ErrorLog(folder).append({}, text);
    };
    const Outcome outcome = restoreUnopenableAccountSet(
        AccountSets(ui_.home, logOnly), code.toStdString(), file.toStdString(),
        password->toStdString(), ui_.boxes.asker(this), logOnly);
    if (!outcome.message.empty()) ui_.boxes.info(this, QString::fromStdString(outcome.message));
    reload();
}

}  // namespace chenglan::ui
