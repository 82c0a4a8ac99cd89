/*
 * Lists the account sets from the home folder, opens the chosen one and runs the operator login,
 * creates a set through CreateSetDialog, and deletes one after an administrator login. Each action
 * builds a new AccountSets object on ui_.home, and reload refreshes the table afterwards. A
 * successful login fills opened_ and session_ and accepts the dialog. An unusable set's
 * information sets fatal_ and rejects, so callers must check fatal() as well as the result. A set
 * that fails to open in any other way leads to offerRestore.
 */
#include "ui/shell/account_set_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/shell/create_set_dialog.h"
#include "ui/shell/login_dialog.h"

namespace chenglan::ui {

AccountSetWindow::AccountSetWindow(UiContext& ui, QWidget* parent, const QString& openCode)
    : QDialog(parent), ui_(ui), openCode_(openCode) {
    setWindowTitle(QStringLiteral("选择帐套"));
    table_ = new QTableWidget(0, 3, this);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("帐套代码"), QStringLiteral("帐套名称"), QStringLiteral("帐套提示信息")});
    // The hidden third column keeps each entry's serverNote.
    table_->setColumnHidden(2, true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setColumnWidth(0, 90);
    table_->setColumnWidth(1, 260);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* create = new QPushButton(QStringLiteral("新建"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {ok, cancel, create, remove}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(ok, &QPushButton::clicked, this, &AccountSetWindow::openSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(create, &QPushButton::clicked, this, &AccountSetWindow::createSet);
    connect(remove, &QPushButton::clicked, this, &AccountSetWindow::deleteSelected);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &AccountSetWindow::openSelected);
    reload();
    table_->setFocus();
    // What Config.ini could not give is said once, the usable sets are listed.
    const auto problems = AccountSets(ui_.home).configProblems();
    if (!problems.empty()) {
        QStringList lines;
        for (const auto& p : problems) lines << QString::fromStdString(p);
        ui_.boxes.info(this, lines.join(QLatin1Char('\r')));
    }
}

void AccountSetWindow::reload() {
    AccountSets sets(ui_.home);
    const auto entries = sets.list();
    const std::string current = sets.currentCode();
    table_->setRowCount(0);
    table_->clearSelection();
    int selected = entries.empty() ? -1 : 0;  // a row is always chosen, so Enter opens it
    for (const auto& e : entries) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(e.code)));
        table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(e.name)));
        table_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(e.serverNote)));
        // The row of the current set overrides the first-row default. With an empty list nothing
        // is selected, so selectedCode returns an empty string and open and delete do nothing.
        if (e.code == current) selected = row;
    }
    if (selected >= 0) table_->selectRow(selected);
}

QString AccountSetWindow::selectedCode() const {
    const auto rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return table_->item(rows.first().row(), 0)->text();
}

void AccountSetWindow::openSelected() {
    const QString code = selectedCode();
    if (code.isEmpty()) return;
    // Cleared first, so a failed open never leaves an earlier set in opened_.
    opened_.reset();
    AccountSets sets(ui_.home, ui_.errorSink(this));
    OpenResult r = sets.open(code.toStdString());
    // Fatal information closes the window at once; there is no restore offer.
    if (r.fatal) {
        ui_.boxes.info(this, QString::fromStdString(r.outcome.message));
        fatal_ = true;
        reject();
        return;
    }
    if (!r.outcome.ok) {
        ui_.boxes.info(this, QString::fromStdString(r.outcome.message));
        offerRestore(code);
        return;
    }
    opened_ = std::move(r.set);
    // The set's name goes into the shared context before the login dialog is shown.
    ui_.accountSetName = QString::fromStdString(opened_->entry.name);
    LoginDialog login(ui_, *opened_, LoginDialog::Mode::Login, nullptr, this);
    // Accepted alone is not enough: the login must also have produced a session.
    if (login.exec() == QDialog::Accepted && login.session()) {
        session_ = login.session();
        accept();
    }
    // Otherwise the window stays open on the opened set and the user may choose again.
}

void AccountSetWindow::createSet() {
    CreateSetDialog dialog(ui_, this);
    dialog.exec();
    reload();
}

void AccountSetWindow::deleteSelected() {
    const QString code = selectedCode();
    if (code.isEmpty()) return;
    // openCode_ is empty when the window is not reached from "更换帐套", so this check blocks nothing
    // then.
    if (code == openCode_) {
        ui_.boxes.info(this, QString::fromUtf8(kMsgSetInUse));
        return;
    }
    if (!ui_.boxes.askDefNo(this, QString::fromUtf8(kMsgConfirmDelete))) return;
    AccountSets sets(ui_.home, ui_.errorSink(this));
    OpenResult r = sets.open(code.toStdString());
    // The set is opened only so the administrator login can check the password.
    if (!r.set) {
        ui_.boxes.info(this, QString::fromUtf8(kMsgConnectFailed));
        return;
    }
    QString password;
    {
        LoginDialog login(ui_, *r.set, LoginDialog::Mode::Administrator, nullptr, this);
        if (login.exec() != QDialog::Accepted) return;
        password = login.typedPassword();
    }
    // If this window had opened the same set earlier, it is dropped so no connection to the file
    // is left.
    if (opened_ && opened_->entry.code == code.toStdString()) opened_.reset();
    r.set.reset();  // the connection closes before the file goes
    // Every question from the core is answered yes, because the user already confirmed through
    // kMsgConfirmDelete.
    const Outcome removed = sets.remove(
        code.toStdString(), password.toStdString(), [](const Question&) { return true; },
        openCode_.toStdString());
    // A failure without a message shows nothing.
    if (!removed.ok && !removed.message.empty())
        ui_.boxes.info(this, QString::fromStdString(removed.message));
    reload();
}

}  // namespace chenglan::ui
