/*
 * Edits the foreign currency list. CurrencyWindow shows listCurrencies in a table. Add, modify and
 * double-click open a CurrencyEditor, which writes through saveCurrency before it accepts. The
 * window then refreshes and selects the saved name. Delete goes through deleteCurrency with a
 * warning question, and the list refreshes in every case. The editor records its fields as they
 * first appear, so closing it can ask about unsaved changes.
 */
#include "ui/vouchers/currency_window.h"

#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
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

CurrencyWindow::CurrencyWindow(UiContext& ui, Database& db, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db) {
    setObjectName(QStringLiteral("Tzw_wb"));
    setWindowTitle(QStringLiteral("外币种类"));
    table_ = makeListTable(this, {QStringLiteral("外币种类"), QStringLiteral("外币汇率")});

    auto* buttons = new QVBoxLayout;
    connect(addButton(this, buttons, "增加&A"), &QPushButton::clicked, this, &CurrencyWindow::add);
    connect(addButton(this, buttons, "修改&U"), &QPushButton::clicked, this,
            &CurrencyWindow::modify);
    connect(addButton(this, buttons, "删除&D"), &QPushButton::clicked, this,
            &CurrencyWindow::remove);
    buttons->addStretch();
    // Esc closes a dialog anyway; the caption names the key.
    connect(addButton(this, buttons, "返回&Esc"), &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    connect(table_, &QTableWidget::cellDoubleClicked, this, &CurrencyWindow::modify);
    refresh();
}

void CurrencyWindow::report(const char* tag, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

// The selection stays at the previous row index unless a row matches name. If listing fails, rows_
// and the table keep their old contents.
void CurrencyWindow::refresh(const std::optional<std::string>& name) {
    int row = table_->currentRow();
    try {
        rows_ = listCurrencies(db_);
    } catch (const std::exception& e) {
        report("Tzw_wb.FormShow--", e);
        return;
    }
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < table_->rowCount(); ++i) {
        table_->setItem(i, 0, new QTableWidgetItem(qs(rows_[i].name)));
        auto* rate = new QTableWidgetItem(qs(rateDisplay(rows_[i].rateMicros)));
        rate->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(i, 1, rate);
        if (name && rows_[i].name == *name) row = i;
    }
    // The row is clamped to the new count. For example, after deleting the last of 3 rows, index 2
    // becomes 1; with no current row, -1 becomes 0.
    if (table_->rowCount() > 0) table_->selectRow(std::clamp(row, 0, table_->rowCount() - 1));
}

std::optional<Currency> CurrencyWindow::current() const {
    const int row = table_->currentRow();
    // Bounds are checked against rows_, so a stale selection yields no currency.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[row];
}

std::optional<std::string> CurrencyWindow::edit(const std::optional<Currency>& current) {
    CurrencyEditor editor(ui_, db_, current, this);
    // The saved name is returned only when the editor was accepted, that is, after a successful
    // save.
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.savedName();
}

void CurrencyWindow::add() {
    if (auto saved = edit(std::nullopt)) refresh(saved);
}

void CurrencyWindow::modify() {
    const auto row = current();
    if (!row) return;
    if (auto saved = edit(row)) refresh(saved);
}

void CurrencyWindow::remove() {
    const auto row = current();
    if (!row) return;
    try {
        // The delete question carries a warning icon.
        const Asker ask = [this](const Question& q) {
            return ui_.boxes.question(this, qs(q.text), qs(q.caption), q.defaultYes, true);
        };
        const Outcome r = deleteCurrency(db_, row->name, ask);
        if (!r.message.empty())
            ui_.boxes.information(this, qs(r.message), QString::fromUtf8(kCaptionCurrencyHint));
    } catch (const std::exception& e) {
        report("Tzw_wb.Button3Click--", e);
    }
    // Refreshes whether the delete succeeded, was declined or threw an error.
    refresh();
}

CurrencyEditor::CurrencyEditor(UiContext& ui, Database& db, std::optional<Currency> current,
                               QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), current_(std::move(current)) {
    setObjectName(QStringLiteral("Tzw_wb1"));
    setWindowTitle(QStringLiteral("外币编辑"));
    name_ = new QLineEdit(this);
    // A longer name from an older file is shown whole rather than cut.
    const QString oldName = current_ ? qs(current_->name) : QString();
    // The limit is kMaxCurrencyNameChars, or the length of the existing name if that is longer.
    name_->setMaxLength(
        std::max(static_cast<int>(kMaxCurrencyNameChars), static_cast<int>(oldName.size())));
    name_->setText(oldName);
    rate_ = new QLineEdit(this);
    // Accepts an optional minus sign, up to kMaxRateIntegerDigits integer digits and an optional
    // point with up to kRateDecimals decimals.
    rate_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?")
                               .arg(kMaxRateIntegerDigits)
                               .arg(kRateDecimals)),
        rate_));
    if (current_) rate_->setText(qs(rateText(current_->rateMicros)));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("币    种:"), name_);
    form->addRow(QStringLiteral("汇    率："), rate_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // A typed minus is accepted while editing but removed when editing ends; for example, "-1.5"
    // becomes "1.5".
    connect(rate_, &QLineEdit::editingFinished, this, &CurrencyEditor::dropRateSign);
    connect(ok, &QPushButton::clicked, this, &CurrencyEditor::confirm);
    // Nothing is written before "确定": "取消" discards the edit.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // The snapshot is taken after the fields are filled, so an unchanged edit closes without a
    // question.
    shownName_ = name_->text();
    shownRate_ = rate_->text();
    name_->setFocus();
}

void CurrencyEditor::reject() {
    const bool changed = name_->text() != shownName_ || rate_->text() != shownRate_;
    // Passes whether either field differs from its snapshot, and save() as the way to keep the
    // changes.
    closeDialogAsking(*this, ui_.boxes, changed, [this] { return save(); });
}

void CurrencyEditor::dropRateSign() {
    const QString text = rate_->text().trimmed();
    if (text.startsWith(QLatin1Char('-'))) rate_->setText(text.mid(1));
}

void CurrencyEditor::confirm() {
    if (save()) accept();
}

bool CurrencyEditor::save() {
    // The sign is dropped here too, because "确定" can be pressed without editingFinished having
    // fired.
    dropRateSign();
    CurrencyEdit edit;
    if (current_) edit.oldName = current_->name;
    edit.name = name_->text().toStdString();
    edit.rate = rate_->text().toStdString();
    try {
        const Outcome r = saveCurrency(db_, edit);
        if (r.ok) {
            // The saved name is trimmed, which is the form refresh() matches against the listed
            // names.
            savedName_ = name_->text().trimmed().toStdString();
            return true;
        }
        ui_.boxes.information(this, qs(r.message), QString::fromUtf8(kCaptionCurrencyHint));
        (r.message == kMsgCurrencyRateInvalid ? rate_ : name_)->setFocus();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tzw_wb1.BitBtn1Click--") + QString::fromUtf8(e.what()));
    }
    // Returning false after a refusal or an error keeps the editor open with focus moved to the
    // field to fix.
    return false;
}

}  // namespace chenglan::ui
