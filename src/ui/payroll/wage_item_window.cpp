/*
 * Implements the wage item list and its edit dialog. The list window loads all items into a
 * four-column table; add, modify, remove and the arrow moves each call into the core and then
 * reload, which reselects a row and re-enables the arrows. The edit dialog fills its fields from
 * an item or starts blank, saves through saveWageItem, and tracks unsaved changes by comparing
 * typed() with the snapshot in loaded_, retaken after loading, after each save and on starting a
 * new item. Formulas can be typed directly or built in FormulaEditor from the names of the items
 * in use.
 */
#include "ui/payroll/wage_item_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/payroll/wage_formula.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/payroll/formula_editor.h"
#include "ui/shell/ui_context.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// True when any item's formula refers to name, with every item's name, in use or not, passed as
// the names the formula may contain.
bool usedInAnyFormula(const std::vector<WageItem>& items, const std::string& name) {
    std::vector<std::string> all;
    for (const WageItem& i : items) all.push_back(i.name);
    for (const WageItem& i : items)
        if (formulaUsesName(i.formula, name, all)) return true;
    return false;
}

}  // namespace

WageItemDialog::WageItemDialog(UiContext& ui, Database& db, std::optional<WageItem> item,
                               QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db) {
    setObjectName(QStringLiteral("Tgz_xmdy1"));
    setWindowTitle(QStringLiteral("项目编辑"));
    category_ = new QComboBox(this);
    // The first choice is blank, so a new item starts with no category chosen.
    category_->addItems({QString(), qs(kAddition), qs(kDeduction)});
    name_ = new QLineEdit(this);
    name_->setMaxLength(30);
    inUse_ = new QCheckBox(QStringLiteral("正在使用"), this);
    formula_ = new QLineEdit(this);
    formula_->setMaxLength(600);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("增减类别："), category_);
    form->addRow(QStringLiteral("项目名称："), name_);
    form->addRow(QString(), inUse_);
    form->addRow(QStringLiteral("公式："), formula_);
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "编辑公式&E", false), &QPushButton::clicked, this,
            &WageItemDialog::editFormula);
    buttons->addStretch();
    connect(addButton(this, buttons, "确定&Y"), &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    QPushButton* more = addButton(this, buttons, "保存并增加&S", false);
    connect(more, &QPushButton::clicked, this, &WageItemDialog::saveAndAdd);
    // The button drops the edits; Esc and the title bar ask first.
    connect(addButton(this, buttons, "取消Esc", false), &QPushButton::clicked, this,
            [this] { QDialog::reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    if (!item) {
        startNew();
        return;
    }
    id_ = item->id;
    category_->setCurrentText(qs(item->category));
    name_->setText(qs(item->name));
    inUse_->setChecked(item->inUse);
    formula_->setText(qs(item->formula));
    // Reserved items and items referred to by some formula have category, name and in-use flag
    // locked while the formula stays editable; the message is shown only for the referred-to case.
    const bool locked = item->reserved() || usedInAnyFormula(loadWageItems(db_), item->name);
    if (locked && !item->reserved()) ui_.boxes.info(parent, qs(kMsgItemPartlyLocked));
    for (QWidget* w : {static_cast<QWidget*>(category_), static_cast<QWidget*>(name_),
                       static_cast<QWidget*>(inUse_)})
        w->setEnabled(!locked);
    // Save-and-add stays available for a referred-to item but not for a reserved one.
    more->setEnabled(!item->reserved());
    // The snapshot is taken after the fields are filled, so the dialog opens unmodified.
    loaded_ = typed();
}

QStringList WageItemDialog::typed() const {
    // The in-use flag becomes "1" or "0" so all four fields compare as a single string list.
    return {category_->currentText(), name_->text(), inUse_->isChecked() ? "1" : "0",
            formula_->text()};
}

void WageItemDialog::reject() {
    // save is the save step, so a refused save shows its message and the dialog stays open.
    closeDialogAsking(*this, ui_.boxes, typed() != loaded_, [this] { return save(); });
}

void WageItemDialog::startNew() {
    // Clearing id_ makes the next save create a new item instead of overwriting the one just
    // saved.
    id_.reset();
    category_->setCurrentIndex(0);
    name_->clear();
    inUse_->setChecked(true);
    formula_->clear();
    loaded_ = typed();
    name_->setFocus();
}

void WageItemDialog::editFormula() {
    std::vector<WageItem> items = loadWageItems(db_);
    // Items are reloaded here so the editor offers the names of items in use as they stand now,
    // including ones saved from this dialog.
    FormulaEditor editor(ui_, namesInUse(items), formula_->text(), this);
    if (editor.exec() == QDialog::Accepted) formula_->setText(editor.formula());
}

bool WageItemDialog::save() {
    const WageItemSaved r = saveWageItem(
        db_,
        {id_, name_->text().trimmed().toStdString(), category_->currentText().toStdString(),
         inUse_->isChecked(), formula_->text().toStdString()},
        ui_.errorSink(this));
    if (!r.outcome.ok) {
        ui_.boxes.info(this, qs(r.outcome.message));
        return false;
    }
    // Keeping the returned id means saving a new item again updates it rather than adding a
    // second; the snapshot is retaken so the fields count as unchanged.
    id_ = r.id;
    loaded_ = typed();
    return true;
}

void WageItemDialog::saveAndAdd() {
    if (save()) startNew();
}

WageItemWindow::WageItemWindow(UiContext& ui, Database& db, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db) {
    setObjectName(QStringLiteral("Tgz_xmdy"));
    setWindowTitle(QStringLiteral("工资项目定义"));
    table_ = makeListTable(this, {QStringLiteral("项目名称"), QStringLiteral("增减项"),
                                  QStringLiteral("正在使用"), QStringLiteral("计算表达式")});
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { modify(); });
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "增加&A", false), &QPushButton::clicked, this,
            &WageItemWindow::add);
    connect(addButton(this, buttons, "修改&U", false), &QPushButton::clicked, this,
            &WageItemWindow::modify);
    connect(addButton(this, buttons, "删除&D", false), &QPushButton::clicked, this,
            &WageItemWindow::remove);
    up_ = addButton(this, buttons, "↑", false);
    connect(up_, &QPushButton::clicked, this, [this] { move(true); });
    down_ = addButton(this, buttons, "↓", false);
    connect(down_, &QPushButton::clicked, this, [this] { move(false); });
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { enableMoves(); });
    buttons->addStretch();
    connect(addButton(this, buttons, "退出&Esc", false), &QPushButton::clicked, this,
            &WageItemWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(640, 420);
    reload();
}

