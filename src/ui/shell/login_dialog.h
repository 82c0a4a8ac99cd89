#pragma once
// "选择操作员": the operator login of an opened account set.

#include <QDialog>
#include <optional>

#include "core/shell/account_set_info.h"
#include "core/shell/account_sets.h"
#include "core/shell/login.h"
#include "ui/ledgerdb/date_field.h"
#include "ui/shell/ui_context.h"

class QListWidget;
class QLineEdit;
class QLabel;
class QPushButton;

namespace chenglan::ui {

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Mode {
        Login,          // any operator
        Administrator,  // only the operator with id 1 (deleting an account set)
        PeriodChange,   // the current operator picks another date; no password asked again
    };
    LoginDialog(UiContext& ui, OpenedAccountSet& set, Mode mode, const Session* current = nullptr,
                QWidget* parent = nullptr);

    // The session of the successful login.
    const std::optional<Session>& session() const { return session_; }
    // The password typed (for the administrator check of a deletion).
    QString typedPassword() const;

    QListWidget* operatorList() const { return operators_; }
    QLineEdit* passwordEdit() const { return password_; }
    DateField* dateEdit() const { return date_; }
    QPushButton* okButton() const { return ok_; }
    // "初始密码为空" / "请尽快重新设置密码" are shown.
    bool passwordHintsShown() const;

  private:
    void confirm();
    void retypePassword();
    void updateHints();

    UiContext& ui_;
    OpenedAccountSet& set_;
    Mode mode_;
    std::vector<OperatorEntry> entries_;
    std::optional<Session> session_;
    QListWidget* operators_;
    QLineEdit* password_;
    DateField* date_;
    QLabel* hint1_;
    QLabel* hint2_;
    QPushButton* ok_;
};

}  // namespace chenglan::ui
