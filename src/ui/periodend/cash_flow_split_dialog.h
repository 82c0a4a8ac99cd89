#pragma once
// "现金流量初值" (Txjllcf): the cash-flow split of one voucher, or with
// voucher number 0 the cash-flow opening. One row per leaf code; the
// amounts are typed straight into the grid (Enter moves on: inflow, outflow,
// next row). Closing (Esc, "退出") stores the split; a difference from the
// voucher is asked about first, and No keeps the dialog open.

#include <QDialog>
#include <vector>

#include "core/periodend/cash_flow_split.h"
#include "ui/shell/ui_context.h"

#include <QTableWidget>
#include <functional>

namespace chenglan::ui {

// The amounts grid: typing starts an entry, Enter (after an entry or on a
// cell) moves on to the next amount cell.
class SplitGrid : public QTableWidget {
    Q_OBJECT
  public:
    SplitGrid(int rows, int columns, QWidget* parent);
    void commitPendingEdit();
    void advance();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CashFlowSplitDialog : public QDialog {
    Q_OBJECT
  public:
    CashFlowSplitDialog(UiContext& ui, Database& db, const VoucherKey& key,
                        QWidget* parent = nullptr);

    SplitGrid* grid() const { return grid_; }
    // Set once the split was stored.
    bool written() const { return written_; }

    void reject() override;

  private:
    void showRows();
    void cellEdited(QTableWidgetItem* item);

    UiContext& ui_;
    Database& db_;
    VoucherKey key_;
    std::vector<CashFlowSplitRow> rows_;
    SplitGrid* grid_ = nullptr;
    bool showing_ = false;
    bool written_ = false;
};

// The voucher window's "拆分&C": the checks, then the dialog for the saved
// voucher; true when the dialog was shown.
bool splitVoucherCashFlow(UiContext& ui, QWidget* parent, Database& db, VoucherDraft& draft);

}  // namespace chenglan::ui
