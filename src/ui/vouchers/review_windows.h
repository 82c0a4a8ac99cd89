#pragma once
// Review of vouchers: "选择月份" (Tpzsh1) picks the month, "凭证审核" (Tpzsh)
// lists its unposted lines for batch review, review of one voucher in the
// voucher window, printing and the spreadsheet.

#include <QDialog>
#include <functional>
#include <vector>

#include "core/shell/settings.h"
#include "core/vouchers/month_lines.h"
#include "ui/shell/grid_window.h"
#include "ui/shell/ui_context.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class PrintWindow;
class VoucherWindow;

struct ReviewChoice {
    int year = 0, month = 0;
    bool onlyUnreviewed = false;
};

// "选择月份": "确定" refuses a month before the start of the account set and
// logs "进入复核凭证:" + year + "-" + month.
class ReviewMonthDialog : public QDialog {
    Q_OBJECT
  public:
    ReviewMonthDialog(UiContext& ui, Database& db, const Session& session,
                      const ReviewChoice& proposed, QWidget* parent = nullptr);
    ReviewChoice choice() const;
    QSpinBox* yearBox() const { return year_; }
    QSpinBox* monthBox() const { return month_; }
    QCheckBox* onlyUnreviewedBox() const { return only_; }
    void accept() override;

  private:
    UiContext& ui_;
    Database& db_;
    const Session& session_;
    QSpinBox* year_;
    QSpinBox* month_;
    QCheckBox* only_;
};

class ReviewListWindow : public GridWindow {
    Q_OBJECT
  public:
    ReviewListWindow(UiContext& ui, Database& db, const Session& session, const Settings& settings,
                     const ReviewChoice& choice, QWidget* parent = nullptr);

    void reload();
    void batchReview();
    void reviewCurrent();
    void print();
    void changeConditions();

    const std::vector<MonthLine>& lines() const { return lines_; }
    const ReviewChoice& choice() const { return choice_; }
    QLabel* periodPanel() const { return period_; }
    bool shaded(int row) const;

    // Tests look at (and close) the windows this one opens.
    std::function<void(VoucherWindow&)> beforeVoucherWindowShows;
    std::function<void(PrintWindow&)> beforePrintWindowShows;
    std::function<void(ReviewMonthDialog&)> beforeConditionsShow;

  private:
    Database& db_;
    const Session& session_;
    Settings settings_;
    ReviewChoice choice_;
    std::vector<MonthLine> lines_;
    QLabel* period_;
};

}  // namespace chenglan::ui
