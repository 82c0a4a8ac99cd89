/*
 * Declares the workload entry dialog, which keeps loaded or last saved rows in rows_ beside the
 * grid.
 */
#pragma once
// Tgdzc_gzl "工作量录入": the month's workload of the workload-method assets.

#include <QDialog>
#include <vector>

#include "core/assets/depreciation_run.h"
#include "ui/shell/ui_context.h"

class QTableWidget;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class WorkloadWindow : public QDialog {
    Q_OBJECT
  public:
    WorkloadWindow(UiContext& ui, Database& db, const Session& session, QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    void confirm();
    void reject() override;

  private:
    // Copies rows_ with column 4 parsed into each amount; readable, when given, turns false on any
    // non-integer cell.
    std::vector<WorkloadRow> onScreen(bool* readable = nullptr) const;
    bool save();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    std::vector<WorkloadRow> rows_;
    QTableWidget* table_;
};

}  // namespace chenglan::ui
