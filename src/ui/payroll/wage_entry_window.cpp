/*
 * Implements the month picker shared by the wage windows and the monthly wage-entry grid.
 * askWageMonth runs the picker, whose accept is held back by checkWageMonth, and for the entry
 * window may copy the previous month's rows into an empty month. The entry window's reload loads
 * items, columns and rows for the month and the chosen department, drawing three read-only
 * identity columns and then one column per wage sheet column; a typed amount is written at once
 * through setWageAmount and the cell is redrawn from rows_. The filling_ flag keeps the
 * cellChanged signals that the code's own writes raise from being taken as user edits. Deleting,
 * filtering and recalculating each end in a full reload.
 */
#include "ui/payroll/wage_entry_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/database.h"
#include "core/shell/operation_log.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/payroll/employee_window.h"
#include "ui/shell/ui_context.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Grid column c at or past this maps to columns_[c - kFixedColumns], so grid column 5 is
// columns_[2].
constexpr int kFixedColumns = 3;  // 编号, 姓名, 部门

}  // namespace

WageMonthDialog::WageMonthDialog(UiContext& ui, Database& db, WageMonth proposed, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db) {
    setObjectName(QStringLiteral("Tgz_gzlr1"));
    setWindowTitle(QStringLiteral("选择月份"));
    year_ = new QSpinBox(this);
    year_->setRange(1990, 2099);
    year_->setValue(proposed.year);
    month_ = new QComboBox(this);
    for (int m = 1; m <= 12; ++m) month_->addItem(QString::number(m));
    // The combo index is the month minus one, matching month(), which adds it back: March is index
    // 2.
    month_->setCurrentIndex(proposed.month - 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("年度"), year_);
    form->addRow(QStringLiteral("月份"), month_);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &WageMonthDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &WageMonthDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(ok, cancel));
}

WageMonth WageMonthDialog::month() const {
    return {year_->value(), month_->currentIndex() + 1};
}

void WageMonthDialog::accept() {
    // A refused month keeps the dialog open with the core's message; only a month checkWageMonth
    // passes closes it.
    const Outcome r = checkWageMonth(db_, month());
    if (!r.ok) {
        ui_.boxes.info(this, qs(r.message));
        return;
    }
    QDialog::accept();
}

std::optional<WageMonth> askWageMonth(UiContext& ui, Database& db, WageMonth proposed,
                                      bool offerCopy, QWidget* parent) {
    WageMonthDialog dialog(ui, db, proposed, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const WageMonth m = dialog.month();
    try {
        // The copy is offered only when asked for, the chosen month has no wage rows and the month
        // before it has some.
        if (offerCopy && !monthHasWageRows(db, m) && monthHasWageRows(db, m.previous()) &&
            ui.boxes.question(parent, qs(kMsgAskCopyPrevious), QStringLiteral("操作确认"), true)) {
            const Outcome r = copyPreviousMonth(db, m, ui.errorSink(parent));
            // A failed copy is reported, but the month is still returned, so the entry window
            // opens on whatever rows the month has.
            if (!r.ok) ui.boxes.info(parent, qs(r.message));
        }
    } catch (const DbError& e) {
        // A database error while checking or copying is reported only when reportError is set, and
        // the chosen month is still returned.
        if (ui.reportError)
            ui.reportError(
                parent, QStringLiteral("Tgz_gzlr1.BitBtn1Click--") + QString::fromUtf8(e.what()));
    }
    return m;
}

WageEntryWindow::WageEntryWindow(UiContext& ui, Database& db, const Session& session,
                                 WageMonth month, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session), month_(month) {
    setObjectName(QStringLiteral("Tgz_gzlr"));
    setWindowTitle(QStringLiteral("工资录入"));
    title_ =
        new QLabel(QStringLiteral("工资月份：%1年%2月").arg(month.year).arg(month.month), this);
    departments_ = new QComboBox(this);
    // The 全部部门 entry carries an empty code as its data, which reload passes to loadWageRows; every
    // other entry carries its department code.
    departments_->addItem(QStringLiteral("全部部门"), QString());
    for (const AuxCode& d : loadAuxCodes(db_, Dimension::Department))
        departments_->addItem(qs(d.code + "-" + d.name), qs(d.code));
    // Changing the department rebuilds the whole grid for the new selection.
    connect(departments_, &QComboBox::currentIndexChanged, this, &WageEntryWindow::reload);
    grid_ = new QTableWidget(this);
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);
    connect(grid_, &QTableWidget::cellChanged, this, &WageEntryWindow::cellEdited);
    // Enter or a double click on a number or name shows the employee.
    connect(grid_, &QTableWidget::activated, this, [this](const QModelIndex& at) {
        // Columns 0 and 1 are the number and the name; activating an amount cell does nothing
        // here.
        if (at.column() < 2) showEmployee(at.row());
    });

    auto* top = new QHBoxLayout;
    top->addWidget(title_);
    top->addStretch();
    top->addWidget(departments_);
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "删除&D", false), &QPushButton::clicked, this,
            &WageEntryWindow::deleteRow);
    connect(addButton(this, buttons, "项目过滤&L", false), &QPushButton::clicked, this,
            &WageEntryWindow::filterItems);
    connect(addButton(this, buttons, "重新计算&R", false), &QPushButton::clicked, this,
            &WageEntryWindow::recalculate);
    buttons->addStretch();
    connect(addButton(this, buttons, "返回&Esc", false), &QPushButton::clicked, this,
            &WageEntryWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(900, 520);
    reload();
}

