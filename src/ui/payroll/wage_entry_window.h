#pragma once
// "选择月份" and "工资录入": the month's wage rows, hand-entered items typed in
// the grid (written at once), formula items and totals read-only; the
// department filter, the item filter and the recalculation.

#include <QDialog>
#include <optional>

#include "core/payroll/wage_data.h"
#include "core/payroll/wage_sheets.h"
#include "core/shell/account_set_info.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

struct UiContext;

// The month dialog of the wage windows; refuses a month before the account
// set's first period.
class WageMonthDialog : public QDialog {
    Q_OBJECT
  public:
    WageMonthDialog(UiContext& ui, Database& db, WageMonth proposed, QWidget* parent = nullptr);
    WageMonth month() const;
    QSpinBox* year() const { return year_; }
    QComboBox* monthBox() const { return month_; }
    void accept() override;

  private:
    UiContext& ui_;
    Database& db_;
    QSpinBox* year_;
    QComboBox* month_;
};

// Asks the month; for the entry window also offers to copy the previous
// month into an empty one. Empty when cancelled.
std::optional<WageMonth> askWageMonth(UiContext& ui, Database& db, WageMonth proposed,
                                      bool offerCopy, QWidget* parent);

class WageEntryWindow : public QDialog {
    Q_OBJECT
  public:
    WageEntryWindow(UiContext& ui, Database& db, const Session& session, WageMonth month,
                    QWidget* parent = nullptr);
    ~WageEntryWindow() override;
    QTableWidget* grid() const { return grid_; }
    QComboBox* departments() const { return departments_; }

    void reload();
    void deleteRow();
    // Enter or a double click on a row's number or name: "查询员工信息", read-only.
    void showEmployee(int row);
    void filterItems();
    void recalculate();
    // The columns hidden by "项目过滤&L", by field id.
    std::vector<int> hiddenFields;

  private:
    void cellEdited(int row, int column);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    WageMonth month_;
    std::vector<WageItem> items_;
    std::vector<WageSheetColumn> columns_;
    std::vector<WageRow> rows_;
    QLabel* title_;
    QComboBox* departments_;
    QTableWidget* grid_;
    bool filling_ = false;
};

}  // namespace chenglan::ui
