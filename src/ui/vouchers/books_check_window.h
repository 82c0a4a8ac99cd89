#pragma once
// "数据校验": the books computed again from the posted vouchers and the
// openings, every difference and voucher fault listed, and the
// administrator's repair. The work is in core/vouchers/books_check.h.

#include <QDialog>
#include <optional>

#include "core/shell/account_set_info.h"
#include "core/vouchers/books_check.h"
#include "ui/shell/ui_context.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class BooksCheckWindow : public QDialog {
    Q_OBJECT
  public:
    // Checks every year at once.
    BooksCheckWindow(UiContext& ui, Database& db, const Session& session,
                     QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QSpinBox* yearBox() const { return year_; }
    QLabel* summary() const { return summary_; }
    QPushButton* repairButton() const { return repair_; }
    const BooksReport& report() const { return report_; }

    // "校验&C": the chosen year (or every year) checked again.
    void check();
    // "修复&R": the administrator's repair after its question, then a new check.
    void repair();
    // "用xls打开&X": the list as a spreadsheet, which then opens.
    void exportToSpreadsheet();
    QPushButton* exportButton() const { return export_; }

  private:
    std::optional<int> chosenYear() const;
    ReaderFactory reader() const;
    void display();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    BooksReport report_;
    DataTable shown_;
    bool administrator_ = false;
    QSpinBox* year_;
    QLabel* summary_;
    QTableWidget* table_;
    QPushButton* repair_;
    QPushButton* export_;
};

}  // namespace chenglan::ui
