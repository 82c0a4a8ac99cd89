/*
 * Draws composed report pages with QPainter, scaling their millimetre coordinates into a device
 * rectangle. paintPage draws one page's ruled lines and then its text boxes. paintToPrinter calls
 * it for each page in the printer's chosen range, after setUpPrinter has sized the paper from the
 * first page with zero margins. previewReport and printReport both set up a high-resolution
 * QPrinter this way and hand it to Qt's preview or print dialog. The preview repaints through
 * paintToPrinter whenever it asks for pages and offers a PDF save through writePdf.
 */
#include "ui/ledgerdb/report_painter.h"

#include <QAction>
#include <QFileDialog>
#include <QFont>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/ledgerdb/pdf_writer.h"

namespace chenglan::ui {
namespace {

// Dpi and printer resolution are per inch, so this turns them into units per millimetre.
constexpr double kMmPerInch = 25.4;

// Listed after the requested family: with a non-Chinese locale the font
// fallback would otherwise give Han characters Japanese shapes.
const QString kCjkFallback = QStringLiteral("Noto Sans CJK SC");

// Left, and any value the switch does not list, falls out to AlignLeft.
Qt::Alignment alignment(TextAlign align) {
    switch (align) {
        case TextAlign::Center:
            return Qt::AlignHCenter;
        case TextAlign::Right:
            return Qt::AlignRight;
        case TextAlign::Left:
            break;
    }
    return Qt::AlignLeft;
}

// `scale` is device units per millimetre; the device's dpi turns a point size
// into its units, so the size is given back in its terms.
QFont pageFont(const PageFont& font, double scale, int dpi) {
    QFont out;
    QStringList families;
    if (!font.family.empty()) families << QString::fromStdString(font.family);
    families << kCjkFallback;
    out.setFamilies(families);
    // Dividing by dpi undoes Qt's own points-to-pixels step, so the drawn height in device units
    // is pointSize × 25.4/72 mm × scale and text grows with the page; for 10 pt at scale 4 on a 96
    // dpi device the font gets 10 × 4 × 25.4 / 96 ≈ 10.58 pt.
    out.setPointSizeF(font.pointSize * scale * kMmPerInch / dpi);
    out.setBold(font.bold);
    return out;
}

void savePdf(const RenderedReport& report, const QString& title, QWidget* parent) {
    const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("另存为PDF"),
                                                      title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (file.isEmpty()) return;
    try {
        // Going through UTF-16 keeps non-ASCII characters of the chosen name in the path.
        writePdf(report, std::filesystem::path(file.toStdU16String()));
    } catch (const std::exception& e) {
        // A failed write ends in a warning box; the exception does not leave this function.
        QMessageBox::warning(parent, title,
                             QStringLiteral("保存PDF失败：") + QString::fromStdString(e.what()));
    }
}

}  // namespace

void paintPage(QPainter& painter, const RenderedPage& page, const QRectF& target) {
    // Written as a negation so a NaN size is skipped as well as a zero or negative one.
    if (!(page.width > 0 && page.height > 0)) return;
    // The smaller ratio keeps the page's aspect; a 210 × 297 page into a 200 × 300 target gives
    // min(0.952, 1.010) = 0.952, leaving blank space below it.
    const double scale = std::min(target.width() / page.width, target.height() / page.height);
    const auto at = [&](double x, double y) {
        return QPointF(target.left() + x * scale, target.top() + y * scale);
    };
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Square caps close the corners where ruled lines of a table meet.
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::SquareCap);
    for (const LineItem& line : page.lines) {
        // Lines of zero or negative width are not drawn at all.
        if (line.width <= 0) continue;
        // Line widths are in millimetres and scale with the page like the coordinates.
        pen.setWidthF(line.width * scale);
        painter.setPen(pen);
        painter.drawLine(at(line.x1, line.y1), at(line.x2, line.y2));
    }
    painter.setPen(Qt::black);
    // A painter without a device falls back to 96 dpi for the font conversion.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    for (const TextItem& text : page.texts) {
        // Empty strings and boxes with no area are skipped.
        if (text.text.empty() || text.width <= 0 || text.height <= 0) continue;
        painter.setFont(pageFont(text.font, scale, dpi));
        // Without Qt::TextDontClip, drawText clips to the box itself; without
        // word wrap a line never breaks, and nothing is elided.
        painter.drawText(
            QRectF(at(text.x, text.y), QSizeF(text.width * scale, text.height * scale)),
            int(alignment(text.align) | Qt::AlignVCenter), QString::fromStdString(text.text));
    }
    // Pairs with save() above, so the caller's pen, font and hints come back unchanged.
    painter.restore();
}

