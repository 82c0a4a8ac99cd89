/*
 * Builds the operator login dialog for an opened account set. It lists the operators, narrowed by
 * mode, and proposes a business date from Config.ini and the set's current period. On confirm it
 * either checks only the administrator's password or runs the full login that yields a session.
 * The entries_ vector and the list widget rows share indexes, so confirm maps the current row
 * straight back to an operator id. Red hint labels warn when the first listed operator is the
 * administrator without a password, except when only the period changes.
 */
#include "ui/shell/login_dialog.h"
#include "ui/ledgerdb/date_field.h"

#include "ui/ledgerdb/widget_helpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"

namespace chenglan::ui {

namespace {}  // namespace

LoginDialog::LoginDialog(UiContext& ui, OpenedAccountSet& set, Mode mode, const Session* current,
                         QWidget* parent)
    : QDialog(parent), ui_(ui), set_(set), mode_(mode) {
    setWindowTitle(QStringLiteral("选择操作员"));
    operators_ = new QListWidget(this);
    password_ = new QLineEdit(this);
    password_->setMaxLength(6);
    password_->setEchoMode(QLineEdit::Password);
    date_ = new DateField(this);
    hint1_ = new QLabel(QString::fromUtf8(kHintEmptyPassword1), this);
    hint2_ = new QLabel(QString::fromUtf8(kHintEmptyPassword2), this);
    for (QLabel* l : {hint1_, hint2_}) l->setStyleSheet(QStringLiteral("color: red"));
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("输入密码："), password_);
    form->addRow(QStringLiteral("业务时间："), date_);
    auto* buttons = okCancelRow(ok_, cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("操作员："), this));
    layout->addWidget(operators_);
    layout->addLayout(form);
    layout->addWidget(hint1_);
    layout->addWidget(hint2_);
    layout->addLayout(buttons);

    entries_ = listOperators(set_.db);
    // Administrator mode keeps only id 1, so the list has one row or none; PeriodChange keeps only
    // the current operator, and without a current session the list stays whole.
    if (mode_ == Mode::Administrator)
        std::erase_if(entries_, [](const OperatorEntry& e) { return e.id != 1; });
    if (mode_ == Mode::PeriodChange && current)
        std::erase_if(entries_,
                      [&](const OperatorEntry& e) { return e.id != current->operatorId; });
    for (const auto& e : entries_) operators_->addItem(QString::fromStdString(e.name));
    // Row 0 is selected so confirm has a row to read without a click; confirm ignores a current
    // row that is out of range.
    operators_->setCurrentRow(0);
    if (mode_ == Mode::PeriodChange) {
        // The operator already proved the password at login.
        password_->setEnabled(false);
        operators_->setEnabled(false);
    }

    const Settings settings = readSettings(IniFile::load(ui_.home.configFile()));
    // A period change proposes a date from the session's period, which may differ from the set's
    // stored one; otherwise the set's own info is used.
    const AccountSetInfo& info = current ? current->info : set_.info;
    date_->setDate(toQDate(
        proposedLoginDate(settings.loginTime, info.currentYear, info.currentMonth, localToday())));

    updateHints();
    connect(ok_, &QPushButton::clicked, this, &LoginDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(operators_, &QListWidget::itemDoubleClicked, this, [this] { password_->setFocus(); });
    password_->setFocus();
}

bool LoginDialog::passwordHintsShown() const {
    return !hint1_->isHidden() && !hint2_->isHidden();
}

QString LoginDialog::typedPassword() const {
    return password_->text();
}

// Looks only at the first listed entry, the one selected at open; it runs once, since entries_
// does not change after the constructor.
void LoginDialog::updateHints() {
    // The administrator without a password is a risk worth pointing out.
    const bool adminOpen = !entries_.empty() && entries_.front().id == 1 &&
                           !entries_.front().hasPassword && mode_ != Mode::PeriodChange;
    hint1_->setVisible(adminOpen);
    hint2_->setVisible(adminOpen);
}

void LoginDialog::retypePassword() {
    // Selected, so that the next key replaces the wrong password.
    password_->setFocus();
    password_->selectAll();
}

void LoginDialog::confirm() {
    const int row = operators_->currentRow();
    // Guards against an empty list, where there is no current row.
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    LoginRequest req;
    req.operatorId = entries_[row].id;
    req.password = password_->text().toStdString();
    req.date = fromQDate(date_->date());
    // In PeriodChange the password field is disabled and stays empty, so login is told the
    // password is already proved.
    req.passwordProved = mode_ == Mode::PeriodChange;
    if (mode_ == Mode::Administrator) {
        // Deleting an account set only needs the administrator's password.
        if (!checkOperatorPassword(set_.db, req.operatorId, req.password)) {
            ui_.boxes.info(this, QString::fromUtf8(kMsgWrongPassword));
            retypePassword();
            return;
        }
        accept();
        return;
    }
    // A normal login gets an outcome and, on success, the session that is moved into session_
    // below.
    LoginResult r = login(set_.db, ui_.home, set_.entry.code, set_.entry.name, set_.info, req);
    if (!r.outcome.ok) {
        ui_.boxes.info(this, QString::fromStdString(r.outcome.message));
        // Only the wrong-password message reselects the password; other failures leave the fields
        // as they are.
        if (r.outcome.message == kMsgWrongPassword) retypePassword();
        return;
    }
    ok_->setEnabled(false);  // pressed once is enough
    session_ = std::move(r.session);
    accept();
}

}  // namespace chenglan::ui
