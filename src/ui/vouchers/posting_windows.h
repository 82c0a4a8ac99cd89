#pragma once
// Posting of the current month: "凭证记帐" (Tpzjz) lists the lines to post
// and posts them with a progress bar; "恢复登帐" (Tfjz) takes the month back.

#include <QDialog>
#include <functional>
#include <vector>

#include "core/shell/settings.h"
#include "core/vouchers/month_lines.h"
#include "ui/shell/grid_window.h"
#include "ui/shell/ui_context.h"

class QProgressBar;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class VoucherWindow;

class PostingWindow : public GridWindow {
    Q_OBJECT
  public:
    PostingWindow(UiContext& ui, Database& db, const Session& session, const Settings& settings,
                  QWidget* parent = nullptr);

    void reload();
    void post();
    void showVoucher();

    const std::vector<MonthLine>& lines() const { return lines_; }
    QProgressBar* progressBar() const { return progress_; }
    bool shaded(int row) const;

    std::function<void(VoucherWindow&)> beforeVoucherWindowShows;

  private:
    Database& db_;
    const Session& session_;
    Settings settings_;
    std::vector<MonthLine> lines_;
    QProgressBar* progress_;
};

class ReversePostingDialog : public QDialog {
    Q_OBJECT
  public:
    ReversePostingDialog(UiContext& ui, Database& db, const Session& session,
                         QWidget* parent = nullptr);
    void accept() override;
    QProgressBar* progressBar() const { return progress_; }

  private:
    UiContext& ui_;
    Database& db_;
    const Session& session_;
    QProgressBar* progress_;
};

}  // namespace chenglan::ui
