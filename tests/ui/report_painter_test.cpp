// The Qt backend of composed reports: where ink lands on a painted page, PDF
// output through QPrinter checked with poppler's tools, and the preview and
// print dialogs, offscreen.

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "command_output.h"
#include "ui/ledgerdb/report_painter.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;
using chenglan::testing::commandOutput;
using chenglan::testing::quoted;

namespace {

// Runs of blanks as one space, so that pdfinfo's column padding does not matter.
QString squeezed(const std::string& text) {
    return QString::fromStdString(text).replace(QRegularExpression(" +"), " ");
}

TextItem text(double x, double y, double w, double h, std::string s,
              TextAlign align = TextAlign::Left, double pointSize = 10) {
    TextItem item;
    // All positions and sizes are in millimetres of the page.
    item.x = x, item.y = y, item.width = w, item.height = h;
    item.text = std::move(s);
    item.align = align;
    item.font.pointSize = pointSize;
    return item;
}

// Dark pixels of the image inside a rectangle given in millimetres.
int ink(const QImage& image, double pxPerMm, QRectF mm) {
    // Both corners are scaled from millimetres to pixels and the rectangle widened to whole
    // pixels. It is then clipped to the image, so oversized rectangles are harmless. Dark means a
    // gray level below 128.
    const QRect px = QRectF(mm.topLeft() * pxPerMm, mm.bottomRight() * pxPerMm)
                         .toAlignedRect()
                         .intersected(image.rect());
    int count = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++count;
    return count;
}
int ink(const QImage& image) {
    // A huge rectangle at scale 1, clipped to the image, counts every dark pixel.
    return ink(image, 1, QRectF(0, 0, 1e6, 1e6));
}

// The smallest rectangle holding every dark pixel.
QRect inkBounds(const QImage& image) {
    // A null `QRect` united with a pixel yields that pixel. If no pixel is dark, the result stays
    // null.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Painted pages are 4 pixels per millimetre, so `ink` is called with this same scale.
constexpr double kPxPerMm = 4;

QImage painted(const RenderedPage& page) {
    // The image has the page's size at 4 px per mm, filled white so only painted ink counts as
    // dark.
    QImage image(int(page.width * kPxPerMm), int(page.height * kPxPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, QRectF(image.rect()));
    return image;
}

// Only the first page is given a landscape 297 by 210 size, which the printer setup follows. Each
// page's text names its page number, so page ranges can be checked in PDF text.
RenderedReport threePages() {
    RenderedReport report;
    report.pages.resize(3);
    report.pages[0].width = 297, report.pages[0].height = 210;
    for (int i = 0; i < 3; ++i)
        report.pages[i].texts.push_back(
            text(20, 30, 100, 30, "上机日志 第" + std::to_string(i + 1) + "页", TextAlign::Left));
    return report;
}

}  // namespace

class ReportPainterTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { dir_ = freshFolder("report"); }
    void cleanup() { std::filesystem::remove_all(dir_); }

    // "上机日志" at 10 pt is about 14 mm wide and 3.5 mm tall, in a box 100 mm
    // wide from x = 20 and 30 mm tall around y = 45.
    void placesTextByAlignmentAndCentresItVertically_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("inkFrom");
        QTest::addColumn<double>("inkTo");
        // Each expected band is 16 mm around text about 14 mm wide. Left starts at the box's left
        // edge, 20. Centre surrounds the box middle, 20 + 50 = 70. Right ends at the box's right
        // edge, 120. Vertically, 42 to 48 surrounds the middle, 30 + 15 = 45.
        QTest::newRow("left") << int(TextAlign::Left) << 20.0 << 36.0;
        QTest::newRow("centre") << int(TextAlign::Center) << 62.0 << 78.0;
        QTest::newRow("right") << int(TextAlign::Right) << 104.0 << 120.0;
    }
    void placesTextByAlignmentAndCentresItVertically() {
        QFETCH(int, align);
        QFETCH(double, inkFrom);
        QFETCH(double, inkTo);
        RenderedPage page;
        page.texts.push_back(text(20, 30, 100, 30, "上机日志", TextAlign(align)));
        const QImage image = painted(page);
        // More than 50 dark pixels shows something was drawn. All of it must then fall in the
        // band.
        QVERIFY(ink(image) > 50);
        QCOMPARE(ink(image, kPxPerMm, QRectF(inkFrom, 42, inkTo - inkFrom, 6)), ink(image));
    }

