/*
 * Lists asset decreases in a seven-column table and edits one record at a time in
 * AssetDecreaseDialog. The window keeps the loaded records in rows_ in table row order, so
 * current() maps the selection back to a record; add, modify and remove each reread the list
 * through refresh. The dialog fills its combos from the cards and the decrease ways and takes a
 * baseline from its widgets. On OK it validates the two amounts before handing the record to
 * saveDecrease, and the returned id reaches the window through savedId so the saved row can be
 * reselected.
 */
#include "ui/assets/asset_decrease_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/assets/asset_card.h"
#include "core/assets/asset_dictionaries.h"
#include "core/shell/account_set_info.h"
#include "core/shell/login.h"
#include "ui/assets/asset_card_dialog.h"
#include "ui/assets/maintenance_layout.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Prefixes the message with the form's tag; nothing happens when the context has no reporter.
void reportTo(UiContext& ui, QWidget* w, const char* tag, const std::exception& e) {
    if (ui.reportError) ui.reportError(w, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

}  // namespace

AssetDecreaseWindow::AssetDecreaseWindow(UiContext& ui, Database& db, const Session& session,
                                         QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("Tgdzc_jc"));
    setWindowTitle(QStringLiteral("固定资产减少"));
    table_ = makeListTable(
        this, {QStringLiteral("固资编号"), QStringLiteral("固资名称"), QStringLiteral("减少日期"),
               QStringLiteral("减少方式"), QStringLiteral("清理收入"), QStringLiteral("清理费用"),
               QStringLiteral("备注")});
    layOutMaintenanceList(this, table_, &AssetDecreaseWindow::add, &AssetDecreaseWindow::modify,
                          &AssetDecreaseWindow::remove);
    // A double click shows the asset's card.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] {
        // current() is null when nothing is selected, and then the double click does nothing.
        if (const AssetDecrease* d = current())
            AssetCardDialog(ui_, db_, session_, AssetCardDialog::Mode::View, d->number, this)
                .exec();
    });
    resize(720, 360);
    refresh();
}

// Reloads rows_ and rebuilds every cell. The selection stays at the current row index unless a
// row's id equals select, and it is clamped to the last row: deleting the last of 5 rows leaves 4
// and reselects row 3. If loading throws, rows_ and the table keep their old contents.
void AssetDecreaseWindow::refresh(std::int64_t select) {
    int row = std::max(0, table_->currentRow());
    try {
        rows_ = listDecreases(db_);
    } catch (const std::exception& e) {
        reportTo(ui_, this, "Tgdzc_jc.FormShow--", e);
        return;
    }
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < table_->rowCount(); ++i) {
        const AssetDecrease& d = rows_[i];
        const QString cells[] = {qs(d.number),  qs(d.assetName),         qs(d.date),
                                 qs(d.wayName), qs(d.income.toString()), qs(d.cost.toString()),
                                 qs(d.remark)};
        for (int c = 0; c < 7; ++c) table_->setItem(i, c, new QTableWidgetItem(cells[c]));
        // With the default select of 0, only a row whose id is 0 is matched.
        if (d.id == select) row = i;
    }
    if (table_->rowCount() > 0) table_->selectRow(std::min(row, table_->rowCount() - 1));
}

const AssetDecrease* AssetDecreaseWindow::current() const {
    const int row = table_->currentRow();
    // Guards against no selection and against a table row with no matching entry in rows_.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[row];
}

void AssetDecreaseWindow::edit(const AssetDecrease& decrease) {
    AssetDecreaseDialog dialog(ui_, db_, decrease, this);
    // The list is reread only when the dialog was accepted, and then the saved record is selected.
    if (dialog.exec() == QDialog::Accepted) refresh(dialog.savedId());
}

void AssetDecreaseWindow::add() {
    AssetDecrease d;
    // A new decrease starts dated today; its other fields keep AssetDecrease's defaults.
    d.date = isoDate(localToday());
    edit(d);
}

void AssetDecreaseWindow::modify() {
    if (const AssetDecrease* d = current()) edit(*d);
}

void AssetDecreaseWindow::remove() {
    const AssetDecrease* d = current();
    if (!d) return;
    try {
        // deleteDecrease puts its own confirmation questions to the user through this callback.
        const Asker ask = [this](const Question& q) {
            return ui_.boxes.question(this, qs(q.text), qs(q.caption), false);
        };
        const Outcome r = deleteDecrease(db_, d->id, ask);
        // An empty message means there is nothing to tell the user.
        if (!r.message.empty()) ui_.boxes.info(this, qs(r.message));
    } catch (const std::exception& e) {
        reportTo(ui_, this, "Tgdzc_jc.Button3Click--", e);
    }
    // The list is reread even after an exception.
    refresh();
}

