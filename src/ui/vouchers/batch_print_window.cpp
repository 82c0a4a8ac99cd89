/*
 * Builds the dialog that lists a month's voucher rows and sends them to a spreadsheet, a print
 * preview or a PDF. The constructor lays out the controls, keeps the three output buttons disabled
 * and shows an empty table. query() reads the settings again, fetches rows_ and hands them to
 * showRows(), which applies column visibility and widths and enables the buttons when rows exist.
 * The three outputs all work from rows_ and settings_ as the last query left them. The settings
 * dialog writes only the config file, so its changes show after the next query.
 */
#include "ui/vouchers/batch_print_window.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ledgerdb/pdf_writer.h"
#include "core/shell/account_set_info.h"
#include "core/shell/ini_file.h"
#include "ui/ledgerdb/report_painter.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/vouchers/batch_print_settings_dialog.h"

namespace chenglan::ui {
namespace {

// Spreadsheet-style number format with positive, negative and zero sections; the zero section is
// an empty string.
constexpr const char* kAmountPattern = "#,##0.00;-#,##0.00;\"\"";

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

BatchPrintWindow::BatchPrintWindow(UiContext& ui, Database& db, const Session& session,
                                   QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("TpzPrintFrm"));
    setWindowTitle(QStringLiteral("凭证导出到xls"));

    year_ = new QSpinBox(this);
    year_->setRange(1900, 9999);
    year_->setValue(session_.info.currentYear);
    month_ = new QSpinBox(this);
    month_->setRange(1, 12);
    // The session month is clamped into 1..12 before it reaches the spin box, so for example a
    // month of 0 opens as 1.
    month_->setValue(std::clamp(session_.info.currentMonth, 1, 12));

    auto* numbers = new QGroupBox(QStringLiteral("凭证号"), this);
    all_ = new QRadioButton(QStringLiteral("全部"), numbers);
    range_ = new QRadioButton(QStringLiteral("区间"), numbers);
    all_->setChecked(true);
    fromLabel_ = new QLabel(QStringLiteral("起"), numbers);
    toLabel_ = new QLabel(QStringLiteral("止"), numbers);
    from_ = new QLineEdit(QStringLiteral("1"), numbers);
    to_ = new QLineEdit(QStringLiteral("1"), numbers);
    for (QLineEdit* e : {from_, to_}) {
        // Voucher numbers in the range edits accept whole numbers from 1 to 32767 only.
        e->setValidator(new QIntValidator(1, 32767, e));
        e->setMaximumWidth(70);
    }
    auto* numbersRow = new QHBoxLayout(numbers);
    for (QWidget* w :
         std::initializer_list<QWidget*>{all_, range_, fromLabel_, from_, toLabel_, to_})
        numbersRow->addWidget(w);
    // The range edits and their labels are visible only while "区间" is checked; calling the lambda
    // once below hides them, since "全部" starts checked.
    const auto showRange = [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{fromLabel_, from_, toLabel_, to_})
            w->setVisible(range_->isChecked());
    };
    connect(range_, &QRadioButton::toggled, this, showRange);
    showRange();

    auto* conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("会计年度："), this));
    conditions->addWidget(year_);
    conditions->addWidget(new QLabel(QStringLiteral("期间："), this));
    conditions->addWidget(month_);
    conditions->addWidget(numbers);
    conditions->addStretch();

    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "查询"), &QPushButton::clicked, this,
            &BatchPrintWindow::query);
    export_ = addButton(this, buttons, "导出到xls");
    connect(export_, &QPushButton::clicked, this, &BatchPrintWindow::exportXlsx);
    print_ = addButton(this, buttons, "打印&P");
    connect(print_, &QPushButton::clicked, this, &BatchPrintWindow::printPreview);
    pdf_ = addButton(this, buttons, "导出PDF");
    connect(pdf_, &QPushButton::clicked, this, &BatchPrintWindow::exportPdf);
    connect(addButton(this, buttons, "设置"), &QPushButton::clicked, this,
            &BatchPrintWindow::settings);
    buttons->addStretch();
    connect(addButton(this, buttons, "返回&Esc"), &QPushButton::clicked, this, &QDialog::reject);
    // Export, print and PDF stay disabled until a query returns at least one row.
    for (QPushButton* b : {export_, print_, pdf_}) b->setEnabled(false);

    QStringList captions;
    for (std::size_t i = 0; i < kBatchColumnCount; ++i)
        captions << QString::fromUtf8(batchColumnCaption(static_cast<BatchColumn>(i)));
    table_ = makeListTable(this, captions);
    // Stretching is turned off so the last column keeps the width from the settings instead of
    // filling the table.
    table_->horizontalHeader()->setStretchLastSection(false);

    auto* statusBar = new QStatusBar(this);
    status_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    // A range of 0..1 at value 0 shows an empty bar until an export sets the real range.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    statusBar->addWidget(status_, 1);
    statusBar->addPermanentWidget(progress_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addLayout(buttons);
    layout->addWidget(table_, 1);
    layout->addWidget(statusBar);
    resize(860, 520);

    // Default PDF file prompt; an empty name returned from it cancels the export.
    pdfFileDialog = [](QWidget* p, const QString& proposed) {
        return QFileDialog::getSaveFileName(p, QStringLiteral("导出PDF"), proposed,
                                            QStringLiteral("PDF (*.pdf)"));
    };
    preview = [this](const RenderedReport& report, const QString& title) {
        previewReport(report, title, this);
    };
    // No query runs here; openBatchPrint calls setQuery and query before showing the window.
    settings_ = readSettings();
    showRows();
}

