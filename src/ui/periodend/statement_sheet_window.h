#pragma once
// A filled statement sheet inside the program, for users without a
// spreadsheet program: the values in a grid with the merged headings, printed
// and exported to PDF through the report engine.

#include <QDialog>
#include <functional>

#include "core/ledgerdb/report_compose.h"
#include "core/periodend/statement_print.h"
#include "core/periodend/statements.h"
#include "ui/shell/ui_context.h"

class QTableWidget;

namespace chenglan::ui {

class StatementSheetWindow : public QDialog {
    Q_OBJECT
  public:
    // `title` names the statement, `subtitle` the period ("2026年一季度").
    StatementSheetWindow(UiContext& ui, const StatementSheet& sheet, const QString& title,
                         const QString& subtitle, const std::string& accountSetName,
                         QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    // The sheet as it prints: see statementPrint.
    RenderedReport report() const;

    // Replaceable for tests: the preview (which prints) and the file dialog.
    std::function<void(const RenderedReport& report, const QString& title)> preview;
    std::function<QString(QWidget* parent, const QString& proposed)> pdfFileDialog;

    void printSheet();
    void exportPdf();

  private:
    UiContext& ui_;
    QTableWidget* grid_;
    StatementPrint print_;
    QString title_, subtitle_;
    std::string accountSetName_;
};

}  // namespace chenglan::ui
