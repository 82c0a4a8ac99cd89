#pragma once
// What the lists of voucher lines (review list, posting window) share: the
// lines of odd-numbered vouchers are shaded so that each voucher stands out
// from its neighbours, and a listed voucher opens in the voucher window.

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "core/ledgerdb/data_table.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/shell/ui_context.h"

namespace chenglan {
struct Session;
struct Settings;
}  // namespace chenglan

namespace chenglan::ui {

class VoucherWindow;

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

// Hides the year and month columns: every line of the list is of one month,
// which the window shows above the list.
void hideListedMonth(QTableView* view, const DataTable& lines);

// Runs `open` on a double-click or on Enter in the list. Enter is taken by
// the list so that it does not also press the window's default button.
void openLineOnEnterOrDoubleClick(QAbstractItemView* view, std::function<void()> open);

// Shows the voucher in the voucher window in `mode`; true when the window
// changed vouchers ("pz_modified"), so that the list reloads.
bool showListedVoucher(UiContext& ui, Database& db, const Session& session,
                       const Settings& settings, const VoucherKey& key, EntryMode mode,
                       QWidget* parent, const std::function<void(VoucherWindow&)>& beforeShow);

}  // namespace chenglan::ui