void WageEntryWindow::showEmployee(int row) {
    // The employee is looked up by the number text in column 0; a missing cell or an unknown
    // number does nothing.
    const QTableWidgetItem* number = grid_->item(row, 0);
    if (!number) return;
    const auto e = findEmployee(db_, number->text().toStdString());
    if (!e) return;
    EmployeeViewDialog(ui_, db_, *e, this).exec();
}

// An editor still open commits when the grid goes; the rows are gone by then.
WageEntryWindow::~WageEntryWindow() {
    disconnect(grid_, nullptr, this, nullptr);
}

void WageEntryWindow::reload() {
    // Set before anything is drawn, so the cellChanged signals from clear, setItem and the rest
    // below reach cellEdited and are ignored.
    filling_ = true;
    try {
        items_ = loadWageItems(db_);
        columns_ = wageSheetColumns(items_);
        rows_ = loadWageRows(db_, month_, departments_->currentData().toString().toStdString());
    } catch (const DbError& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tgz_gzlr.FormShow--") + QString::fromUtf8(e.what()));
        // On a database error the grid is drawn with no rows, using whatever items_ and columns_
        // hold at that point.
        rows_.clear();
    }
    QStringList headers = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("部门")};
    for (const WageSheetColumn& c : columns_) headers << qs(c.caption);
    grid_->clear();
    grid_->setColumnCount(static_cast<int>(headers.size()));
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const WageRow& row = rows_[r];
        const QStringList fixed = {qs(row.number), qs(row.name), qs(row.departmentName)};
        for (int c = 0; c < kFixedColumns; ++c) {
            auto* cell = new QTableWidgetItem(fixed[c]);
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, cell);
        }
        for (int k = 0; k < static_cast<int>(columns_.size()); ++k) {
            // Amounts are indexed by field id, not by column position.
            auto* cell = new QTableWidgetItem(qs(row.amounts[columns_[k].fieldId].toString()));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Each column's fieldId must belong to an item in items_, which columns_ is built from
            // just above, because the found item is dereferenced without a check.
            const auto item = std::ranges::find(items_, columns_[k].fieldId, &WageItem::fieldId);
            // Reserved items and items with a formula are locked and shaded with the tooltip base
            // colour, so only hand-entered amounts can be typed in.
            if (item->reserved() || !item->formula.empty()) {
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
                cell->setBackground(palette().toolTipBase());
            }
            grid_->setItem(r, kFixedColumns + k, cell);
        }
    }
    // Hidden columns are matched by field id rather than position, so the filter carries over a
    // reload that adds or reorders items.
    for (int k = 0; k < static_cast<int>(columns_.size()); ++k)
        grid_->setColumnHidden(
            kFixedColumns + k,
            std::ranges::find(hiddenFields, columns_[k].fieldId) != hiddenFields.end());
    filling_ = false;
}

