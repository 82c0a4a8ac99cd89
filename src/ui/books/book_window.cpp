/*
 * The shared window for books and reports, built on GridWindow. showBook loads the rows and stores
 * the year and period texts that printTable later passes to the print layouts. Row actions read
 * the current row's cells by field name. Enter and double-click go to onOpenRow when a book sets
 * it, otherwise to the row's voucher. The chart button stays hidden until enableChart supplies a
 * year. The database and session are held by reference, so they must outlive the window.
 */
#include "ui/books/book_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/books/chart_index.h"
#include "core/books/year_figures.h"
#include "core/ledgerdb/book_layouts.h"
#include "core/shell/account_set_info.h"
#include "core/shell/settings.h"
#include "ui/books/balance_chart.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {

BookWindow::BookWindow(UiContext& ui, Database& db, const Session& session, const QString& caption,
                       const QString& gridName, std::string printSource, QWidget* parent)
    : GridWindow(ui, caption, gridName, parent),
      db_(db),
      session_(session),
      printSource_(std::move(printSource)) {
    header_ = new QLabel(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, header_);
    auto* conditions = new QPushButton(QStringLiteral("查询条件&C"), this);
    auto* voucher = new QPushButton(QStringLiteral("显示凭证&V"), this);
    // These buttons take positions 1 to 3 of GridWindow's button row, so their places depend on
    // what that row already holds.
    buttonRow()->insertWidget(1, conditions);
    buttonRow()->insertWidget(2, voucher);
    connect(conditions, &QPushButton::clicked, this, [this] {
        if (onConditions) onConditions(*this);
    });
    chart_ = new QPushButton(QStringLiteral("余额图&T"), this);
    chart_->hide();
    buttonRow()->insertWidget(3, chart_);
    connect(chart_, &QPushButton::clicked, this, &BookWindow::showChart);
    connect(voucher, &QPushButton::clicked, this, &BookWindow::showVoucher);
    // Enter in the grid opens the row's voucher rather than pressing a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // The filter turns Enter in the grid into openCurrentRow; subclasses handle their own keys
    // first and then fall back to this one.
    view()->installEventFilter(this);
    connect(view(), &QTableView::doubleClicked, this, &BookWindow::openCurrentRow);
    // By default the whole shown table prints under the source given at construction; subclasses
    // may replace onPrint.
    onPrint = [this](GridWindow& list) { printTable(list.table(), printSource_); };
}

void BookWindow::printTable(DataTable rows, const std::string& source,
                            std::vector<std::pair<std::string, std::string>> parameters) {
    // An empty table opens no print window.
    if (rows.rows.empty()) return;
    PrintRequest request;
    request.source = source;
    request.accountSetName = session_.setName;
    request.data = std::move(rows);
    // The default parameters are the year and period captions from the last showBook, plus the
    // book format when one has been set.
    if (parameters.empty()) {
        parameters = {{"会计年度", yearText_.toStdString()}, {"期间", periodText_.toStdString()}};
        if (!printFormat_.empty())
            parameters.emplace_back(std::string(kBookFormatParameter), printFormat_);
    }
    request.parameters = std::move(parameters);
    PrintWindow(ui_.boxes, ui_.errorSink(this), db_, request, ui_.home.tempFolder(), this).exec();
}

bool BookWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openCurrentRow();
            return true;
        }
    }
    return GridWindow::eventFilter(watched, event);
}

void BookWindow::showBook(DataTable table, const QString& yearText, const QString& periodText,
                          const QString& accountText) {
    yearText_ = yearText;
    periodText_ = periodText;
    header_->setText(yearText + QStringLiteral("    ") + periodText +
                     (accountText.isEmpty() ? QString() : QStringLiteral("    ") + accountText));
    setExportTitles(windowTitle(), {yearText, periodText, accountText});
    // Amounts with thousands separators, zero shown blank; rates with their decimals.
    std::vector<std::string> formats;
    for (const DataColumn& c : table.columns)
        formats.push_back(c.kind == CellKind::Money ? "##,###.00;-##,###.00;#;#"
                          : c.name == "hl"          ? "#.######"
                                                    : "");
    setTable(std::move(table), std::move(formats));
    // The first row is selected so that the voucher and chart actions have a current row at once.
    if (model()->rowCount() > 0) view()->selectRow(0);
}

