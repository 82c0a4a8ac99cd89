/*
 * Provides the operator list with its add, modify, delete and clear-password buttons, and
 * RightsEditor, the dialog that edits one operator's name, password and rights flags. Each list
 * action asks the core for a draft or an outcome, shows any message, and reloads the list from the
 * database. Because records_ and the table rows stay in the same order, currentId can map a row to
 * an id. RightsEditor compares its edited draft with the draft it opened with, so closing with
 * changes asks whether to save. Exceptions are reported through ui_.reportError with a tag naming
 * the action.
 */
#include "ui/shell/operators_window.h"

#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ledgerdb/database.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

OperatorsWindow::OperatorsWindow(UiContext& ui, Database& db, const Session& session,
                                 QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("操作员及授权"));
    table_ = makeListTable(this, {QStringLiteral("操作员姓名")});

    auto* buttons = new QVBoxLayout;
    connect(addButton(this, buttons, "增加&A"), &QPushButton::clicked, this, &OperatorsWindow::add);
    connect(addButton(this, buttons, "修改&U"), &QPushButton::clicked, this,
            &OperatorsWindow::modify);
    connect(addButton(this, buttons, "删除&D"), &QPushButton::clicked, this,
            &OperatorsWindow::remove);
    connect(addButton(this, buttons, "取消密码&C"), &QPushButton::clicked, this,
            &OperatorsWindow::clearPassword);
    buttons->addStretch();
    // Esc closes a dialog anyway; the caption names the key.
    connect(addButton(this, buttons, "退出&Esc"), &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // A double-click on a name does what the 修改 button does.
    connect(table_, &QTableWidget::cellDoubleClicked, this, &OperatorsWindow::modify);
    try {
        // A failure here is reported, and the list is still loaded by refresh below.
        ensureAdministrator(db_);
    } catch (const std::exception& e) {
        report("Tczyxx.FormShow--", e);
    }
    refresh();
}

