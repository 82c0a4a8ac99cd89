#pragma once
// "科目汇总条件" (Tkmhz1): the date range, the voucher numbers and the review
// and posting marks of the account summary.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "core/books/summary_reports.h"
#include "ui/ledgerdb/date_field.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QSpinBox;

namespace chenglan::ui {

class AccountSummaryDialog : public QDialog {
    Q_OBJECT
  public:
    AccountSummaryDialog(UiContext& ui, const AccountSummaryRequest& start,
                         QWidget* parent = nullptr);
    AccountSummaryRequest request() const;
    // Runs on "确定": false keeps the dialog open.
    std::function<bool(const AccountSummaryRequest&)> onAccept;

    DateField* fromDate() const { return from_; }
    DateField* toDate() const { return to_; }
    QSpinBox* fromNumber() const { return fromNumber_; }
    QComboBox* postedBox() const { return posted_; }

  private:
    DateField* from_;
    DateField* to_;
    QSpinBox* fromNumber_;
    QSpinBox* toNumber_;
    QComboBox* reviewed_;
    QComboBox* posted_;
};

}  // namespace chenglan::ui