    void clipsTextToItsBox() {
        RenderedPage page;
        // 30 pt text is far longer and taller than these 20 by 5 mm boxes. One is left-aligned and
        // one centred, so overflow on either side would show.
        page.texts.push_back(text(20, 30, 20, 5, "上机日志上机日志上机日志", TextAlign::Left, 30));
        page.texts.push_back(
            text(100, 30, 20, 5, "上机日志上机日志上机日志", TextAlign::Center, 30));
        const QImage image = painted(page);
        // The boxes are widened by 0.2 mm on each side for antialiasing at the edge. Together they
        // must hold all the ink.
        const int inLeft = ink(image, kPxPerMm, QRectF(19.8, 29.8, 20.4, 5.4));
        const int inCentre = ink(image, kPxPerMm, QRectF(99.8, 29.8, 20.4, 5.4));
        QVERIFY(inLeft > 200);
        QVERIFY(inCentre > 200);
        QCOMPARE(inLeft + inCentre, ink(image));
    }

    // The page keeps its proportions in a target of another shape, from the
    // target's top-left corner.
    void scalesUniformlyIntoTheTarget() {
        RenderedPage page;
        page.lines.push_back({10, 100, 200, 100, 1});
        // 20 pt glyphs are 7.06 mm wide: the four end 28.2 mm left of the edge.
        page.texts.push_back(text(150, 250, 60, 47, "上机日志", TextAlign::Right, 20));
        QImage image(900, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, page, QRectF(100, 50, 800, 594));  // 2 px per mm, height bound
        painter.end();
        // Maps page millimetres to target pixels: the target's origin plus 2 px per mm.
        const auto mm = [](double x, double y, double w, double h) {
            return QRectF(100 + x * 2, 50 + y * 2, w * 2, h * 2);
        };
        // The 1 mm line drawn 190 mm long at 2 px per mm gives well over 700 dark pixels.
        const int line = ink(image, 1, mm(9, 99, 192, 2));
        QVERIFY(line > 700);
        QCOMPARE(line + ink(image, 1, mm(150, 250, 60, 47)), ink(image));
        const QRect glyphs = inkBounds(image.copy(mm(150, 250, 60, 47).toRect()));
        // In box pixels halved to millimetres, the glyphs start about 32 mm in, that is 60 − 28.2.
        // They reach beyond 58 of 60 mm, and their vertical middle sits near 47 / 2 = 23.5 mm.
        QVERIFY2(qAbs(glyphs.left() / 2.0 - 32) < 1.5, qPrintable(QString::number(glyphs.left())));
        QVERIFY(glyphs.right() / 2.0 > 58);
        QVERIFY(qAbs((glyphs.top() + glyphs.bottom()) / 4.0 - 23.5) < 1);
    }

    void drawsLinesAtTheirWidth() {
        RenderedPage page;
        page.lines.push_back({20, 100, 190, 100, 1});
        // A line of zero width must leave no ink.
        page.lines.push_back({50, 150, 50, 250, 0});  // no width: not drawn
        const QImage image = painted(page);
        // A 1 mm line is 4 px thick. A band 0.8 mm high spans at least 3 of its pixel rows over
        // 150 mm × 4 px, hence the lower bound.
        QVERIFY(ink(image, kPxPerMm, QRectF(30, 99.6, 150, 0.8)) >= 150 * 4 * 3);
        // Only the horizontal line is drawn, since all ink lies within a millimetre of it.
        QCOMPARE(ink(image, kPxPerMm, QRectF(19, 99, 172, 2)), ink(image));
    }

