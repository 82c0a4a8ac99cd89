#pragma once
// "结转损益科目" (Tjzsy): the carry-forward pairs and the choice of mode; its
// "确认" builds the carry-forward voucher (core/periodend/carry_forward.h),
// which the caller hands to the voucher window for the user to save.

#include <QDialog>
#include <functional>
#include <optional>

#include "core/vouchers/voucher_entry.h"
#include "ui/shell/ui_context.h"

class QRadioButton;
class QTableWidget;

namespace chenglan {
struct Session;
}

namespace chenglan::ui {

class CarryForwardDialog : public QDialog {
    Q_OBJECT
  public:
    CarryForwardDialog(UiContext& ui, Database& db, const Session& session,
                       QWidget* parent = nullptr);

    // The voucher "确认" built; the dialog was accepted.
    const std::optional<VoucherDraft>& voucher() const { return voucher_; }

    QTableWidget* pairs() const { return pairs_; }
    QRadioButton* pairsMode() const { return pairsMode_; }
    QRadioButton* automaticMode() const { return automaticMode_; }

    // Picks an account in the chart under the given title; empty when none
    // was picked. Tests replace it.
    std::function<QString(const QString& title)> pickAccount;

    void checkAll();
    void addPair();
    void deletePair();
    void confirm();

  private:
    void loadPairs();
    void modeChosen(int jzFlag);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    std::optional<VoucherDraft> voucher_;
    QTableWidget* pairs_ = nullptr;
    QRadioButton* pairsMode_ = nullptr;
    QRadioButton* automaticMode_ = nullptr;
};

}  // namespace chenglan::ui
