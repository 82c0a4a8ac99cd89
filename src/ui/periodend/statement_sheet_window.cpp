/*
 * Shows a filled StatementSheet in a read-only grid, with print and PDF export. The constructor
 * sizes the grid from the largest row and column among the values and the merged ranges. It then
 * places each value, formatting numbers with statementAmountText and aligning them right, and
 * spans the merged ranges. Printing and export both go through report(), which composes the
 * StatementPrint built from the sheet, using the account set name and the period as variables.
 * preview and pdfFileDialog are std::function hooks that the constructor sets to defaults and the
 * two actions call.
 */
#include "ui/periodend/statement_sheet_window.h"

#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ledgerdb/pdf_writer.h"
#include "core/periodend/statement_print.h"
#include "core/periodend/xlsx_workbook.h"
#include "ui/ledgerdb/report_painter.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

StatementSheetWindow::StatementSheetWindow(UiContext& ui, const StatementSheet& sheet,
                                           const QString& title, const QString& subtitle,
                                           const std::string& accountSetName, QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      grid_(new QTableWidget(this)),
      print_(statementPrint(sheet, title.toStdString())),
      title_(title),
      subtitle_(subtitle),
      accountSetName_(accountSetName) {
    setWindowTitle(title + QStringLiteral("  ") + subtitle);
    // Sheet rows and columns are 1-based, so the largest of them is the count needed. A sheet with
    // no values and no ranges gives a 0×0 grid.
    int rows = 0, columns = 0;
    for (const SheetValue& v : sheet.values) {
        rows = std::max(rows, v.row);
        columns = std::max(columns, v.column);
    }
    // Merged ranges count too: a heading may span past the last value.
    for (const std::string& range : sheet.merged) {
        // Only the end cell of a range such as "A1:C4" can widen the grid. A range without a colon
        // is skipped.
        const std::size_t colon = range.find(':');
        if (colon == std::string::npos) continue;
        const auto [r, c] = parseCellRef(range.substr(colon + 1));
        // A row of 0 means the reference did not parse. An end more than 100 rows or columns past
        // the values is skipped. For example, with values up to row 40, an end at row 140 still
        // counts but one at row 141 does not.
        if (r == 0 || r > rows + 100 || c > columns + 100) continue;  // not a whole-sheet range
        rows = std::max(rows, r);
        columns = std::max(columns, c);
    }
    grid_->setRowCount(rows);
    grid_->setColumnCount(columns);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList letters;
    // The headers are spreadsheet letters from columnLetters, starting at column 1.
    for (int c = 1; c <= columns; ++c) letters << QString::fromStdString(columnLetters(c));
    grid_->setHorizontalHeaderLabels(letters);
    for (const SheetValue& v : sheet.values) {
        const std::string text = v.isNumber ? statementAmountText(v.text) : v.text;
        auto* item = new QTableWidgetItem(QString::fromStdString(text));
        if (v.isNumber) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Sheet coordinates are 1-based and the table's are 0-based, so B3 goes to row 2, column
        // 1.
        grid_->setItem(v.row - 1, v.column - 1, item);
    }
    // A merged heading spans its cells, as the spreadsheet shows it.
    for (const std::string& range : sheet.merged) {
        const std::size_t colon = range.find(':');
        if (colon == std::string::npos) continue;
        const auto [r1, c1] = parseCellRef(range.substr(0, colon));
        const auto [r2, c2] = parseCellRef(range.substr(colon + 1));
        // Skips unparsed cells, ranges ending outside the grid (the whole-sheet ranges dropped
        // above) and single-cell ranges. "A1:D1" gives setSpan(0, 0, 1, 4).
        if (r1 == 0 || r2 == 0 || r2 > rows || c2 > columns || (r1 == r2 && c1 == c2)) continue;
        grid_->setSpan(r1 - 1, c1 - 1, r2 - r1 + 1, c2 - c1 + 1);
        // Only the top-left cell of the range can hold the text, and it is centred only if a value
        // was placed there.
        if (auto* item = grid_->item(r1 - 1, c1 - 1)) item->setTextAlignment(Qt::AlignCenter);
    }
    grid_->resizeColumnsToContents();

    // Default hooks: the report preview, and a save dialog limited to *.pdf. Tests can replace
    // either one before calling the actions.
    preview = [this](const RenderedReport& report, const QString& caption) {
        previewReport(report, caption, this);
    };
    pdfFileDialog = [](QWidget* p, const QString& proposed) {
        return QFileDialog::getSaveFileName(p, QStringLiteral("导出PDF"), proposed,
                                            QStringLiteral("PDF (*.pdf)"));
    };
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "打印&P", false), &QPushButton::clicked, this,
            &StatementSheetWindow::printSheet);
    connect(addButton(this, buttons, "导出PDF(&F)", false), &QPushButton::clicked, this,
            &StatementSheetWindow::exportPdf);
    buttons->addStretch();
    connect(addButton(this, buttons, "退出&Esc", false), &QPushButton::clicked, this,
            &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(760, 560);
}

RenderedReport StatementSheetWindow::report() const {
    // The report gets two variables, the account set name and "期间" set to the subtitle. Today's
    // date goes in as yyyy-MM-dd.
    const ReportVariables variables{{std::string(kAccountSetNameVariable), accountSetName_},
                                    {"期间", subtitle_.toStdString()}};
    return composeReport(print_.layout, print_.table, variables,
                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

void StatementSheetWindow::printSheet() {
    try {
        // An exception from composing or previewing is shown in a message box and does not leave
        // the slot.
        if (preview) preview(report(), title_);
    } catch (const std::exception& e) {
        ui_.boxes.info(this, QString::fromUtf8(e.what()));
    }
}

void StatementSheetWindow::exportPdf() {
    const QString proposed =
        QString::fromStdString((ui_.home.tempFolder() / "statement.pdf").string());
    const QString file = pdfFileDialog ? pdfFileDialog(this, proposed) : QString();
    if (file.isEmpty()) return;
    try {
        writePdf(report(), file.toStdString());
    } catch (const std::exception& e) {
        // The message names the file and then gives the exception text.
        ui_.boxes.info(this, QStringLiteral("无法写入文件 ") + file + QStringLiteral("：") +
                                 QString::fromUtf8(e.what()));
    }
}

}  // namespace chenglan::ui
