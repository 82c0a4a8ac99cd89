/*
 * Declares the dialog in which the logged-in operator changes his own password; the three edits
 * are reachable through accessors, and confirm does all the work.
 */
#pragma once
// "密码修改": the logged-in operator changes his own password.

#include <QDialog>

#include "core/shell/account_set_info.h"
#include "ui/shell/ui_context.h"

class QLineEdit;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class PasswordDialog : public QDialog {
    Q_OBJECT
  public:
    PasswordDialog(UiContext& ui, Database& db, const Session& session, QWidget* parent = nullptr);

    QLineEdit* oldEdit() const { return old_; }
    QLineEdit* newEdit() const { return new_; }
    QLineEdit* confirmEdit() const { return confirm_; }

  private:
    void confirm();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    // Created by the constructor's loop and owned by the dialog as their parent.
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* confirm_;
};

}  // namespace chenglan::ui
