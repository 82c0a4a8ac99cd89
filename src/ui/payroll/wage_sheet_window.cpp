/*
 * Shows one month's payslips, pay sheet or wage summary in a grid, with a department combo whose
 * item data is a code prefix for the payroll core. Each change of the combo runs reload, which
 * fetches the chosen sheet for that prefix and turns it into a DataTable through tableOf. The
 * summary keeps its fetched sheet in summary_, so dropCurrentRow can remove a row and redraw
 * without querying again. print sends the grid's table, or for payslips a table of text blocks, to
 * the print window after making sure the report key has at least one stored layout.
 */
#include "ui/payroll/wage_sheet_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_store.h"
#include "ui/ledgerdb/print_window.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

struct KindText {
    const char* objectName;
    const char* caption;
    const char* gridName;
    const char* exportTitle;
};
// Indexed by the WageSheetKind value, so the order must stay Slips, PaySheet, Summary. Each entry
// holds the object name, the caption, the grid and report key, and the export heading.
const KindText kKinds[] = {{"Tgz_gzt", "打印工资条", "gz_gzt", "工 资 表"},
                           {"Tgz_gzffb", "打印工资表", "gz_gzffb", "工资发放表"},
                           {"Tgz_gzhzb", "工资汇总表", "gz_gzhzb", "工资汇总表"}};

