#pragma once
// "现金流量拆分" (Txjllgzdg): the lines of the vouchers to split, odd vouchers
// shaded, and below them the stored split of the voucher under the cursor.
// "显示&V" opens the voucher, "凭证拆分&F" its split and then moves on to
// the next voucher.

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "core/periodend/cash_flow_pending.h"
#include "ui/shell/ui_context.h"

class QLabel;
class QTableWidget;

namespace chenglan {
struct Session;
}

namespace chenglan::ui {

class VoucherWindow;

class CashFlowPendingWindow : public QDialog {
    Q_OBJECT
  public:
    CashFlowPendingWindow(UiContext& ui, Database& db, const Session& session,
                          const PendingConditions& conditions, QWidget* parent = nullptr);

    QTableWidget* lines() const { return lines_; }
    QTableWidget* split() const { return split_; }
    QLabel* yearLabel() const { return year_; }
    QLabel* periodLabel() const { return period_; }
    std::optional<VoucherKey> currentVoucher() const;

    void showVoucher();
    void splitVoucher();

    // Tests run the voucher window themselves.
    std::function<void(VoucherWindow&)> runVoucherWindow;

  private:
    void reload();
    void showSplit();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    PendingConditions conditions_;
    std::vector<PendingLine> rows_;
    QLabel* year_;
    QLabel* period_;
    QTableWidget* lines_;
    QTableWidget* split_;
};

}  // namespace chenglan::ui
