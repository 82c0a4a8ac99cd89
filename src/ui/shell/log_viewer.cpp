/*
 * Shows a database's operation log and lets the user filter, delete, print and export it.
 * LogViewer keeps the listed entries in shown_, which drives the table rows, the print request,
 * the export and the same-kind context command. Filtering and deleting both open
 * LogConditionDialog, which turns its operator, date range and keyword into a LogFilter. Errors
 * from the list commands are swallowed, while the condition path reports them through UiContext.
 */
#include "ui/shell/log_viewer.h"
#include "ui/ledgerdb/date_field.h"

#include "ui/ledgerdb/widget_helpers.h"

#include "core/ledgerdb/grid_export.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/shell/log_table.h"
#include "core/shell/login.h"

namespace chenglan::ui {

namespace {

// %1 is filled with the count from countOperationLog.
constexpr const char* kMsgConfirmLogDelete =
    "将删除符合条件的 %1 条日志记录，删除后不可恢复，确认要删除吗？";
constexpr const char* kMsgNothingToDelete = "没有符合条件的日志记录。";

DateField* dateEdit(QWidget* parent, std::chrono::year_month_day date) {
    return new DateField(toQDate(date), parent);
}

}  // namespace

LogConditionDialog::LogConditionDialog(Mode mode, const QStringList& operatorNames,
                                       DateRange proposed, QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setWindowTitle(QStringLiteral("过滤条件"));
    operator_ = new QComboBox(this);
    // The all-operators entry comes first, so it is the default, and filter passes its text like
    // any other name.
    operator_->addItem(QString::fromUtf8(kAllOperators));
    operator_->addItems(operatorNames);
    from_ = dateEdit(this, proposed.from);
    to_ = dateEdit(this, proposed.to);
    keyword_ = new QLineEdit(this);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);

    auto* dates = new QHBoxLayout;
    dates->addWidget(from_);
    dates->addWidget(to_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员姓名："), operator_);
    form->addRow(QStringLiteral("日期范围："), dates);
    form->addRow(QStringLiteral("关键字："), keyword_);
    auto* buttons = okCancelRow(ok_, cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The fields follow LogFilter's order: operator text, from date, to date, keyword. The two dates
// are not checked against each other here.
LogFilter LogConditionDialog::filter() const {
    return {operator_->currentText().toStdString(), fromQDate(from_->date()),
            fromQDate(to_->date()), keyword_->text().toStdString()};
}

LogViewer::LogViewer(UiContext& ui, Database& db, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db) {
    setWindowTitle(QStringLiteral("上机日志"));
    table_ = new QTableWidget(0, 3, this);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("内容"), QStringLiteral("操作员"), QStringLiteral("时间")});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The operator and the time are shown whole; the title takes the rest.
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table_->verticalHeader()->hide();
    table_->setAlternatingRowColors(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right clicks emit customContextMenuRequested, which contextMenu handles.
    table_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* buttons = new QHBoxLayout;
    // Buttons are laid out in creation order; the stretch pushes the return and export buttons to
    // the right.
    auto button = [&](const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        buttons->addWidget(b);
        return b;
    };
    connect(button("过滤&V"), &QPushButton::clicked, this,
            [this] { openCondition(LogConditionDialog::Mode::Filter); });
    connect(button("删除&D"), &QPushButton::clicked, this,
            [this] { openCondition(LogConditionDialog::Mode::Delete); });
    connect(button("打印&P"), &QPushButton::clicked, this, &LogViewer::print);
    buttons->addStretch();
    connect(button("返回&Esc"), &QPushButton::clicked, this, &QDialog::reject);
    connect(button("用xls打开&X"), &QPushButton::clicked, this, &LogViewer::exportToSpreadsheet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(table_, &QWidget::customContextMenuRequested, this, &LogViewer::contextMenu);
    // The list is filled on construction, so the window opens showing the whole log.
    showAll();
}

PrintRequest LogViewer::printRequest() const {
    PrintRequest request;
    request.source = "sjlog";
    request.accountSetName = ui_.accountSetName.toStdString();
    request.printDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // The printed data comes from shown_, so a print or an export matches the current list.
    request.data = operationLogTable(shown_);
    return request;
}

void LogViewer::print() {
    // An empty list opens no print window.
    if (shown_.empty()) return;
    PrintWindow window(ui_.boxes, ui_.errorSink(this), db_, printRequest(), ui_.home.tempFolder(),
                       this);
    // beforePrintWindowShows, when set, gets the window before its modal loop starts.
    if (beforePrintWindowShows) beforePrintWindowShows(window);
    window.exec();
}

void LogViewer::exportToSpreadsheet() {
    GridExport options;
    options.title = "上机日志";
    options.subtitles = {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString()};
    for (int i = 0; i < table_->columnCount(); ++i)
        options.columnWidths.push_back(table_->columnWidth(i) / 7.0);
    const auto file = gridExportFile(ui_.home.folder());
    try {
        // A fresh printRequest supplies the same table that the print would use.
        writeGridXlsx(file, printRequest().data, options);
    } catch (const std::exception&) {
        return;  // an export that fails ends silently
    }
    if (ui_.openFile) ui_.openFile(QString::fromStdString(file.string()));
}

void LogViewer::display(std::vector<LogEntry> entries) {
    shown_ = std::move(entries);
    // Row i shows shown_[i], and showSameKind relies on this to map the current row back to an
    // entry; the table takes ownership of each new item.
    table_->setRowCount(static_cast<int>(shown_.size()));
    for (int i = 0; i < table_->rowCount(); ++i) {
        const LogEntry& e = shown_[i];
        table_->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(e.title)));
        table_->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(e.operatorName)));
        table_->setItem(i, 2, new QTableWidgetItem(QString::fromStdString(e.time)));
    }
}