// The detail sheets lead with number, name and department; the summary leads with department code
// and department only. Amount columns are keyed "je" plus the field id, so field 7 gives "je7".
// Cells are pushed in column order, so each row needs one amount per sheet column.
DataTable tableOf(const WageSheet& sheet, bool summary) {
    DataTable t;
    t.columns.push_back({"bh", summary ? "部门编码" : "编号", CellKind::Text});
    t.columns.push_back({"mc", summary ? "部门" : "姓名", CellKind::Text});
    if (!summary) t.columns.push_back({"bm", "部门", CellKind::Text});
    for (const WageSheetColumn& c : sheet.columns)
        t.columns.push_back({"je" + std::to_string(c.fieldId), c.caption, CellKind::Money});
    for (const WageSheetRow& r : sheet.rows) {
        std::vector<Cell> cells;
        cells.reserve(3 + r.amounts.size());
        cells.emplace_back(std::in_place_type<std::string>, r.number);
        cells.emplace_back(std::in_place_type<std::string>, r.name);
        if (!summary) cells.emplace_back(std::in_place_type<std::string>, r.department);
        for (Money m : r.amounts) cells.emplace_back(std::in_place_type<Money>, m);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace

WageSheetWindow::WageSheetWindow(UiContext& ui, Database& db, WageSheetKind kind, WageMonth month,
                                 QWidget* parent)
    : GridWindow(ui, QString::fromUtf8(kKinds[static_cast<int>(kind)].caption),
                 QString::fromUtf8(kKinds[static_cast<int>(kind)].gridName), parent),
      db_(db),
      kind_(kind),
      month_(month) {
    const KindText& text = kKinds[static_cast<int>(kind)];
    setObjectName(QString::fromUtf8(text.objectName));
    departments_ = new QComboBox(this);
    // The first entry's data is an empty QString, and every other entry's data is its department
    // code; reload passes this data on as the prefix.
    departments_->addItem(QStringLiteral("全部部门"), QString());
    for (const AuxCode& d : loadAuxCodes(db_, Dimension::Department))
        departments_->addItem(qs(d.code + "-" + d.name), qs(d.code));
    buttonRow()->insertWidget(0, departments_);
    // Any change of department reloads from the database, which also brings back summary rows
    // dropped earlier.
    connect(departments_, &QComboBox::currentIndexChanged, this, &WageSheetWindow::reload);
    setExportTitles(QString::fromUtf8(text.exportTitle), {qs(wageMonthTitle(month))});
    onPrint = [this](GridWindow&) { print(); };
    // Only the summary gets a delete button, because only its sheet is kept in summary_ for
    // dropCurrentRow.
    if (kind == WageSheetKind::Summary) {
        auto* drop = new QPushButton(QStringLiteral("删除&D"), this);
        buttonRow()->insertWidget(1, drop);
        connect(drop, &QPushButton::clicked, this, &WageSheetWindow::dropCurrentRow);
    }
    reload();
}

// The report key's layouts; a key without any gets a plain layout of the
// month's columns first (the columns follow the items, so no fixed layout
// ships with the program).
void WageSheetWindow::print() {
    const KindText& text = kKinds[static_cast<int>(kind_)];
    PrintRequest request;
    request.source = text.gridName;
    request.data = table();
    // Payslips print as text blocks rather than the grid: the slips are fetched again with the
    // current prefix, and the block table gets 3 + column-count text columns with blank captions,
    // so 5 wage columns give c1 to c8.
    if (kind_ == WageSheetKind::Slips) {
        const WageSheet slips =
            payslips(db_, month_, departments_->currentData().toString().toStdString());
        DataTable blocks;
        const auto lines = payslipBlocks(slips, month_);
        for (std::size_t k = 0; k < 3 + slips.columns.size(); ++k)
            blocks.columns.push_back({"c" + std::to_string(k + 1), " ", CellKind::Text});
        for (const auto& line : lines) {
            std::vector<Cell> cells;
            for (const std::string& t : line)
                cells.emplace_back(std::in_place_type<std::string>, t);
            blocks.rows.push_back(std::move(cells));
        }
        request.data = std::move(blocks);
    }
    request.parameters = {{"工资月份", wageMonthTitle(month_)}};
    try {
        // A layout-store failure is reported with the object name and ".BitBtn1Click--" and the
        // print window is not opened. The default layout is built from the request's columns with
        // no rows.
        ReportList layouts = ReportList::load(db_, request.source);
        if (layouts.empty()) {
            layouts.add(
                std::string(kSystemLayoutName),
                serialize(defaultLayout(text.exportTitle, DataTable{request.data.columns, {}})));
            layouts.save(db_);
        }
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QString::fromUtf8(text.objectName) +
                                      QStringLiteral(".BitBtn1Click--") +
                                      QString::fromUtf8(e.what()));
        return;
    }
    PrintWindow(ui_.boxes, ui_.errorSink(this), db_, request, ui_.home.tempFolder(), this).exec();
}

// The row index comes from the grid's current cell and is -1 when nothing is current; a row that
// dropSummaryRow refuses leaves the sheet unchanged.
void WageSheetWindow::dropCurrentRow() {
    const int row = view()->currentIndex().row();
    if (row < 0 || !dropSummaryRow(summary_, static_cast<std::size_t>(row))) return;
    setTable(tableOf(summary_, true));
    // The selection stays at the same index, clamped to the new last row: dropping row 4 of 5
    // selects row 3 of the remaining 4.
    view()->selectRow(std::min(row, static_cast<int>(summary_.rows.size()) - 1));
}

// Only DbError is caught; it is reported with ".ComboBox1Change--", and the grid keeps its
// previous table.
void WageSheetWindow::reload() {
    const std::string prefix = departments_->currentData().toString().toStdString();
    try {
        switch (kind_) {
            case WageSheetKind::Slips:
                setTable(tableOf(payslips(db_, month_, prefix), false));
                break;
            case WageSheetKind::PaySheet:
                setTable(tableOf(paySheet(db_, month_, prefix), false));
                break;
            case WageSheetKind::Summary:
                // Stored before drawing, so drops work on the freshly loaded sheet.
                summary_ = wageSummary(db_, month_, prefix);
                setTable(tableOf(summary_, true));
                break;
        }
    } catch (const DbError& e) {
        if (ui_.reportError)
            ui_.reportError(this, QString::fromUtf8(kKinds[static_cast<int>(kind_)].objectName) +
                                      QStringLiteral(".ComboBox1Change--") +
                                      QString::fromUtf8(e.what()));
    }
}

}  // namespace chenglan::ui
