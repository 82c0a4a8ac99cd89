/*
 * Keyboard-driven grid for voucher lines. VoucherGrid moves the current cell with Enter, Tab and
 * Shift+Tab, always skipping the name column. When the cursor would leave the grid at either end,
 * the window takes over through onPastLastLine or onBeforeFirstCell. VoucherCellDelegate's event
 * filter catches the same keys inside an open editor, commits and closes it, then calls the grid's
 * advance or retreat, so the cursor moves the same way whether or not a cell is being edited.
 */
#include "ui/vouchers/voucher_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/vouchers/voucher.h"

namespace chenglan::ui {

VoucherGrid::VoucherGrid(QWidget* parent) : QTableWidget(0, kVoucherColumns, parent) {
    setHorizontalHeaderLabels({QStringLiteral("摘要"), QStringLiteral("科目编码"),
                               QStringLiteral("科目名称"), QStringLiteral("借方金额"),
                               QStringLiteral("贷方金额")});
    // Any typed key opens the editor, so a line can be entered without first pressing F2 or
    // double-clicking.
    setEditTriggers(AnyKeyPressed | DoubleClicked | EditKeyPressed);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    verticalHeader()->setDefaultSectionSize(24);
    // The name column takes the spare width; the other columns get fixed widths.
    horizontalHeader()->setSectionResizeMode(kColName, QHeaderView::Stretch);
    setColumnWidth(kColSummary, 220);
    setColumnWidth(kColCode, 110);
    setColumnWidth(kColDebit, 130);
    setColumnWidth(kColCredit, 130);
    setItemDelegate(new VoucherCellDelegate(this));
}

void VoucherGrid::commitPendingEdit() {
    // With no open editor there is nothing to write. Otherwise the editor's text is written into
    // the item before the editor closes, so a save or a move reads the typed value.
    if (state() != EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Example: at row 2 on credit (column 4), col becomes 5 and wraps to row 3, summary. If row 3 does
// not exist, onPastLastLine runs first and may append a line. The cursor only moves if the row
// exists afterwards, so at the end with no callback it stays put.
void VoucherGrid::advance() {
    int row = std::max(currentRow(), 0);
    int col = currentColumn();
    // With no current column, the cursor lands on the summary of the current row, or of row 0 when
    // there is no current row.
    if (col < 0) {
        setCurrentCell(row, kColSummary);
        return;
    }
    col = col == kColCode ? kColDebit : col + 1;  // the name column is read-only
    if (col >= kVoucherColumns) {
        col = kColSummary;
        ++row;
    }
    if (row >= rowCount() && onPastLastLine) onPastLastLine();
    if (row < rowCount()) setCurrentCell(row, col);
}

// Mirror of advance. From the summary it wraps to the credit of the row above. Above row 0 the
// cursor does not move, and onBeforeFirstCell decides what gets focus.
void VoucherGrid::retreat() {
    int row = std::max(currentRow(), 0);
    int col = currentColumn();
    col = col == kColDebit ? kColCode : col - 1;  // the name column is read-only
    if (col < kColSummary) {
        col = kColCredit;
        --row;
    }
    if (row < 0) {
        if (onBeforeFirstCell) onBeforeFirstCell();
        return;
    }
    setCurrentCell(row, col);
}

void VoucherGrid::keyPressEvent(QKeyEvent* event) {
    // Keys with Ctrl or Alt keep the table's usual handling.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const int key = event->key();
    if (plain && key == Qt::Key_Backtab) {
        retreat();
        event->accept();
        return;
    }
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)) {
        // Tab always moves. Enter is first offered to onEnter and only moves the cursor when that
        // is unset or returns false.
        if (key != Qt::Key_Tab && onEnter && onEnter(currentRow(), currentColumn())) {
            event->accept();
            return;
        }
        advance();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

VoucherCellDelegate::VoucherCellDelegate(VoucherGrid* grid)
    : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* VoucherCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const int column = index.column();
    // Only the summary and code editors report typing; amount editors never call onTextEdited.
    if (line && (column == kColSummary || column == kColCode))
        connect(line, &QLineEdit::textEdited, this, [this, column](const QString& text) {
            if (onTextEdited) onTextEdited(column, text);
        });
    return editor;
}

void VoucherCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Amount editors start from the signed value kept under Qt::UserRole, not from the shown text.
    if (line && isAmountColumn(index.column())) {
        line->setText(index.data(Qt::UserRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
    if (line && index.column() == kColSummary) {
        line->setMaxLength(int(kSummaryTypedChars));
        // An empty summary starts as the one of the line above.
        if (line->text().isEmpty() && index.row() > 0)
            line->setText(index.sibling(index.row() - 1, kColSummary).data().toString());
    }
}

bool VoucherCellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // onEditorKey sees every key first, so the window can claim Up and Down for its completion
        // list before the grid moves.
        if (onEditorKey && onEditorKey(key, qobject_cast<QLineEdit*>(object))) return true;
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                      key->key() == Qt::Key_Tab)) {
            auto* editor = qobject_cast<QWidget*>(object);
            // The edit is committed before the editor closes, so the item holds the typed text
            // when advance moves the cursor. Returning true keeps the key from reaching the editor
            // or the view.
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            grid_->advance();
            return true;
        }
        if (plain && key->key() == Qt::Key_Backtab) {
            auto* editor = qobject_cast<QWidget*>(object);
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            grid_->retreat();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace chenglan::ui
