#pragma once
// "凭证导出到xls" (TpzPrintFrm): batch printing of a month's vouchers. The
// query lists the work rows; the export writes them as voucher forms to a
// spreadsheet in the program's Temp folder and opens it; the same pages
// print, preview or go to a PDF through the report engine.

#include <QDialog>
#include <optional>
#include <vector>

#include "core/vouchers/batch_print.h"
#include "ui/shell/ui_context.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class BatchPrintWindow : public QDialog {
    Q_OBJECT
  public:
    BatchPrintWindow(UiContext& ui, Database& db, const Session& session,
                     QWidget* parent = nullptr);

    // Year, month and, when given, the numbers from..to ("区间").
    void setQuery(int year, int month, std::optional<std::pair<int, int>> range);

    // The dialog that asks for the PDF file; an empty name cancels. Tests
    // replace it.
    std::function<QString(QWidget* parent, const QString& proposed)> pdfFileDialog;
    std::function<void(const RenderedReport& report, const QString& title)> preview;

    QSpinBox* yearBox() const { return year_; }
    QSpinBox* monthBox() const { return month_; }
    QRadioButton* allButton() const { return all_; }
    QRadioButton* rangeButton() const { return range_; }
    QLineEdit* fromEdit() const { return from_; }
    QLineEdit* toEdit() const { return to_; }
    QTableWidget* table() const { return table_; }
    QLabel* statusText() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* exportButton() const { return export_; }
    const std::vector<BatchRow>& rows() const { return rows_; }

    void query();
    void exportXlsx();
    void printPreview();
    void exportPdf();
    void settings();

  private:
    BatchPrintSettings readSettings();
    void showRows();
    void fail(const char* tag, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    BatchPrintSettings settings_;
    std::vector<BatchRow> rows_;
    QSpinBox *year_, *month_;
    QRadioButton *all_, *range_;
    QLabel *fromLabel_, *toLabel_;
    QLineEdit *from_, *to_;
    QTableWidget* table_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton *export_, *print_, *pdf_;
};

// Opens the window for a period and, when given, a range of numbers, and
// runs the query at once (the voucher query's "凭证导出&D").
void openBatchPrint(UiContext& ui, Database& db, const Session& session, QWidget* parent, int year,
                    int month, std::optional<std::pair<int, int>> range = std::nullopt);

}  // namespace chenglan::ui