void WageEntryWindow::cellEdited(int row, int column) {
    // Ignores the code's own writes, the identity columns and any row past rows_.
    if (filling_ || column < kFixedColumns || row >= static_cast<int>(rows_.size())) return;
    const WageSheetColumn& c = columns_[column - kFixedColumns];
    const QString typed = grid_->item(row, column)->text().trimmed();
    // An emptied cell is 0; more than two decimals is refused, never rounded.
    const auto amount =
        typed.isEmpty() ? std::optional<Money>(Money()) : Money::parseExact(typed.toStdString());
    // The core is addressed by employee number and item caption, not by field id.
    Outcome r = amount ? setWageAmount(db_, month_, rows_[row].number, c.caption, *amount,
                                       ui_.errorSink(this))
                       : Outcome::failure("金额有误：" + typed.toStdString());
    if (!r.ok)
        ui_.boxes.info(this, qs(r.message));
    else
        rows_[row].amounts[c.fieldId] = *amount;
    // Either way the cell is rewritten from rows_, so a refused entry reverts to the stored amount
    // and an accepted one shows in Money's own format; filling_ stops that write from calling this
    // method again.
    filling_ = true;
    grid_->item(row, column)->setText(qs(rows_[row].amounts[c.fieldId].toString()));
    filling_ = false;
}

void WageEntryWindow::deleteRow() {
    const int r = grid_->currentRow();
    // With no current row, or one past rows_, nothing is deleted.
    if (r < 0 || r >= static_cast<int>(rows_.size())) return;
    const Outcome o =
        deleteWageRow(db_, month_, rows_[r].number, ui_.boxes.asker(this), ui_.errorSink(this));
    // A failure without a message shows no box; the grid is reloaded whatever the outcome.
    if (!o.ok && !o.message.empty()) ui_.boxes.info(this, qs(o.message));
    reload();
}

void WageEntryWindow::filterItems() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("Tgz_gzlr2"));
    dialog.setWindowTitle(QStringLiteral("选择要显示的项目"));
    auto* list = new QListWidget(&dialog);
    // List rows follow columns_ order, so list row k maps back to columns_[k] when the checks are
    // read.
    for (const WageSheetColumn& c : columns_) {
        auto* entry = new QListWidgetItem(qs(c.caption), list);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(std::ranges::find(hiddenFields, c.fieldId) == hiddenFields.end()
                                 ? Qt::Checked
                                 : Qt::Unchecked);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(box);
    if (dialog.exec() != QDialog::Accepted) return;
    // Cancel leaves hiddenFields untouched; OK replaces it entirely with the field ids of the
    // unchecked rows.
    hiddenFields.clear();
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->checkState() != Qt::Checked) hiddenFields.push_back(columns_[k].fieldId);
    reload();
}

void WageEntryWindow::recalculate() {
    if (!ui_.boxes.question(this, qs(kMsgAskRecalculate), QStringLiteral("操作确认"), false))
        return;
    const RecalcResult r =
        recalculateMonth(db_, month_, {session_.info.currentYear, session_.info.currentMonth},
                         session_.operatorName, ui_.errorSink(this));
    if (!r.outcome.ok) ui_.boxes.info(this, qs(r.outcome.message));
    // The grid is reloaded even when the recalculation failed.
    reload();
}

}  // namespace chenglan::ui
