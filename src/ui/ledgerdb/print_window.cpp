/*
 * Runs the print dialog for one print source. The constructor installs default file dialogs,
 * designer, preview and print callbacks, which are public std::function members a test may
 * replace. It then builds a one-column table of layout names beside a column of buttons and loads
 * the source's layouts from the database into layouts_. Each button handler works on the row
 * selected() reports, changes layouts_ only in memory, and calls refresh to rebuild the table and
 * choose a row. Preview and print both go through compose. Exceptions are caught per handler and
 * passed to the ErrorSink under a tag, and done() writes a modified list back before the dialog
 * may close.
 */
#include "ui/ledgerdb/print_window.h"

#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <string>
#include <system_error>

#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_compose.h"
#include "ui/ledgerdb/report_designer.h"
#include "ui/ledgerdb/report_painter.h"

namespace chenglan::ui {
namespace {

// Shared by the import and export dialogs; its first entry matches the ".rep" extension that
// exportSelected adds to names given without one.
const QString kLayoutFiles = QStringLiteral("Report Files (*.rep);;All Files (*)");

// Core strings are UTF-8; the explicit length lets a string_view that is not null-terminated
// convert correctly.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Goes through UTF-16 on both sides so Chinese layout names and folder names are not passed
// through a local 8-bit encoding.
std::filesystem::path toPath(const QString& file) {
    return std::filesystem::path(file.toStdU16String());
}

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

// layouts_ can be built from request_.source because request_ is declared before layouts_ and has
// already been moved in; the stored list replaces it further down.
PrintWindow::PrintWindow(MessageBoxes& boxes, ErrorSink errors, Database& db, PrintRequest request,
                         std::filesystem::path tempFolder, QWidget* parent)
    : QDialog(parent),
      boxes_(boxes),
      errors_(std::move(errors)),
      db_(db),
      request_(std::move(request)),
      tempFolder_(std::move(tempFolder)),
      layouts_(request_.source) {
    setObjectName(QStringLiteral("Tprintform"));
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);

    openFileDialog = [](QWidget* p, const QString& caption, const QString& folder,
                        const QString& filter) {
        return QFileDialog::getOpenFileName(p, caption, folder, filter);
    };
    // Asks before replacing an existing file.
    saveFileDialog = [](QWidget* p, const QString& caption, const QString& proposed,
                        const QString& filter) {
        return QFileDialog::getSaveFileName(p, caption, proposed, filter);
    };
    // Captures this so the designer's own unsaved-changes question is asked through the same
    // boxes_ as this window.
    designer = [this](const ReportLayout& layout, const PrintRequest& rows, const QString& title,
                      QWidget* owner) {
        return ReportDesigner::edit(layout, rows, title, owner, &boxes_);
    };
    preview = [this](const RenderedReport& report, const QString& title) {
        previewReport(report, title, this);
    };
    print = [this](const RenderedReport& report) { printReport(report, this); };

    // Filled before any compose call reads it, in the same yyyy-MM-dd form the request documents.
    if (request_.printDate.empty())
        request_.printDate =
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Extra parameters are only reported here; reportVariables drops them. For example, 7
    // parameters give the message "7 parameters given, only the first 5 are used", and composing
    // still passes five.
    if (request_.parameters.size() > kMaxPrintParameters)
        report(errors_, "Tprintform.set_para--" + std::to_string(request_.parameters.size()) +
                            " parameters given, only the first " +
                            std::to_string(kMaxPrintParameters) + " are used");

