#pragma once
// The grid of the voucher window: summary, account code, account name,
// debit and credit, made for typing from the keyboard.

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

class QLineEdit;

namespace chenglan::ui {

// The grid columns.
enum VoucherColumn { kColSummary = 0, kColCode, kColName, kColDebit, kColCredit, kVoucherColumns };

inline bool isAmountColumn(int column) {
    return column == kColDebit || column == kColCredit;
}

// The voucher grid: Enter and Tab move to the next editable cell (also
// straight out of an open editor), typing starts editing.
class VoucherGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit VoucherGrid(QWidget* parent = nullptr);
    // Writes a pending cell edit into the grid (before saving, navigating).
    void commitPendingEdit();
    // Called when the cursor would move past the last line.
    std::function<void()> onPastLastLine;
    // Enter on a cell outside editing; true when the window used it (a picker).
    std::function<bool(int row, int column)> onEnter;
    // Shift+Tab on the first cell: the field before the grid takes over.
    std::function<void()> onBeforeFirstCell;
    void advance();
    // The editable cell before the current one (Shift+Tab).
    void retreat();
    bool isEditing() const { return state() == EditingState; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Amount cells show the magnitude (negative ones red) and edit the signed value.
class VoucherCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    VoucherCellDelegate(VoucherGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    bool eventFilter(QObject* editor, QEvent* event) override;

    // Text typed into the summary or account cell (for the completion list).
    std::function<void(int column, const QString& text)> onTextEdited;
    // A key in an open editor; true when it was used (the completion list's Up and Down).
    std::function<bool(QKeyEvent* key, QLineEdit* editor)> onEditorKey;

  private:
    VoucherGrid* grid_;
};

}  // namespace chenglan::ui
