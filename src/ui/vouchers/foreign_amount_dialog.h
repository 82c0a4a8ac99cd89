#pragma once
// "输入外币金额" (Twb2): the rate and foreign amount of one voucher line. The
// local amount, rate times foreign amount to the cent, goes to the line's
// credit when that is non-zero, else to its debit, whenever a field is
// confirmed and when the dialog closes.

#include <QDialog>

#include "core/vouchers/voucher.h"

class QLabel;
class QLineEdit;

namespace chenglan::ui {

class ForeignAmountDialog : public QDialog {
    Q_OBJECT
  public:
    // Works on `line`, which must outlive the dialog.
    explicit ForeignAmountDialog(VoucherLine& line, QWidget* parent = nullptr);

    QLineEdit* rateEdit() const { return rate_; }
    QLineEdit* amountEdit() const { return amount_; }
    QLabel* localLabel() const { return local_; }

    void done(int result) override;

  private:
    // Takes both fields into the line (empty = 0) and shows the local amount.
    void apply();

    VoucherLine& line_;
    QLineEdit* rate_;
    QLineEdit* amount_;
    QLabel* local_;
};

}  // namespace chenglan::ui