    // One PDF page per report page at true size: the paper follows the first
    // page (landscape A4) and the text sits where the page puts it.
    void paintToPrinterWritesEveryPage() {
        const std::filesystem::path file = dir_ / "report.pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        const RenderedReport report = threePages();
        // The paper is set from the report before painting.
        setUpPrinter(printer, report);
        QVERIFY(paintToPrinter(printer, report));

        const QString info = squeezed(commandOutput("pdfinfo -f 1 -l 1 " + quoted(file)));
        QVERIFY2(info.contains("Pages: 3"), qPrintable(info));
        // A4 landscape is about 841.9 by 595.3 points, hence 841 or 842 by 595.
        QVERIFY2(info.contains(QRegularExpression("Page 1 size: 84[12][.\\d]* x 595[.\\d]* pts")),
                 qPrintable(info));
        // Qt's PDF text maps some glyphs back to look-alike radicals (日 as
        // U+2F47), so only characters without such twins are looked for.
        QVERIFY(QString::fromStdString(commandOutput("pdftotext -f 2 -l 2 " + quoted(file) + " -"))
                    .contains(QStringLiteral("上机")));

        // 127 dpi is 127 / 25.4 = 5 px per mm, the scale the ink check uses.
        commandOutput("pdftoppm -gray -r 127 -f 1 -l 1 " + quoted(file) + " " +
                      quoted(dir_ / "page"));
        const QImage page(QString::fromStdString((dir_ / "page-1.pgm").string()));
        QVERIFY(!page.isNull());
        QVERIFY(ink(page) > 50);
        // Page 1's text box, 20 mm in and 42 to 48 mm down, holds all the ink at true size.
        QCOMPARE(ink(page, 5, QRectF(20, 42, 40, 6)), ink(page));
    }

    void paintToPrinterKeepsToThePageRange() {
        const std::filesystem::path file = dir_ / "range.pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        // Only pages 2 and 3 are asked for, so the PDF has two pages, and its first one is report
        // page 2.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        QVERIFY(paintToPrinter(printer, threePages()));
        QVERIFY(squeezed(commandOutput("pdfinfo " + quoted(file))).contains("Pages: 2"));
        QVERIFY(QString::fromStdString(commandOutput("pdftotext -f 1 -l 1 " + quoted(file) + " -"))
                    .contains(QStringLiteral("第2")));
    }

    void previewShowsEveryPageAndSavesPdf() {
        const std::filesystem::path file = dir_ / "saved.pdf";
        int pages = -1;
        QString title;
        // The nested handler answers the save-as-PDF file dialog with the test's path. If no
        // action has that text, nothing is saved and the final `pdfinfo` check fails. Rejecting
        // closes the preview so `previewReport` returns.
        whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            title = dialog->windowTitle();
            pages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
            QAction* save = nullptr;
            for (QAction* action : dialog->findChildren<QAction*>())
                if (action->text() == QStringLiteral("另存为PDF")) save = action;
            if (save) {
                whenModal<QFileDialog>([&](QFileDialog* files) {
                    files->selectFile(QString::fromStdString(file.string()));
                    static_cast<QDialog*>(files)->accept();  // public there
                });
                save->trigger();
            }
            dialog->reject();
        });
        // The preview takes its window title from the argument and opens with no parent.
        previewReport(threePages(), QStringLiteral("上机日志"), nullptr);
        QCOMPARE(title, QStringLiteral("上机日志"));
        QCOMPARE(pages, 3);
        QVERIFY(squeezed(commandOutput("pdfinfo " + quoted(file))).contains("Pages: 3"));
    }

    void printReportCancelledPrintsNothing() {
        whenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
        // A cancelled print dialog makes `printReport` return false. An empty report returns false
        // too.
        QVERIFY(!printReport(threePages(), nullptr));
        QVERIFY(!printReport(RenderedReport{}, nullptr));
    }

  private:
    std::filesystem::path dir_;
};

// Creates the application object the painting, printer and dialogs need, then runs the slots.
QTEST_MAIN(ReportPainterTest)
#include "report_painter_test.moc"