AssetDecreaseDialog::AssetDecreaseDialog(UiContext& ui, Database& db, AssetDecrease decrease,
                                         QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), shown_(std::move(decrease)) {
    setObjectName(QStringLiteral("Tgdzc_jc1"));
    setWindowTitle(QStringLiteral("固定资产减少编辑"));
    asset_ = new QComboBox(this);
    asset_->addItem(QString(), QString());
    way_ = new QComboBox(this);
    way_->addItem(QString(), QString());
    // A failed load is reported and the dialog still opens, with only the blank entries in its
    // combos.
    try {
        // The asset is chosen by name.
        for (const AssetCard& c : listAllCards(db_))
            asset_->addItem(qs(c.name + " (" + c.number + ")"), qs(c.number));
        for (const DictionaryEntry& e : listDictionary(db_, AssetDictionary::Way))
            if (e.kind == kWayDecrease) way_->addItem(qs(e.name), qs(e.code));
    } catch (const std::exception& e) {
        reportTo(ui_, this, "Tgdzc_jc1.FormShow--", e);
    }
    // A number or way not in its list selects the blank entry.
    asset_->setCurrentIndex(std::max(0, asset_->findData(qs(shown_.number))));
    way_->setCurrentIndex(std::max(0, way_->findData(qs(shown_.way))));
    for (auto*& f : fields_) f = new QLineEdit(this);
    fields_[0]->setText(qs(shown_.income.toString()));
    fields_[1]->setText(qs(shown_.cost.toString()));
    fields_[2]->setText(qs(shown_.date));
    fields_[3]->setText(qs(shown_.remark));
    fields_[3]->setMaxLength(60);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("固资名称："), asset_);
    form->addRow(QStringLiteral("减少方式："), way_);
    form->addRow(QStringLiteral("清理收入："), fields_[0]);
    form->addRow(QStringLiteral("清理费用："), fields_[1]);
    form->addRow(QStringLiteral("减少日期："), fields_[2]);
    form->addRow(QStringLiteral("备注："), fields_[3]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定&Y");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消&Esc");
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &AssetDecreaseDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The baseline is retaken from the widgets so that reject compares like with like; an asset
    // number missing from the list, for example, already reads back as empty here.
    shown_ = onScreen();
    asset_->setFocus();
}

AssetDecrease AssetDecreaseDialog::onScreen() const {
    AssetDecrease d = shown_;
    d.number = asset_->currentData().toString().toStdString();
    d.way = way_->currentData().toString().toStdString();
    // Unreadable amounts read as Money(); save rejects non-empty unreadable text before it gets
    // this far.
    d.income = Money::parseExact(fields_[0]->text().trimmed().toStdString()).value_or(Money());
    d.cost = Money::parseExact(fields_[1]->text().trimmed().toStdString()).value_or(Money());
    d.date = fields_[2]->text().trimmed().toStdString();
    // The remark is the only text that is not trimmed.
    d.remark = fields_[3]->text().toStdString();
    return d;
}

bool AssetDecreaseDialog::save() {
    // Empty income or cost is allowed and reads as Money(); any other text must parse exactly, and
    // the message tells the user that at most two decimals are accepted.
    for (int i : {0, 1}) {
        const std::string text = fields_[i]->text().trimmed().toStdString();
        if (!text.empty() && !Money::parseExact(text)) {
            ui_.boxes.info(this, i == 0 ? QStringLiteral("清理收入应为金额，最多两位小数。")
                                        : QStringLiteral("清理费用应为金额，最多两位小数。"));
            fields_[i]->setFocus();
            return false;
        }
    }
    try {
        const DecreaseSaveResult r = saveDecrease(db_, onScreen());
        if (!r.outcome.ok) {
            ui_.boxes.info(this, qs(r.outcome.message));
            return false;
        }
        // savedId_ is the id the window reselects after the dialog is accepted.
        savedId_ = r.id;
        return true;
    } catch (const std::exception& e) {
        reportTo(ui_, this, "Tgdzc_jc1.BitBtn1Click--", e);
        return false;
    }
}

void AssetDecreaseDialog::reject() {
    const AssetDecrease now = onScreen();
    // The record counts as changed when any of the six shown fields differs from the baseline.
    const bool changed = now.number != shown_.number || now.way != shown_.way ||
                         now.income != shown_.income || now.cost != shown_.cost ||
                         now.date != shown_.date || now.remark != shown_.remark;
    closeDialogAsking(*this, ui_.boxes, changed, [this] { return save(); });
}

}  // namespace chenglan::ui
