#pragma once
// "科目字典": the chart of accounts as a list, down to a chosen level, for
// printing and the spreadsheet.

#include "core/setup/chart_list.h"
#include "ui/shell/grid_window.h"

class QSpinBox;

namespace chenglan::ui {

// The print source of the list (`form` of the report table).
inline constexpr const char* kChartListPrintSource = kChartListSource;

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
