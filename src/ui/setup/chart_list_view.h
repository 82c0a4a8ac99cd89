#pragma once
// "科目字典": the chart of accounts as a list, down to a chosen level, for
// printing and the spreadsheet.

#include "core/ledgerdb/data_table.h"
#include "ui/shell/grid_window.h"

class QSpinBox;

namespace chenglan::ui {

// The print source of the list (`form` of the report table).
inline constexpr const char* kChartListPrintSource = "kmzddy";

// The accounts of levels 1..maxLevel in code order: code, name, direction
// (借/贷), the auxiliary accounting among 外币/部门/项目 and the class name.
DataTable chartListTable(Database& db, int maxLevel);

class ChartListView : public GridWindow {
    Q_OBJECT
  public:
    ChartListView(UiContext& ui, Database& db, QWidget* parent = nullptr);

    QSpinBox* levelSpin() const { return level_; }
    // Re-reads the rows for the level chosen.
    void refresh();

  private:
    Database& db_;
    QSpinBox* level_;
};

}  // namespace chenglan::ui
