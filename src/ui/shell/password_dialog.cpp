/*
 * The password dialog builds its three masked lines and gives them one action. confirm packs the
 * texts into a PasswordChange and passes it to changeOwnPassword for the session's operator. Any
 * message that comes back is shown, and the dialog closes only when the change went through. An
 * error thrown on the way goes to the context's reporter with a class-and-handler tag, and the
 * dialog stays open.
 */
#include "ui/shell/password_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/shell/operators.h"

namespace chenglan::ui {

PasswordDialog::PasswordDialog(UiContext& ui, Database& db, const Session& session, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("密码修改"));
    auto* form = new QFormLayout;
    // Each pair holds the address of a member pointer and its label, so the loop creates each edit
    // straight into old_, new_ or confirm_, all capped at kMaxPasswordChars.
    for (auto [edit, label] : {std::pair{&old_, "原密码："}, std::pair{&new_, "新密码："},
                               std::pair{&confirm_, "新密码确认："}}) {
        *edit = new QLineEdit(this);
        (*edit)->setMaxLength(static_cast<int>(kMaxPasswordChars));
        (*edit)->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(label), *edit);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PasswordDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    old_->setFocus();
}

void PasswordDialog::confirm() {
    const PasswordChange change{old_->text().toStdString(), new_->text().toStdString(),
                                confirm_->text().toStdString()};
    try {
        // All checking of the old password and of the new pair is done by changeOwnPassword; the
        // dialog only hands over the three texts with the session's operator id and name.
        const Outcome r =
            changeOwnPassword(db_, session_.operatorId, session_.operatorName, change);
        // The message is shown whether or not the change succeeded, so a refusal explains itself
        // and the dialog stays open for another try.
        if (!r.message.empty()) ui_.boxes.info(this, QString::fromStdString(r.message));
        if (r.ok) accept();
    } catch (const std::exception& e) {
        // When reportError is unset the caught error is dropped and the dialog simply stays open.
        if (ui_.reportError)
            ui_.reportError(
                this, QStringLiteral("PasswordDialog.confirm--") + QString::fromUtf8(e.what()));
    }
}

}  // namespace chenglan::ui