// If the config file cannot be loaded or read, the error is reported and default settings are
// used.
BatchPrintSettings BatchPrintWindow::readSettings() {
    try {
        return readBatchPrintSettings(IniFile::load(ui_.home.configFile()));
    } catch (const std::exception& e) {
        fail("TpzPrintFrm.FormShow--", e);
        return {};
    }
}

void BatchPrintWindow::fail(const char* tag, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

// Without a range only "全部" is checked; the from/to edits keep their previous text.
void BatchPrintWindow::setQuery(int year, int month, std::optional<std::pair<int, int>> range) {
    year_->setValue(year);
    month_->setValue(month);
    (range ? range_ : all_)->setChecked(true);
    if (range) {
        from_->setText(QString::number(range->first));
        to_->setText(QString::number(range->second));
    }
}

// Settings are read again so changes saved in the settings dialog apply to this query.
void BatchPrintWindow::query() {
    settings_ = readSettings();
    BatchQuery q{year_->value(), month_->value(), std::nullopt, std::nullopt};
    // The range applies only when "区间" is checked and both edits hold text; otherwise from and to
    // stay unset, the same as "全部".
    if (range_->isChecked() && !from_->text().isEmpty() && !to_->text().isEmpty()) {
        q.from = from_->text().toInt();
        q.to = to_->text().toInt();
    }
    try {
        rows_ = queryBatchRows(db_, session_.info.codes(), q, settings_.lines);
    } catch (const std::exception& e) {
        // After a failed query the list is cleared, so showRows disables the output buttons.
        rows_.clear();
        fail("TpzPrintFrm.Button1Click--", e);
    }
    showRows();
}

void BatchPrintWindow::showRows() {
    for (std::size_t i = 0; i < kBatchColumnCount; ++i) {
        const int c = static_cast<int>(i);
        table_->setColumnHidden(c, !settings_.columns[i].shown);
        table_->setColumnWidth(c, static_cast<int>(settings_.columns[i].width));
    }
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const BatchRow& row = rows_[r];
        const auto amount = [](const std::optional<Money>& m) {
            return m ? qs(m->format(kAmountPattern)) : QString();
        };
        // Cells are listed in column order, matching the captions and the settings indexes. A
        // blank row shows no line number.
        const QString cells[kBatchColumnCount] = {
            row.blank() ? QString() : QString::number(row.line),
            qs(row.date),
            qs(row.summary),
            qs(row.code),
            qs(row.name),
            amount(row.debit),
            amount(row.credit)};
        for (int c = 0; c < static_cast<int>(kBatchColumnCount); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 5 and 6 hold debit and credit and are right-aligned.
            if (c >= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
    status_->setText(QStringLiteral("行数:%1").arg(rows_.size()));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    for (QPushButton* b : {export_, print_, pdf_}) b->setEnabled(!rows_.empty());
}

void BatchPrintWindow::exportXlsx() {
    if (rows_.empty()) return;
    const auto file = batchPrintFile(ui_.home.folder());
    const std::size_t total = rows_.size();
    progress_->setRange(0, static_cast<int>(total));
    // Progress updates about once per hundredth of the rows. For example, 250 rows give a step of
    // 2, so updates happen at 2, 4, …, 250; with fewer than 200 rows the step is 1.
    const std::size_t step = std::max<std::size_t>(1, total / 100);
    try {
        // The file is written directly: no pause between rows is needed.
        writeBatchXlsx(file, rows_, settings_, [&](std::size_t done, std::size_t all) {
            // The last row always updates, even when the total is not a multiple of the step.
            if (done % step != 0 && done != all) return;
            progress_->setValue(static_cast<int>(done));
            status_->setText(QStringLiteral("%1/%2").arg(done).arg(all));
            // Repainting directly makes the progress visible while the write runs without
            // returning to the event loop.
            progress_->repaint();
            status_->repaint();
        });
    } catch (const std::exception& e) {
        ui_.boxes.info(this, QString::fromStdString(batchFailureMessage(e.what())));
        return;
    }
    // The file opens only after a successful write, and only when an opener is set.
    if (ui_.openFile) ui_.openFile(toQString(file));
}

void BatchPrintWindow::printPreview() {
    if (rows_.empty()) return;
    try {
        // Pages are composed again on each call from the current rows and settings.
        const RenderedReport pages = composeBatchPages(rows_, settings_);
        if (preview) preview(pages, windowTitle());
    } catch (const std::exception& e) {
        ui_.boxes.info(this, QString::fromStdString(batchFailureMessage(e.what())));
    }
}

void BatchPrintWindow::exportPdf() {
    if (rows_.empty()) return;
    // The proposed file is pzPrint.pdf in the program's temp folder.
    const QString file = pdfFileDialog(this, toQString(ui_.home.tempFolder() / "pzPrint.pdf"));
    if (file.isEmpty()) return;
    try {
        writePdf(composeBatchPages(rows_, settings_), std::filesystem::path(file.toStdU16String()));
    } catch (const std::exception& e) {
        ui_.boxes.info(this, QString::fromStdString(batchFailureMessage(e.what())));
        return;
    }
    ui_.boxes.info(this, QStringLiteral("导出完毕!"));
}

void BatchPrintWindow::settings() {
    // A modal dialog whose changes reach settings_ only on the next query().
    BatchPrintSettingsDialog(ui_, this).exec();
}

void openBatchPrint(UiContext& ui, Database& db, const Session& session, QWidget* parent, int year,
                    int month, std::optional<std::pair<int, int>> range) {
    // The window lives on the stack, and exec() blocks until it closes; the order setQuery, query,
    // exec gives the rows before the user sees the dialog.
    BatchPrintWindow window(ui, db, session, parent);
    window.setQuery(year, month, range);
    window.query();
    window.exec();
}

}  // namespace chenglan::ui