void OperatorsWindow::report(const char* tag, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

void OperatorsWindow::refresh() {
    // The selected row is remembered so that the selection stays near the same place after a
    // reload.
    const int row = table_->currentRow();
    try {
        records_ = listOperatorRecords(db_);
    } catch (const std::exception& e) {
        report("Tczyxx.FormShow--", e);
        // On a failed read both records_ and the table keep their old rows, since the assignment
        // never happened.
        return;
    }
    table_->setRowCount(static_cast<int>(records_.size()));
    for (int i = 0; i < table_->rowCount(); ++i)
        table_->setItem(i, 0, new QTableWidgetItem(qs(records_[i].name)));
    // Clamped to the new row count: after deleting the last of five operators, row 4 becomes row
    // 3, and a former row of -1 becomes 0.
    if (table_->rowCount() > 0) table_->selectRow(std::clamp(row, 0, table_->rowCount() - 1));
}

std::optional<int> OperatorsWindow::currentId() const {
    const int row = table_->currentRow();
    // Covers no selection (-1) and any row beyond records_.
    if (row < 0 || row >= static_cast<int>(records_.size())) return std::nullopt;
    return records_[row].id;
}

Asker OperatorsWindow::warningAsker() {
    // Wraps ui_.boxes.question with the fixed final argument true, for the questions asked when
    // deleting an operator or clearing a password.
    return [this](const Question& q) {
        return ui_.boxes.question(this, qs(q.text), qs(q.caption), q.defaultYes, true);
    };
}

void OperatorsWindow::edit(const OperatorDraft& draft) {
    RightsEditor editor(ui_, db_, session_, draft, this);
    // Reloads whether the editor saved or was cancelled, since a save made inside the close
    // question also changes the list.
    editor.exec();
    refresh();
}

void OperatorsWindow::add() {
    try {
        DraftResult d = newOperatorDraft(db_);
        // A refused draft shows its message and opens no editor.
        if (!d.outcome.ok) {
            ui_.boxes.info(this, qs(d.outcome.message));
            return;
        }
        edit(*d.draft);
    } catch (const std::exception& e) {
        report("Tczyxx.Button1Click--", e);
    }
}

void OperatorsWindow::modify() {
    const auto id = currentId();
    if (!id) return;
    try {
        DraftResult d = editOperatorDraft(db_, *id);
        if (!d.outcome.ok) {
            ui_.boxes.info(this, qs(d.outcome.message));
            return;
        }
        edit(*d.draft);
    } catch (const std::exception& e) {
        report("Tczyxx.Button2Click--", e);
    }
}

void OperatorsWindow::remove() {
    const auto id = currentId();
    if (!id) return;
    try {
        const Outcome r = deleteOperator(db_, *id, warningAsker());
        if (!r.message.empty()) ui_.boxes.info(this, qs(r.message));
    } catch (const std::exception& e) {
        report("Tczyxx.Button3Click--", e);
    }
    // Reloaded even after an exception, so the list follows whatever the database now holds.
    refresh();
}

void OperatorsWindow::clearPassword() {
    const auto id = currentId();
    if (!id) return;
    try {
        const Outcome r = clearOperatorPassword(db_, *id, warningAsker());
        if (!r.message.empty()) ui_.boxes.info(this, qs(r.message));
    } catch (const std::exception& e) {
        report("Tczyxx.Button4Click--", e);
    }
    refresh();
}

RightsEditor::RightsEditor(UiContext& ui, Database& db, const Session& session, OperatorDraft draft,
                           QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      db_(db),
      session_(session),
      original_(draft),
      draft_(std::move(draft)) {
    setWindowTitle(QStringLiteral("修改及授权"));
    name_ = new QLineEdit(qs(draft_.name), this);
    name_->setMaxLength(static_cast<int>(kMaxOperatorNameChars));
    password_ = new QLineEdit(this);
    password_->setMaxLength(static_cast<int>(kMaxPasswordChars));
    password_->setEchoMode(QLineEdit::Password);
    // A stored hash cannot be shown: stand-in characters mark that a password
    // exists, and an untouched field keeps it.
    if (draft_.hadPassword) password_->setText(QString(static_cast<int>(kMaxPasswordChars), '*'));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员姓名："), name_);
    form->addRow(QStringLiteral("密码："), password_);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kRightCount; ++i) {
        boxes_[i] =
            new QCheckBox(QString::fromUtf8(rightDefinitions()[i].caption.data(),
                                            static_cast<int>(rightDefinitions()[i].caption.size())),
                          this);
        boxes_[i]->setChecked(draft_.flags[i]);
        // Three check boxes per row: right 4 sits in row 1, column 1.
        grid->addWidget(boxes_[i], i / 3, i % 3);
    }
    auto* buttons = new QHBoxLayout;
    auto* all = addButton(this, buttons, "全选(&A)");
    auto* none = addButton(this, buttons, "全消(&C)");
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(ok, &QPushButton::clicked, this, &RightsEditor::confirm);
    // Cancel calls the base QDialog::reject and so skips the unsaved-changes question that the
    // overriding reject asks on Esc or the window's close button.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    name_->setFocus();
}

void RightsEditor::setAll(bool on) {
    draft_.flags.fill(on);  // the reserved flags go with the seventeen
    for (QCheckBox* b : boxes_) b->setChecked(on);
}

OperatorDraft RightsEditor::edited() const {
    OperatorDraft d = draft_;
    d.name = name_->text().toStdString();
    // The password is taken only when the field was edited, so an untouched field keeps the
    // draft's password value.
    if (password_->isModified()) d.password = password_->text().toStdString();
    // Only the first kRightCount flags come from the check boxes; flags past them keep the draft's
    // values, which setAll may have changed.
    for (int i = 0; i < kRightCount; ++i) d.flags[i] = boxes_[i]->isChecked();
    return d;
}

void RightsEditor::confirm() {
    if (save()) accept();
}

void RightsEditor::reject() {
    const OperatorDraft d = edited();
    // Unchanged fields close at once; otherwise closeDialogAsking asks and may save through
    // save().
    const bool changed =
        d.name != original_.name || d.password != original_.password || d.flags != original_.flags;
    closeDialogAsking(*this, ui_.boxes, changed, [this] { return save(); });
}

bool RightsEditor::save() {
    try {
        // The current operator's name goes with the save; a refused save shows the core's message
        // and puts the focus back on the name.
        const Outcome r = saveOperator(db_, edited(), ui_.boxes.asker(this), session_.operatorName);
        if (r.ok) return true;
        if (!r.message.empty()) ui_.boxes.info(this, qs(r.message));
        name_->setFocus();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tczyxx1.BitBtn1Click--") + QString::fromUtf8(e.what()));
    }
    // An exception also counts as not saved, so confirm keeps the editor open.
    return false;
}

}  // namespace chenglan::ui
