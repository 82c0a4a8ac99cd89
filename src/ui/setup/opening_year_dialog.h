#pragma once
// "选择年份" (Tkmqc1): the year whose opening balances are to be entered. The
// year rules live in core/setup/openings.h.

#include <QDialog>
#include <optional>

#include "core/shell/account_set_info.h"
#include "ui/shell/ui_context.h"

class QPushButton;
class QSpinBox;

namespace chenglan::ui {

class OpeningYearDialog : public QDialog {
    Q_OBJECT
  public:
    OpeningYearDialog(UiContext& ui, const AccountSetInfo& info, QWidget* parent = nullptr);

    QSpinBox* yearSpin() const { return year_; }
    QPushButton* okButton() const { return ok_; }
    int year() const;

    // Runs the dialog; the accepted year, or nullopt when it was cancelled.
    static std::optional<int> choose(UiContext& ui, const AccountSetInfo& info,
                                     QWidget* parent = nullptr);

  private:
    void confirm();

    UiContext& ui_;
    AccountSetInfo info_;
    QSpinBox* year_;
    QPushButton* ok_;
};

}  // namespace chenglan::ui
