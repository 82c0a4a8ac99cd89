/*
 * Edits the cash-flow split of one voucher as a grid of codes with inflow and outflow amounts.
 * openCashFlowSplit loads the rows, which are kept in rows_. SplitGrid and SplitDelegate make
 * Enter commit a typed amount and move on: inflow, outflow, then the next row's inflow. Each
 * committed cell passes through cellEdited, which parses it into rows_ and writes back the
 * formatted amount; showing_ marks the dialog's own item writes so that itemChanged skips them.
 * Closing runs reject, which commits any open editor and passes rows_ to closeCashFlowSplit, and
 * that call decides whether the dialog closes.
 */
#include "ui/periodend/cash_flow_split_dialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/vouchers/voucher_entry.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

// The order matches the header labels; advance depends on kColCode < kColIn < kColOut.
constexpr int kColCode = 0, kColName = 1, kColIn = 2, kColOut = 3;

QString amountText(Money m) {
    return QString::fromStdString(m.format(kCashFlowAmountFormat));
}

// Enter in a cell editor takes the amount in and moves on at once.
class SplitDelegate : public QStyledItemDelegate {
  public:
    // The delegate is parented to the grid, so the grid deletes it.
    explicit SplitDelegate(SplitGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  protected:
    // This filter sees keys typed into an open cell editor before the grid does. The default
    // filter would commit on Enter but leave the cursor in place; this one also moves on.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                grid_->advance();
                // Returning true consumes the key, so the default handling never sees this Enter.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    SplitGrid* grid_;
};

}  // namespace

SplitGrid::SplitGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
    setItemDelegate(new SplitDelegate(this));
}

void SplitGrid::commitPendingEdit() {
    // When no editor is open, there is nothing to commit and the call does nothing.
    if (state() != EditingState) return;
    // This fetches the editor that is open on the current cell.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Inflow → outflow → the next row's inflow.
void SplitGrid::advance() {
    const int r = currentRow(), c = currentColumn();
    // With no current cell, there is nowhere to move from.
    if (r < 0) return;
    // Row 2 at the code column goes to row 2 inflow, inflow goes to outflow, and outflow goes to
    // row 3 inflow. On the last row's outflow the cursor stays.
    if (c < kColOut)
        setCurrentCell(r, c < kColIn ? kColIn : kColOut);
    else if (r + 1 < rowCount())
        setCurrentCell(r + 1, kColIn);
}

void SplitGrid::keyPressEvent(QKeyEvent* event) {
    // Enter on a cell that has no open editor moves on in the same way, instead of the view's
    // default handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        advance();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

CashFlowSplitDialog::CashFlowSplitDialog(UiContext& ui, Database& db, const VoucherKey& key,
                                         QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), key_(key) {
    setObjectName(QStringLiteral("Txjllcf"));
    setWindowTitle(QString::fromUtf8(kCashFlowSplitCaption));
    // The grid starts empty; showRows sets the row count once the split has been loaded.
    grid_ = new SplitGrid(0, 4, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"),
                                      QStringLiteral("流入金额"), QStringLiteral("流出金额")});
    grid_->horizontalHeader()->setSectionResizeMode(kColName, QHeaderView::Stretch);
    grid_->verticalHeader()->hide();
    grid_->setAlternatingRowColors(true);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing a digit on a cell starts an entry at once.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = addButton(this, buttons, "退出", false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &CashFlowSplitDialog::reject);
    connect(grid_, &QTableWidget::itemChanged, this, &CashFlowSplitDialog::cellEdited);

    try {
        rows_ = openCashFlowSplit(db_, key_);
    } catch (const std::exception& e) {
        // If loading fails, rows_ stays empty and the dialog still opens with an empty grid.
        if (ui_.reportError) ui_.reportError(this, QStringLiteral("Txjllcf.FormShow--") + e.what());
    }
    showRows();
    resize(560, 460);
    // The cursor starts on the first inflow cell, ready for typing.
    if (!rows_.empty()) grid_->setCurrentCell(0, kColIn);
    grid_->setFocus();
}

void CashFlowSplitDialog::showRows() {
    // setItem emits itemChanged; showing_ makes cellEdited ignore these writes while the grid is
    // being filled.
    showing_ = true;
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const CashFlowSplitRow& row = rows_[r];
        const QString texts[] = {QString::fromStdString(row.code), QString::fromStdString(row.name),
                                 amountText(row.inflow), amountText(row.outflow)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Code and name are read-only, so only the two amount columns can be edited.
            if (c == kColCode || c == kColName)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    showing_ = false;
}

void CashFlowSplitDialog::cellEdited(QTableWidgetItem* item) {
    if (showing_) return;
    const int r = item->row(), c = item->column();
    // Items outside rows_ or outside the amount columns are ignored.
    if (r < 0 || r >= static_cast<int>(rows_.size()) || (c != kColIn && c != kColOut)) return;
    Money& target = c == kColIn ? rows_[r].inflow : rows_[r].outflow;
    // When parsing fails, the refusal text is shown and the amount in rows_ stays as it was.
    const AmountInput input = parseCashAmount(item->text().toStdString());
    if (input.amount)
        target = *input.amount;
    else
        ui_.boxes.info(this, QString::fromStdString(input.refusal));
    // setText emits itemChanged again; without showing_ this would call cellEdited a second time.
    showing_ = true;
    item->setText(amountText(target));  // the stored form, or the old amount again
    showing_ = false;
}

void CashFlowSplitDialog::reject() {
    // Committing first puts an amount still in an open editor into rows_ before the split is
    // stored.
    grid_->commitPendingEdit();
    const SplitClosed r =
        closeCashFlowSplit(db_, key_, rows_, ui_.boxes.asker(this), ui_.errorSink(this));
    // When closes is false, the dialog stays open and the edits in rows_ are kept.
    if (!r.closes) return;
    written_ = r.written;
    // A failed write is in the error log and the error window already.
    if (!r.written && !r.logged && !r.outcome.message.empty())
        ui_.boxes.info(this, QString::fromStdString(r.outcome.message));
    // The base reject is called directly, so closing does not go through closeCashFlowSplit a
    // second time.
    QDialog::reject();
}

// Returns false when the check throws, when it refuses (after showing its message) and, silently,
// for any start other than Open.
bool splitVoucherCashFlow(UiContext& ui, QWidget* parent, Database& db, VoucherDraft& draft) {
    SplitOpening opening;
    try {
        opening = checkSplitOpening(db, draft);
    } catch (const std::exception& e) {
        if (ui.reportError) ui.reportError(parent, QStringLiteral("Tzw_kjpz.cf--") + e.what());
        return false;
    }
    if (opening.start == SplitStart::Refused) {
        ui.boxes.info(parent, QString::fromStdString(opening.message));
        return false;
    }
    if (opening.start != SplitStart::Open) return false;
    CashFlowSplitDialog dialog(ui, db, opening.key, parent);
    dialog.exec();
    return true;
}

}  // namespace chenglan::ui
