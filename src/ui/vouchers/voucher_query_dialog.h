#pragma once
// "选择凭证查询条件" (Tpzcx1): the conditions of the voucher query. The
// account fields complete mnemonic codes from the chart and take a code
// from the chart window; the dates keep from <= to by moving the other one.

#include <QDialog>
#include <optional>

#include "core/vouchers/voucher_query.h"
#include "ui/ledgerdb/date_field.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace chenglan {
struct Session;
}

namespace chenglan::ui {

class VoucherQueryDialog : public QDialog {
    Q_OBJECT
  public:
    VoucherQueryDialog(UiContext& ui, Database& db, const Session& session,
                       const VoucherQueryConditions& shown, QWidget* parent = nullptr);

    // The conditions as typed; nullopt (after saying which field is wrong)
    // when an amount is not one.
    std::optional<VoucherQueryConditions> conditions();

    DateField* fromDate() const { return fromDate_; }
    DateField* toDate() const { return toDate_; }
    QLineEdit* fromAccount() const { return fromAccount_; }
    QLineEdit* toAccount() const { return toAccount_; }
    QLineEdit* summary() const { return summary_; }
    QLineEdit* fromAmount() const { return fromAmount_; }
    QLineEdit* toAmount() const { return toAmount_; }
    QComboBox* reviewed() const { return reviewed_; }
    QComboBox* posted() const { return posted_; }
    QLineEdit* fromNumber() const { return fromNumber_; }
    QLineEdit* toNumber() const { return toNumber_; }
    QListWidget* completion() const { return completion_; }

    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showCompletion(QLineEdit* field, const QString& typed);
    // Up/Down in the list: the entry's mnemonic goes into the field.
    void moveInCompletion(QLineEdit* field, int step);
    // A clicked or Enter-taken entry puts its account code into the field.
    void takeCompletion(QLineEdit* field);
    // Leaving a field: a mnemonic becomes its account's code.
    void resolveField(QLineEdit* field);
    void pickAccount(QLineEdit* field);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    AccountNameCache names_;
    DateField* fromDate_ = nullptr;
    DateField* toDate_ = nullptr;
    QLineEdit* fromAccount_ = nullptr;
    QLineEdit* toAccount_ = nullptr;
    QLineEdit* summary_ = nullptr;
    QLineEdit* fromAmount_ = nullptr;
    QLineEdit* toAmount_ = nullptr;
    QComboBox* reviewed_ = nullptr;
    QComboBox* posted_ = nullptr;
    QLineEdit* fromNumber_ = nullptr;
    QLineEdit* toNumber_ = nullptr;
    QListWidget* completion_ = nullptr;
    QLineEdit* completing_ = nullptr;  // the field the shown list belongs to
};

}  // namespace chenglan::ui