void setUpPrinter(QPrinter& printer, const RenderedReport& report) {
    // Without pages, or when the first page has no valid size, the printer is left as it was.
    if (report.pages.empty()) return;
    const RenderedPage& page = report.pages.front();
    if (!(page.width > 0 && page.height > 0)) return;
    // Fuzzy matching names 210 × 297 mm "A4", which a printer driver knows.
    printer.setPageSize(
        QPageSize(QSizeF(std::min(page.width, page.height), std::max(page.width, page.height)),
                  QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    // The size was given short side first, so the orientation alone turns it; a 297 × 210 page
    // becomes landscape paper of the 210 × 297 size.
    printer.setPageOrientation(page.width > page.height ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
    // Set on their own: a printer refusing zero margins still takes the paper.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool paintToPrinter(QPrinter& printer, const RenderedReport& report) {
    // Pages are numbered from 1 here; without a range every page prints.
    const int count = static_cast<int>(report.pages.size());
    int first = 1, last = count;
    // A fromPage of 0 means no range was entered, and a toPage of 0 runs to the last page; with 5
    // pages, a range 2–9 prints pages 2 to 5, and a start past the end prints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : count);
    }
    QPainter painter;
    // When the printer cannot start, no page is drawn.
    if (!painter.begin(&printer)) return false;
    const QRectF pageRect = printer.pageRect(QPrinter::DevicePixel);
    const double unitsPerMm = printer.resolution() / kMmPerInch;
    for (int number = first; number <= last; ++number) {
        // The printer already has one page open, so a new one is started only before the second
        // and later pages.
        if (number > first) printer.newPage();
        const RenderedPage& page = report.pages[std::size_t(number - 1)];
        // A page without a valid size leaves its sheet blank but still uses it.
        if (!(page.width > 0 && page.height > 0)) continue;
        // unitsPerMm caps the scale at true size, so pages are only ever shrunk; at 1200 dpi that
        // cap is 1200 / 25.4 ≈ 47.24 units per mm.
        const double scale =
            std::min({unitsPerMm, pageRect.width() / page.width, pageRect.height() / page.height});
        paintPage(painter, page, QRectF(0, 0, page.width * scale, page.height * scale));
    }
    // The result of end() is the result of the print.
    return painter.end();
}

void previewReport(const RenderedReport& report, const QString& title, QWidget* parent) {
    if (report.pages.empty()) return;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The preview asks for pages again after changes such as page setup, and each time the whole
    // report is painted anew; the report is captured by reference, which holds because exec()
    // below blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { paintToPrinter(*target, report); });
    // Without a toolbar the preview still opens, only without the PDF action.
    if (auto* toolBar = dialog.findChild<QToolBar*>()) {
        toolBar->addSeparator();
        QAction* save = toolBar->addAction(QStringLiteral("另存为PDF"));
        QObject::connect(save, &QAction::triggered, &dialog,
                         [&report, &title, &dialog] { savePdf(report, title, &dialog); });
    }
    dialog.exec();
}

bool printReport(const RenderedReport& report, QWidget* parent) {
    if (report.pages.empty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report);
    QPrintDialog dialog(&printer, parent);
    // Limits the page range the user can enter to the report's pages.
    dialog.setMinMax(1, static_cast<int>(report.pages.size()));
    // A cancelled dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted) return false;
    return paintToPrinter(printer, report);
}

}  // namespace chenglan::ui