void LogViewer::showAll() {
    try {
        display(listOperationLog(db_));
    } catch (const std::exception&) {
        // The viewer's list commands ignore errors: the list stays as it was.
    }
}

void LogViewer::showSameKind() {
    const int row = table_->currentRow();
    // With no current row, or one outside shown_, the command ends without a change.
    if (row < 0 || row >= static_cast<int>(shown_.size())) return;
    try {
        display(sameKindEntries(db_, shown_[row].title));
    } catch (const std::exception&) {
    }
}

void LogViewer::contextMenu(const QPoint& pos) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("只查看此类问题")), &QAction::triggered, this,
            &LogViewer::showSameKind);
    connect(menu.addAction(QStringLiteral("查看全部")), &QAction::triggered, this,
            &LogViewer::showAll);
    // exec blocks until the menu closes, so the menu on the stack outlives its actions.
    menu.exec(table_->viewport()->mapToGlobal(pos));
}

void LogViewer::openCondition(LogConditionDialog::Mode mode) {
    try {
        QStringList names;
        for (const auto& op : listOperators(db_)) names << QString::fromStdString(op.name);
        const auto today = localToday();
        // A filter proposes a range from today alone; a delete bases its proposal on the oldest
        // shown entry and today.
        const DateRange proposed = mode == LogConditionDialog::Mode::Filter
                                       ? proposedFilterRange(today)
                                       : proposedDeleteRange(oldestEntryDate(shown_), today);
        LogConditionDialog dialog(mode, names, proposed, this);
        if (dialog.exec() != QDialog::Accepted) return;
        if (mode == LogConditionDialog::Mode::Filter) {
            display(filterOperationLog(db_, dialog.filter()));
        } else {
            const LogFilter filter = dialog.filter();
            // Counting first lets an empty match end with a notice and lets the confirmation quote
            // the exact number, for example 12 records.
            const int count = countOperationLog(db_, filter);
            if (count == 0) {
                ui_.boxes.info(this, QString::fromUtf8(kMsgNothingToDelete));
                return;
            }
            if (!ui_.boxes.askDefNo(this, QString::fromUtf8(kMsgConfirmLogDelete).arg(count)))
                return;
            // After a delete the whole log is shown again, which drops any earlier filter.
            deleteOperationLog(db_, filter);
            showAll();
        }
    } catch (const std::exception& e) {
        // Any std::exception in the steps above, including loading the operators, is reported with
        // the LogViewer.condition prefix when reportError is installed, and is dropped otherwise.
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("LogViewer.condition--") + QString::fromUtf8(e.what()));
    }
}

}  // namespace chenglan::ui