    // Starts with no rows; refresh sets the row count from layouts_.
    table_ = new QTableWidget(0, 1, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("报表名称")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* buttons = new QVBoxLayout;
    const auto button = [&](const QString& text) {
        auto* b = new QPushButton(text, this);
        // With auto-default off on every button, only the print button below is the default, so
        // Enter prints the selected layout.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("预览&V")), &QPushButton::clicked, this,
            &PrintWindow::previewSelected);
    auto* printButton = button(QStringLiteral("打印&P"));
    printButton->setDefault(true);
    connect(printButton, &QPushButton::clicked, this, &PrintWindow::printSelected);
    connect(button(QStringLiteral("设计报表&D")), &QPushButton::clicked, this,
            &PrintWindow::design);
    connect(button(QStringLiteral("从文件导入&I")), &QPushButton::clicked, this,
            &PrintWindow::importFile);
    connect(button(QStringLiteral("导出为文件&E")), &QPushButton::clicked, this,
            &PrintWindow::exportSelected);
    connect(button(QStringLiteral("删除&D")), &QPushButton::clicked, this,
            &PrintWindow::removeSelected);
    // The stretch pushes the 返回 button to the bottom of the button column.
    buttons->addStretch();
    // Esc and the title bar's close end up in done() as well.
    connect(button(QStringLiteral("返回&Esc")), &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(460, 320);

    // If loading fails, the error is reported but the window still opens, showing whatever list
    // layouts_ held from its construction.
    try {
        layouts_ = ReportList::load(db_, request_.source);
    } catch (const std::exception& e) {
        fail("Tprintform.FormShow--", e);
    }
    // Selects the first row when there is any.
    refresh(0);
}

// The tag is prefixed to the exception text, for example "Tprintform.FormShow--" followed by
// what().
void PrintWindow::fail(const char* tag, const std::exception& e) {
    report(errors_, std::string(tag) + e.what());
}

// currentRow is -1 with no selection; the upper bound also rejects a table row that layouts_ no
// longer has.
std::optional<std::size_t> PrintWindow::selected() const {
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(layouts_.size())) return std::nullopt;
    return static_cast<std::size_t>(row);
}

// Rebuilds every item, then clamps the wanted row to the list. Example: 3 layouts with select 5
// gives row 2, and nullopt gives row 0. After removing index 2 of 3, refresh(2) selects row 1.
void PrintWindow::refresh(std::optional<std::size_t> select) {
    table_->setRowCount(static_cast<int>(layouts_.size()));
    for (std::size_t i = 0; i < layouts_.size(); ++i)
        table_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(qs(layouts_.at(i).name)));
    if (layouts_.empty()) return;
    const std::size_t row = std::min(select.value_or(0), layouts_.size() - 1);
    table_->selectRow(static_cast<int>(row));
}

// The print source's registered title is preferred; the layout's own name is used only when the
// source is not found.
QString PrintWindow::reportTitle(std::size_t index) const {
    if (const PrintSource* source = findPrintSource(request_.source)) return qs(source->title);
    return qs(layouts_.at(index).name);
}

// The tag identifies the calling handler in the error message. The caller's rows are only read;
// nothing here changes request_.
std::optional<RenderedReport> PrintWindow::compose(const char* tag) {
    const auto i = selected();
    // An entry without content is a layout nobody designed yet: nothing to print.
    if (!i || !layouts_.hasContent(*i)) return std::nullopt;
    try {
        const ReportLayout layout = parseLayout(layouts_.at(*i).layout);
        return composeReport(layout, request_.data, reportVariables(request_), request_.printDate);
    } catch (const std::exception& e) {
        fail(tag, e);
        return std::nullopt;
    }
}

void PrintWindow::previewSelected() {
    const auto report = compose("Tprintform.BitBtn4Click--");
    if (!report) return;
    try {
        // Dereferencing selected() holds because compose returned a report only when it had a
        // selection, and nothing in between changes it.
        if (preview) preview(*report, reportTitle(*selected()));
    } catch (const std::exception& e) {
        fail("Tprintform.BitBtn4Click--", e);
    }
}

void PrintWindow::printSelected() {
    const auto report = compose("Tprintform.BitBtn3Click--");
    if (!report) return;
    try {
        if (print) print(*report);
    } catch (const std::exception& e) {
        fail("Tprintform.BitBtn3Click--", e);
    }
}

// Two paths: an empty list gets its first layout under the system name, otherwise the selected
// entry is edited in place.
void PrintWindow::design() {
    if (!designer) return;
    try {
        // A layout with no content yet starts, like a new one, from every
        // column of the caller's rows.
        const auto start = [this] {
            const PrintSource* source = findPrintSource(request_.source);
            if (source && source->readyLayout) return source->readyLayout();
            return defaultLayout(source ? source->title : request_.source,
                                 DataTable{request_.data.columns, {}});
        };
        if (layouts_.empty()) {
            const auto designed = designer(start(), request_, qs(kSystemLayoutName), this);
            if (!designed) return;
            // A designed first layout is added only after this confirmation, whose default answer
            // is No; cancelling either the designer or the question adds nothing.
            if (!boxes_.askDefNo(this, QStringLiteral("再次确认，是否保存修改?"))) return;
            // add's result is passed to refresh so the new entry becomes the selected row.
            refresh(layouts_.add(std::string(kSystemLayoutName), serialize(*designed)));
            return;
        }
        const auto i = selected();
        if (!i) return;
        const ReportEntry& entry = layouts_.at(*i);
        const ReportLayout current = entry.layout.empty() ? start() : parseLayout(entry.layout);
        const auto designed = designer(current, request_, qs(entry.name), this);
        if (!designed) return;
        // Unlike the first-layout case above, this confirmation defaults to Yes.
        if (!boxes_.ask(this, QStringLiteral("再次确认，是否保存修改?    "))) return;
        // Only the content changes; refresh(i) keeps the same row selected.
        layouts_.replaceContent(*i, serialize(*designed));
        refresh(i);
    } catch (const std::exception& e) {
        fail("Tprintform.DesignBtnClick--", e);
    }
}

void PrintWindow::importFile() {
    try {
        std::error_code ignored;  // a missing folder only moves the dialog's start
        // Creating the folder lets the dialog open inside it; failure is ignored because the
        // dialog can still start elsewhere.
        std::filesystem::create_directories(tempFolder_, ignored);
        const QString file = openFileDialog(this, QStringLiteral("从文件导入"),
                                            toQString(tempFolder_), kLayoutFiles);
        if (file.isEmpty()) return;
        // The import's result chooses which row refresh selects.
        refresh(layouts_.importLayoutFile(toPath(file)));
    } catch (const std::exception& e) {
        fail("Tprintform.Button3Click--", e);
    }
}

void PrintWindow::exportSelected() {
    const auto i = selected();
    // An entry without content has nothing to write, so export does nothing.
    if (!i || !layouts_.hasContent(*i)) return;
    try {
        std::error_code ignored;
        std::filesystem::create_directories(tempFolder_, ignored);
        // Proposes "<layout name>.rep" inside the temp folder.
        const std::filesystem::path proposed =
            tempFolder_ / toPath(qs(layouts_.at(*i).name) + QStringLiteral(".rep"));
        const QString file =
            saveFileDialog(this, QStringLiteral("导出为文件"), toQString(proposed), kLayoutFiles);
        if (file.isEmpty()) return;
        std::filesystem::path target = toPath(file);
        // Example: "月报" becomes "月报.rep", while "a.txt" is kept as chosen.
        if (!target.has_extension()) target += ".rep";
        layouts_.exportLayoutFile(*i, target);
        // Reached only when exportLayoutFile returned without throwing.
        boxes_.info(this, QStringLiteral("导出完毕!"));
    } catch (const std::exception& e) {
        fail("Tprintform.Button4Click--", e);
    }
}

void PrintWindow::removeSelected() {
    const auto i = selected();
    if (!i) return;
    // The default answer is No. refresh(i) then selects the same index, clamped to the new last
    // row.
    if (!boxes_.askDefNo(this, QStringLiteral("确定要删除所选择的报表吗?    "))) return;
    layouts_.remove(*i);
    refresh(i);
}

// An unmodified list skips the database entirely. Only after a save succeeds, or was not needed,
// is the close passed on to QDialog.
void PrintWindow::done(int result) {
    try {
        if (layouts_.modified()) layouts_.save(db_);
    } catch (const std::exception& e) {
        fail("Tprintform.FormClose--", e);
        return;
    }
    QDialog::done(result);
}

}  // namespace chenglan::ui
