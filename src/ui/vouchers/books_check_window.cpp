/*
 * Runs the books check for one year or all years, shows its differences in a table and offers the
 * administrator's repair and a spreadsheet export. The constructor decides once whether the
 * operator may repair, wires the buttons and runs a check at once. check() fills report_, and
 * display() turns it into shown_ and the table, then sets which buttons are enabled. repair() and
 * the year box both lead back to check(). The export writes shown_ as last displayed, without
 * checking again.
 */
#include "ui/vouchers/books_check_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/grid_export.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/books_figures.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {
namespace {

// The lowest value of the year spin box, shown as its special text; chosenYear() maps it to no
// year, meaning every year.
constexpr int kAllYears = 1899;  // the spin box's lowest value reads "全部年份"

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

BooksCheckWindow::BooksCheckWindow(UiContext& ui, Database& db, const Session& session,
                                   QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("数据校验"));
    year_ = new QSpinBox(this);
    year_->setRange(kAllYears, 2050);
    year_->setSpecialValueText(QStringLiteral("全部年份"));
    year_->setValue(kAllYears);
    auto* yearLabel = new QLabel(QStringLiteral("年份(&Y)："), this);
    yearLabel->setBuddy(year_);
    summary_ = new QLabel(this);
    table_ = makeListTable(
        this, {QStringLiteral("年份"), QStringLiteral("月份"), QStringLiteral("科目编码"),
               QStringLiteral("栏目"), QStringLiteral("帐中数"), QStringLiteral("重算数"),
               QStringLiteral("凭证号"), QStringLiteral("说明")});
    table_->setAlternatingRowColors(true);

    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(year_);
    auto* checkButton = addButton(this, top, "校验&C");
    top->addWidget(summary_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    repair_ = addButton(this, buttons, "修复&R", false);
    export_ = addButton(this, buttons, "用xls打开&X", false);
    auto* close = addButton(this, buttons, "返回&Esc", false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(860, 520);

    connect(checkButton, &QPushButton::clicked, this, &BooksCheckWindow::check);
    connect(repair_, &QPushButton::clicked, this, &BooksCheckWindow::repair);
    connect(export_, &QPushButton::clicked, this, &BooksCheckWindow::exportToSpreadsheet);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // An empty refusal from repairRefusal means the operator may repair. Any failure while asking
    // counts as not allowed, and the repair button stays hidden.
    try {
        administrator_ = !repairRefusal(db_, session_.operatorId);
    } catch (const std::exception&) {
        administrator_ = false;
    }
    repair_->setVisible(administrator_);
    check();
}

// The factory captures this, so connections it opens use this window's database file and the key
// of the account sets under the home folder. It must not be called after the window is gone.
ReaderFactory BooksCheckWindow::reader() const {
    // A second connection reads half of each year alongside.
    return [this] { return Database::open(db_.file(), AccountSets(ui_.home).key()); };
}

std::optional<int> BooksCheckWindow::chosenYear() const {
    if (year_->value() == kAllYears) return std::nullopt;
    return year_->value();
}

void BooksCheckWindow::check() {
    // A year of a big set takes seconds.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every exit, including the early return after a
    // failure.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    try {
        report_ = checkBooks(db_, chosenYear(), reader());
    } catch (const std::exception& e) {
        chenglan::report(ui_.errorSink(this), std::string("TBooksCheck.check--") + e.what());
        // After a failure, the report, the shown table and both buttons are reset so that no stale
        // result can be repaired or exported.
        report_ = BooksReport{};
        summary_->setText(QStringLiteral("校验没有完成。"));
        shown_ = DataTable{};
        table_->setRowCount(0);
        repair_->setEnabled(false);
        export_->setEnabled(false);
        return;
    }
    display();
}

void BooksCheckWindow::display() {
    shown_ = booksReportTable(report_);
    table_->setRowCount(static_cast<int>(shown_.rows.size()));
    for (int r = 0; r < table_->rowCount(); ++r)
        for (int c = 0; c < table_->columnCount(); ++c)
            // Stored, computed and the voucher number are right-aligned figures.
            table_->setItem(r, c, cell(qs(cellText(shown_.rows[r][c])), c >= 4 && c <= 6));
    // The fitted widths are reused by the export to size spreadsheet columns.
    table_->resizeColumnsToContents();
    if (report_.clean())
        summary_->setText(QString::fromUtf8(kMsgBooksClean));
    else
        summary_->setText(QStringLiteral("共校验凭证分录%1行,发现%2处数字差异,%3处凭证问题。")
                              .arg(report_.lines)
                              .arg(report_.figures.size())
                              .arg(report_.vouchers.size()));
    // Repair is enabled only for figure differences; voucher problems alone do not enable it.
    repair_->setEnabled(administrator_ && !report_.figures.empty());
    export_->setEnabled(!report_.clean());
}

void BooksCheckWindow::repair() {
    // Checked again here because repair() is public and can be called even while the button is
    // hidden.
    if (!administrator_) {
        ui_.boxes.info(this, QString::fromUtf8(kMsgRepairAdminOnly));
        return;
    }
    const RepairResult r =
        repairBooks(db_, session_.operatorId, session_.operatorName, chosenYear(),
                    ui_.boxes.asker(this), ui_.errorSink(this), reader());
    if (!r.outcome.message.empty()) ui_.boxes.info(this, qs(r.outcome.message));
    // The check runs again even when the repair was declined or failed, so the list shows the
    // books as they are now.
    check();
}

void BooksCheckWindow::exportToSpreadsheet() {
    GridExport options;
    options.title = "数据校验";
    const auto year = chosenYear();
    options.subtitles = {year ? std::to_string(*year) + "年" : std::string("全部年份")};
    for (int i = 0; i < table_->columnCount(); ++i)
        options.columnWidths.push_back(table_->columnWidth(i) / 7.0);
    const auto file = gridExportFile(ui_.home.folder());
    try {
        writeGridXlsx(file, shown_, options);
    } catch (const std::exception& e) {
        chenglan::report(ui_.errorSink(this), std::string("TBooksCheck.export--") + e.what());
        return;
    }
    if (ui_.openFile) ui_.openFile(QString::fromStdString(file.string()));
}

}  // namespace chenglan::ui
