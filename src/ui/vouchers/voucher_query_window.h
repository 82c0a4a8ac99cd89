#pragma once
// "凭证查询" (Tpzcx): the lines the voucher query found, alternate vouchers
// shaded. Not modal: it stays open while the conditions are changed. A line
// opens its voucher in the voucher window, after which a changed voucher
// reloads the list with the same conditions.

#include <QDialog>
#include <cstddef>
#include <functional>

#include "core/vouchers/voucher_query.h"
#include "ui/shell/ui_context.h"

class QPushButton;
class QTableView;

namespace chenglan {
struct Session;
struct Settings;
}  // namespace chenglan

namespace chenglan::ui {

class VoucherQueryModel;
class VoucherWindow;

class VoucherQueryWindow : public QDialog {
    Q_OBJECT
  public:
    VoucherQueryWindow(UiContext& ui, Database& db, const Session& session,
                       QWidget* parent = nullptr);

    // Runs the query and shows its lines, the cursor on the first; false
    // (after reporting the error) when it fails.
    bool load(const VoucherQueryConditions& conditions);
    // The same in two steps, for a list being shown: the first screen of
    // lines at once, then, right after it is painted, the whole result
    // read again in one go (one consistent reading, replacing the first).
    bool loadInSteps(const VoucherQueryConditions& conditions);
    // True while only the first screen of a longer result is listed.
    bool partial() const { return partial_; }
    void setFirstScreenLines(std::size_t lines) { firstScreen_ = lines; }
    const VoucherQueryConditions& conditions() const { return conditions_; }

    // "查询条件&C": the conditions dialog again, with the conditions shown.
    void editConditions();
    // "显示&V" and a double-click: the current line's voucher in change mode.
    void showVoucher();
    // "打印预览&P": the list through the print window ("pzcx").
    void printPreview();

    // "凭证导出&D" hands the list to whoever exports vouchers; the button is
    // disabled until this is set.
    void setExportHandler(std::function<void(VoucherQueryWindow&)> handler);

    // Replaceable for tests: the voucher window is shown modally, then asked
    // whether vouchers changed.
    std::function<void(VoucherWindow&)> runVoucherWindow;

    QTableView* view() const { return view_; }
    VoucherQueryModel* model() const { return model_; }
    QPushButton* exportButton() const { return export_; }
    // The row of the cursor, -1 when the list is empty.
    int currentRow() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void putCursor(int row);
    // The whole result after the first screen; the cursor stays on its row.
    void loadRest();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    VoucherQueryConditions conditions_;
    VoucherQueryModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QPushButton* export_ = nullptr;
    std::function<void(VoucherQueryWindow&)> exportHandler_;
    std::size_t firstScreen_ = 200;
    bool partial_ = false;
    bool restAfterPaint_ = false;
};

// "会计凭证查询": the conditions dialog, then the list. A list still open is
// kept: the dialog shows its conditions and the list reloads. The export
// handler, when given, serves the list's "凭证导出&D". nullptr when the dialog
// was cancelled or the query failed.
VoucherQueryWindow* openVoucherQuery(UiContext& ui, Database& db, const Session& session,
                                     QWidget* parent,
                                     std::function<void(VoucherQueryWindow&)> exportHandler = {});

}  // namespace chenglan::ui
