#pragma once
// The payslips "打印工资条", the pay sheet "打印工资表" and the summary
// "工资汇总表" of a month: a grid with the department filter, the print
// window of the report keys gz_gzt, gz_gzffb and gz_gzhzb, and the
// spreadsheet export.

#include "core/payroll/wage_sheets.h"
#include "ui/shell/grid_window.h"

class QComboBox;

namespace chenglan::ui {

enum class WageSheetKind { Slips, PaySheet, Summary };

class WageSheetWindow : public GridWindow {
    Q_OBJECT
  public:
    WageSheetWindow(UiContext& ui, Database& db, WageSheetKind kind, WageMonth month,
                    QWidget* parent = nullptr);
    QComboBox* departments() const { return departments_; }
    void reload();
    // "打印预览&P": the report engine's print window on the sheet's report key.
    void print();
    // "删除&D" of the summary: the current department's row leaves the sheet
    // shown and printed (until the department filter reloads it).
    void dropCurrentRow();

  private:
    Database& db_;
    WageSheetKind kind_;
    WageMonth month_;
    QComboBox* departments_;
    WageSheet summary_;
};

}  // namespace chenglan::ui