void BookWindow::showFields(const std::vector<std::string>& fields) {
    const DataTable& t = table();
    for (int c = 0; c < static_cast<int>(t.columns.size()); ++c) {
        // A column shows when it is listed or when the list is empty; every column is reset, so
        // earlier hideFields calls are undone.
        const bool shown = fields.empty() ||
                           std::find(fields.begin(), fields.end(),
                                     t.columns[static_cast<std::size_t>(c)].name) != fields.end();
        view()->setColumnHidden(c, !shown);
    }
}

void BookWindow::hideFields(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
        const int column = table().columnIndex(field);
        // Unknown field names are ignored.
        if (column >= 0) view()->setColumnHidden(column, true);
    }
}

void BookWindow::openCurrentRow() {
    const int row = view()->currentIndex().row();
    // When onOpenRow is set and there is no current row, nothing happens; there is no fall-back to
    // the voucher.
    if (onOpenRow) {
        if (row >= 0) onOpenRow(*this, row);
        return;
    }
    showVoucher();
}

std::string BookWindow::fieldText(int row, const std::string& field) const {
    const DataTable& t = table();
    const int column = t.columnIndex(field);
    if (row < 0 || row >= static_cast<int>(t.rows.size()) || column < 0) return {};
    return cellText(t.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
}

void BookWindow::enableChart(int year) {
    chartYear_ = year;
    chart_->show();
}

void BookWindow::showChart() {
    const DataTable& t = table();
    const int row = view()->currentIndex().row();
    // The account code comes from the "itembm" column; a book without that column shows no chart.
    const int codeColumn = t.columnIndex("itembm");
    if (row < 0 || row >= static_cast<int>(t.rows.size()) || codeColumn < 0) return;
    const std::string code =
        cellText(t.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(codeColumn)]);
    try {
        const ChartIndex chart = ChartIndex::load(db_);
        const IndexedAccount* account = chart.find(code);
        if (!account) return;  // the total row
        // The chart of accounts and the year's figures are both reloaded on each press, so the
        // chart follows the current database.
        const YearFigures figures = YearFigures::load(db_, chartYear_);
        BalanceChartDialog dialog(QStringLiteral("%1  %2年月末余额")
                                      .arg(QString::fromStdString(account->longName))
                                      .arg(chartYear_),
                                  monthEndBalances(figures.find(code), account->direction), this);
        dialog.exec();
    } catch (const std::exception& e) {
        // A load failure is reported under the "TBookChart" tag, and no chart is shown.
        if (ui_.reportError) ui_.reportError(this, QStringLiteral("TBookChart--") + e.what());
    }
}

void BookWindow::showVoucher() {
    const DataTable& t = table();
    const int row = view()->currentIndex().row();
    const int year = t.columnIndex("kjnf"), month = t.columnIndex("kjyf"),
              number = t.columnIndex("pzbh");
    if (row < 0 || row >= static_cast<int>(t.rows.size()) || year < 0 || month < 0 || number < 0)
        return;
    const auto& cells = t.rows[static_cast<std::size_t>(row)];
    // Year, month and number must each be an integer cell to name a stored voucher.
    const auto* y = std::get_if<std::int64_t>(&cells[static_cast<std::size_t>(year)]);
    const auto* m = std::get_if<std::int64_t>(&cells[static_cast<std::size_t>(month)]);
    const auto* n = std::get_if<std::int64_t>(&cells[static_cast<std::size_t>(number)]);
    if (!y || !m || !n) return;  // opening and total rows carry no voucher
    // The voucher opens with default Settings in review mode and is shown only when openStored
    // succeeds.
    VoucherWindow voucher(ui_, db_, session_, Settings{}, this);
    if (voucher.openStored({static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*n)},
                           EntryMode::Review))
        voucher.exec();
}

}  // namespace chenglan::ui
