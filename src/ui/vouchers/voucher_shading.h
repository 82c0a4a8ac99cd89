#pragma once
// Lists of voucher lines shade the lines of odd-numbered vouchers, so that
// each voucher stands out from its neighbours.

#include <QStyledItemDelegate>

namespace chenglan::ui {

class VoucherShading : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // `numberColumn` holds the voucher number of each row.
    VoucherShading(int numberColumn, QObject* parent)
        : QStyledItemDelegate(parent), numberColumn_(numberColumn) {}

    static bool shaded(const QModelIndex& index, int numberColumn) {
        return index.siblingAtColumn(numberColumn).data().toInt() % 2 == 1;
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (shaded(index, numberColumn_)) option->backgroundBrush = QColor(0xE8, 0xEE, 0xF7);
    }

  private:
    int numberColumn_;
};

}  // namespace chenglan::ui
