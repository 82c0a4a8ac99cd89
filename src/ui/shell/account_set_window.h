#pragma once
// "选择帐套": the list of account sets; opening one runs the operator login.

#include <QDialog>
#include <functional>
#include <optional>

#include "core/shell/account_sets.h"
#include "ui/shell/ui_context.h"

class QTableWidget;
class QPushButton;

namespace chenglan::ui {

class AccountSetWindow : public QDialog {
    Q_OBJECT
public:
    // `openCode` names the set the program works in (from "更换帐套"), which
    // cannot be deleted here.
    AccountSetWindow(UiContext& ui, QWidget* parent = nullptr, const QString& openCode = {});

    // After a successful login: the open set and the session.
    std::optional<OpenedAccountSet>& openedSet() { return opened_; }
    std::optional<Session>& session() { return session_; }
    // True when the chosen set's information is unusable: the program must end.
    bool fatal() const { return fatal_; }

    QTableWidget* table() const { return table_; }
    void reload();
    void openSelected();   // "确定"
    void createSet();      // "新建"
    void deleteSelected(); // "删除"

    // Offered when a set does not open: a backup in its place, without login.
    struct RestoreChoices {
        std::function<QString(QWidget*, const QString& folder)> backupFile;  // empty: cancelled
        std::function<std::optional<QString>(QWidget*)> adminPassword;  // of the backup
    };
    static RestoreChoices qtRestoreChoices();
    RestoreChoices restoreChoices = qtRestoreChoices();  // tests replace the dialogs
    void offerRestore(const QString& code);

private:
    QString selectedCode() const;

    UiContext& ui_;
    QString openCode_;
    QTableWidget* table_;
    std::optional<OpenedAccountSet> opened_;
    std::optional<Session> session_;
    bool fatal_ = false;
};

}  // namespace chenglan::ui