void WageItemWindow::reload(std::optional<int> selectId) {
    try {
        items_ = loadWageItems(db_);
    } catch (const DbError& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tgz_xmdy.FormShow--") + QString::fromUtf8(e.what()));
        items_.clear();
    }
    table_->setRowCount(static_cast<int>(items_.size()));
    for (int r = 0; r < static_cast<int>(items_.size()); ++r) {
        const WageItem& i = items_[r];
        const QStringList cells = {qs(i.name), qs(i.category),
                                   i.inUse ? QStringLiteral("是") : QStringLiteral("否"),
                                   qs(i.formula)};
        for (int c = 0; c < cells.size(); ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
        // With selectId the row holding that item is selected; if the item is gone, no row is
        // selected.
        if (selectId && i.id == *selectId) table_->selectRow(r);
    }
    // Without selectId the first row is selected whenever any exist.
    if (!selectId && !items_.empty()) table_->selectRow(0);
    enableMoves();
}

void WageItemWindow::enableMoves() {
    const int row = table_->currentRow();
    const auto count = items_.size();
    // A negative row (nothing current) disables both arrows; otherwise wageItemMovable decides
    // from the row and the item count.
    up_->setEnabled(row >= 0 && wageItemMovable(static_cast<std::size_t>(row), count, true));
    down_->setEnabled(row >= 0 && wageItemMovable(static_cast<std::size_t>(row), count, false));
}

std::optional<WageItem> WageItemWindow::current() const {
    const int r = table_->currentRow();
    if (r < 0 || r >= static_cast<int>(items_.size())) return std::nullopt;
    return items_[r];
}

void WageItemWindow::add() {
    // The item limit is checked before the dialog opens, against the count in items_.
    if (items_.size() >= static_cast<std::size_t>(kMaxWageItems)) {
        ui_.boxes.info(this, qs(kMsgItemLimit));
        return;
    }
    WageItemDialog dialog(ui_, db_, std::nullopt, this);
    dialog.exec();
    // reload without an id selects the first row again, even after an item was added.
    reload();
}

void WageItemWindow::modify() {
    const auto item = current();
    if (!item) return;
    WageItemDialog dialog(ui_, db_, item, this);
    dialog.exec();
    // The edited item's id reselects it after the reload.
    reload(item->id);
}

void WageItemWindow::remove() {
    const auto item = current();
    if (!item) return;
    const Outcome r = deleteWageItem(db_, item->id, ui_.boxes.asker(this), ui_.errorSink(this));
    if (!r.ok && !r.message.empty()) ui_.boxes.info(this, qs(r.message));
    reload();
}

void WageItemWindow::move(bool up) {
    const auto item = current();
    if (!item) return;
    const int row = table_->currentRow();
    const Outcome r = moveWageItem(db_, item->id, up, ui_.errorSink(this));
    if (!r.ok) return;  // the arrows are disabled where the core refuses
    reload();
    // The moved item is reselected one row above or below where it was, matching the direction of
    // the move.
    table_->selectRow(up ? row - 1 : row + 1);
}

}  // namespace chenglan::ui
