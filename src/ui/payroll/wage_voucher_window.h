#pragma once
// "制作工资费用分摊凭证": the allocation lines and the wage-cost voucher they
// make, handed over unsaved.

#include <QDialog>
#include <functional>

#include "core/payroll/wage_voucher.h"
#include "core/shell/account_set_info.h"

class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

struct UiContext;

class WageVoucherWindow : public QDialog {
    Q_OBJECT
  public:
    WageVoucherWindow(UiContext& ui, Database& db, const Session& session,
                      QWidget* parent = nullptr);
    QTableWidget* grid() const { return grid_; }

    // Where a made voucher goes (the voucher window, unsaved).
    std::function<void(VoucherDraft)> onVoucher;

    // "保存&S": false when a line was refused.
    bool save();
    // "制作凭证&C": saves the lines, then builds and hands over the voucher.
    void makeVoucher();
    void removeLine();
    // "公式" of the current line through the formula editor.
    void editFormula();
    // "借方科目&J" / "贷方科目&K": the chart of accounts as a chooser of a
    // detail account for the current line.
    void pickAccount(bool debit);
    bool modified() const;
    void done(int result) override;

  private:
    void reload();
    std::vector<Allocation> typedLines() const;
    void keepEmptyLastRow();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    std::vector<Allocation> loaded_;
    QTableWidget* grid_;
    bool filling_ = false;
};

}  // namespace chenglan::ui
