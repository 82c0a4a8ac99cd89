// The log viewer with its condition dialog, and the error window's report,
// offscreen with scripted message boxes.

#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "command_output.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/grid_export.h"
#include "core/ledgerdb/pdf_writer.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/shell/account_sets.h"
#include "core/shell/error_log.h"
#include "ui/shell/error_window.h"
#include "ui/shell/log_viewer.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using chenglan::testing::commandOutput;
using namespace chenglan::ui::testing;

namespace {}  // namespace

// Each test works on a fresh account set whose log holds four known rows. The viewer, the
// condition dialog and the error window are driven through scripted message boxes and a recorded
// openFile.
class LogViewerTest : public QObject {
    Q_OBJECT
  private slots:
    // The log is emptied and filled with four rows on 1 to 4 May 2026. One title has an apostrophe
    // and one has a percent sign, for the filtering and deleting checks.
    void init() {
        folder_ = freshFolder("log");
        app_.emplace(folder_);
        set_ = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set_);
        set_->db.exec("DELETE FROM sjlog");
        const char* rows[][3] = {{"张三", "用户权限更改:O'Brien", "2026-05-01 09:00"},
                                 {"李四", "完成备份:a.bak", "2026-05-02 10:00"},
                                 {"张三", "用户权限更改:李四", "2026-05-03 11:00"},
                                 {"李四", "打开100%报表", "2026-05-04 12:00"}};
        int id = 0;
        // ++id gives the rows the ids 1 to 4.
        for (auto& r : rows)
            set_->db.execute("INSERT INTO sjlog(id, czy, title, rq) VALUES (?, ?, ?, ?)", ++id,
                             r[0], r[1], r[2]);
    }
    void cleanup() {
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    void showsNewestFirstWithContextFilters() {
        LogViewer viewer(app_->ui, set_->db);
        viewer.show();
        QCOMPARE(viewer.table()->horizontalHeaderItem(0)->text(), QStringLiteral("内容"));
        QCOMPARE(viewer.table()->horizontalHeaderItem(2)->text(), QStringLiteral("时间"));
        QVERIFY(viewer.table()->alternatingRowColors());
        // The rows are listed newest first by time.
        QCOMPARE(column(viewer.table(), 2), (QStringList{"2026-05-04 12:00", "2026-05-03 11:00",
                                                         "2026-05-02 10:00", "2026-05-01 09:00"}));

        viewer.table()->selectRow(1);  // 用户权限更改:李四
        // Only the rows that start with 用户权限更改 are kept, in the same newest-first order.
        viewer.showSameKind();
        QCOMPARE(column(viewer.table(), 0), (QStringList{QStringLiteral("用户权限更改:李四"),
                                                         QStringLiteral("用户权限更改:O'Brien")}));
        viewer.showAll();
        QCOMPARE(viewer.table()->rowCount(), 4);
    }

    void filterWithAQuoteInTheKeyword() {
        LogViewer viewer(app_->ui, set_->db);
        viewer.show();
        whenModal<LogConditionDialog>([](LogConditionDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("过滤条件"));
            QCOMPARE(d->operatorCombo()->itemText(0), QStringLiteral("全体人员"));
            // The dialog proposes a range of 92 days.
            QCOMPARE(d->fromEdit()->date().daysTo(d->toEdit()->date()), 92);
            d->fromEdit()->setDate(QDate(2026, 1, 1));
            d->toEdit()->setDate(QDate(2026, 12, 31));
            // The keyword with an apostrophe matches only the O'Brien row, so the quote is taken
            // as text.
            d->keywordEdit()->setText(QStringLiteral("O'Brien"));
            d->okButton()->click();
        });
        button(&viewer, QStringLiteral("过滤&V"))->click();
        QCOMPARE(column(viewer.table(), 0), QStringList{QStringLiteral("用户权限更改:O'Brien")});
    }

    void deleteProposesTheOldestShownAndAsksWithTheCount() {
        LogViewer viewer(app_->ui, set_->db);
        viewer.show();
        // The proposed start is the oldest entry shown, 1 May 2026, and the end is at most 90 days
        // after it.
        const auto condition = [](const QString& keyword) {
            whenModal<LogConditionDialog>([keyword](LogConditionDialog* d) {
                QCOMPARE(d->fromEdit()->date(), QDate(2026, 5, 1));  // the oldest entry shown
                QVERIFY(d->toEdit()->date() <= QDate(2026, 5, 1).addDays(90));
                d->keywordEdit()->setText(keyword);
                d->okButton()->click();
            });
        };
        // No keeps every entry.
        condition(QStringLiteral("用户权限"));
        // The keyword 用户权限 matches two rows, and the question gives that count. No answer is
        // scripted, so the default No keeps all four rows.
        button(&viewer, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.lastText(),
                 QStringLiteral("将删除符合条件的 2 条日志记录，删除后不可恢复，确认要删除吗？"));
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("操作确认"));
        QVERIFY(!app_->boxes.shown.back().defaultYes);
        QCOMPARE(viewer.table()->rowCount(), 4);

        // A true answer confirms the delete. The percent sign matches only the title that contains
        // a percent sign, so one row goes and three remain.
        app_->boxes.answers = {true};
        condition(QStringLiteral("%"));
        button(&viewer, QStringLiteral("删除&D"))->click();
        QVERIFY(app_->boxes.lastText().contains(QStringLiteral(" 1 条")));
        QCOMPARE(viewer.table()->rowCount(), 3);
        QVERIFY(!column(viewer.table(), 0).contains(QStringLiteral("打开100%报表")));

        // Nothing matches: said so, nothing asked.
        app_->boxes.shown.clear();
        condition(QStringLiteral("不存在"));
        button(&viewer, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("没有符合条件的日志记录。")});
    }

    void theProposedFilterShowsTodayAndTheTimeIsShownWhole() {
        const QString now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // A row stamped with the current minute, in the format the table shows.
        set_->db.execute("INSERT INTO sjlog(id, czy, title, rq) VALUES (9, '张三', '系统登录', ?)",
                         now.toStdString());
        LogViewer viewer(app_->ui, set_->db);
        viewer.resize(400, 300);  // narrow: the title gives way, the time does not
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTableWidget* table = viewer.table();
        // The time column must be wider than the full time text, even in a 400-pixel window.
        const int needed = table->fontMetrics().horizontalAdvance(now);
        QVERIFY2(table->columnWidth(2) > needed,
                 qPrintable(QString::number(table->columnWidth(2))));

        // Accepting the proposed conditions unchanged leaves only the row stamped now.
        whenModal<LogConditionDialog>([](LogConditionDialog* d) { d->okButton()->click(); });
        button(&viewer, QStringLiteral("过滤&V"))->click();
        QCOMPARE(column(table, 2), QStringList{now});
    }

    void printsThroughTheTemplateLayoutToPdf() {
        app_->ui.accountSetName = QStringLiteral("甲公司");
        LogViewer viewer(app_->ui, set_->db);
        const auto pdf = folder_ / "log.pdf";
        // The hook runs before the print window shows. It points preview at writePdf, then uses a
        // zero-delay timer to preview the selected layout and close the window once its loop is
        // running.
        viewer.beforePrintWindowShows = [&](PrintWindow& window) {
            // The template ships a layout for the log; preview writes it as a PDF.
            QCOMPARE(window.table()->rowCount(), 1);
            window.preview = [&](const RenderedReport& report, const QString&) {
                writePdf(report, pdf);
            };
            window.table()->selectRow(0);
            QTimer::singleShot(0, &window, [&window] {
                window.previewSelected();
                window.reject();
            });
        };
        button(&viewer, QStringLiteral("打印&P"))->click();
        QVERIFY(std::filesystem::exists(pdf));
        // pdftotext writes the text of page 1 to standard output, given as "-", and the title, the
        // set name and a log row must all appear in it.
        const std::string text = commandOutput("pdftotext -f 1 -l 1 " + pdf.string() + " -");
        QVERIFY(text.find("上机日志") != std::string::npos);
        QVERIFY(text.find("甲公司") != std::string::npos);
        QVERIFY(text.find("完成备份:a.bak") != std::string::npos);
        const auto png = folder_ / "page";
        // pdftoppm renders page 1 at 60 dpi as a PNG named after the prefix with "-1.png" added. A
        // zero return and a width over 100 show that a page was drawn.
        QCOMPARE(
            std::system(
                ("pdftoppm -png -r 60 -f 1 -l 1 " + pdf.string() + " " + png.string()).c_str()),
            0);
        QVERIFY(QImage(QString::fromStdString(png.string() + "-1.png")).width() > 100);
    }

    void exportsTheShownRowsToASpreadsheet() {
        QStringList opened;
        app_->ui.openFile = [&](const QString& path) { opened << path; };
        LogViewer viewer(app_->ui, set_->db);
        // The export works without the viewer being shown.
        button(&viewer, QStringLiteral("用xls打开&X"))->click();
        const auto file = gridExportFile(folder_);
        QCOMPARE(opened, QStringList{QString::fromStdString(file.string())});
        const auto sheet = chenglan::testing::readXlsxSheet(file);
        // Row 1 holds the title in B1, in bold; row 2 holds today's date; row 3 holds the headers;
        // and the first data row is the newest entry.
        QCOMPARE(QString::fromStdString(sheet.text("B1")), QStringLiteral("上机日志"));
        QCOMPARE(QString::fromStdString(sheet.text("A2")),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(QString::fromStdString(sheet.text("A3")), QStringLiteral("内容"));
        QCOMPARE(QString::fromStdString(sheet.text("A4")), QStringLiteral("打开100%报表"));
        QVERIFY(sheet.cell("B1").font.bold);
    }

    void errorWindowSavesAReportAndEmptiesTheLog() {
        ErrorLog log(folder_);
        // The entry in the error log is for the set, and sending the report must remove the log's
        // file.
        log.append("甲公司", "Tczyxx.Button1Click--disk full");
        app_->ui.accountSetName = QStringLiteral("甲公司");
        ErrorWindow window(app_->ui, QStringLiteral("Tczyxx.Button1Click--disk full"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(ErrorWindow::apology().startsWith(
            QStringLiteral("    软件运行中出现异常的错误,建议您最好重新登录软件。")));
        QCOMPARE(window.descriptionEdit()->placeholderText(),
                 QStringLiteral("在此处加上说明:您是如何操作软件的,非常感谢!"));
        window.descriptionEdit()->setPlainText(QStringLiteral("点了增加"));
        window.sendButton()->click();
        // Sending tells the user with a box whose text contains 错误报告-.
        QVERIFY(app_->boxes.lastText().contains(QStringLiteral("错误报告-")));
        QVERIFY(!std::filesystem::exists(log.path()));
        const auto temp = folder_ / "Temp";
        // Exactly one file is left in the folder's Temp directory: the saved report.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(temp),
                               std::filesystem::directory_iterator()),
                 1);
    }

  private:
    // A per-test directory made in init and removed in cleanup.
    std::filesystem::path folder_;
    // Kept optional so that init can build a new one on each test's folder.
    std::optional<ScriptedUi> app_;
    // Kept optional so that cleanup can close the set before removing its folder.
    std::optional<OpenedAccountSet> set_;
};

QTEST_MAIN(LogViewerTest)
#include "log_viewer_test.moc"
