// The shared grid window: columns fitted to their contents, column widths kept
// by grid name, the window's place kept by its name, spreadsheet export.

#include <unistd.h>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include "core/ledgerdb/grid_export.h"
#include "core/shell/ini_file.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/shell/grid_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Each test gets a fresh folder and a ScriptedUi whose openFile only records paths. Windows are
// closed with reject, and what they saved is then read back by new windows opened under the same
// names.
class GridWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("grid");
        app_.emplace(folder_);
        // Files to be opened are only recorded, so the export test can check the path and nothing
        // is actually opened.
        app_->ui.openFile = [this](const QString& path) { opened_ << path; };
    }
    void cleanup() { std::filesystem::remove_all(folder_); }

    void columnWidthsSurviveReopening() {
        {
            GridWindow w(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
            w.setTable(sample());
            w.view()->setColumnWidth(0, 211);
            w.reject();
        }
        // The width is kept in the config file under the grid name, with a key for each column:
        // here sjlog and Column0Width.
        QCOMPARE(IniFile::load(app_->ui.home.configFile()).getInt("sjlog", "Column0Width", 0), 211);
        GridWindow again(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
        again.setTable(sample());
        QCOMPARE(again.view()->columnWidth(0), 211);
    }

    // Fitted on the first rows; a stored width is kept, but never so narrow
    // that it cuts an amount or a caption.
    void columnsShowTheirCaptionsAndAmountsWhole() {
        DataTable wide = sample();
        // 123,456,789,012 cents shows as 1,234,567,890.12 in #,##0.00, the widest text in the
        // amount column.
        wide.rows.push_back({std::string("结转"), Money::fromCents(123456789012)});
        {
            GridWindow w(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
            // The columns arrive first with no rows, then again with rows, so fitting must still
            // happen when the rows come.
            w.setTable(DataTable{wide.columns, {}});  // the columns before the rows
            // The formats are given per column: none for the text column, #,##0.00 for the amount.
            w.setTable(wide, {"", "#,##0.00"});
            QVERIFY(w.view()->columnWidth(1) > textWidth(w, 1, 1));
            QVERIFY(w.view()->columnWidth(0) > captionWidth(w, 0));
            QVERIFY(w.view()->columnWidth(0) < 100);  // as narrow as its short texts
            w.view()->setColumnWidth(0, 150);
            // A stored width of 20 is too narrow for the amount, so the reopened window widens
            // that column but keeps the 150 stored for the first.
            w.view()->setColumnWidth(1, 20);
            w.reject();
        }
        GridWindow again(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
        again.setTable(wide, {"", "#,##0.00"});
        QCOMPARE(again.view()->columnWidth(0), 150);
        QVERIFY(again.view()->columnWidth(1) > textWidth(again, 1, 1));
    }

    // Lists filled item by item are fitted once control is back in the event loop.
    void listTablesWidenToTheirContents() {
        QTableWidget* table =
            makeListTable(nullptr, {QStringLiteral("编号"), QStringLiteral("固定资产原值合计")});
        // makeListTable was given no parent, so unique_ptr owns and deletes the table.
        std::unique_ptr<QTableWidget> owner(table);
        table->setRowCount(1);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("01")));
        auto* amount = new QTableWidgetItem(QStringLiteral("98,765,432,109,876.54"));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(0, 1, amount);
        // QTRY keeps checking while events run, since the columns are fitted only after the event
        // loop has run.
        QTRY_COMPARE(cutColumns(table), QStringList{});
        QCOMPARE(table->columnWidth(0), 100);  // never narrower than it was
    }

    void theWindowOpensMaximisedThenWhereItWasLeft() {
        {
            GridWindow w(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
            w.show();
            QVERIFY(w.isMaximized());
            w.showNormal();
            // The place is stored in its normal state, after leaving maximised.
            w.setGeometry(40, 50, 500, 300);
            w.reject();
        }
        GridWindow again(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
        again.show();
        QVERIFY(!again.isMaximized());
        QCOMPARE(again.geometry(), QRect(40, 50, 500, 300));
        // Closed while maximised, so the next window opens maximised. Its normal place is still
        // the one stored before.
        again.showMaximized();
        again.reject();
        // Maximised when it was closed maximised; the place is kept per window name.
        GridWindow third(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
        third.show();
        QVERIFY(third.isMaximized());
        third.showNormal();
        QCOMPARE(third.geometry(), QRect(40, 50, 500, 300));
        third.reject();
        // A different window name has no stored place, so that window opens maximised.
        GridWindow other(app_->ui, QStringLiteral("凭证审核"), QStringLiteral("pzsh"));
        other.show();
        QVERIFY(other.isMaximized());
        other.reject();
    }

    void exportWritesTheWorkbookAndOpensIt() {
        GridWindow w(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
        w.setTable(sample(), {"", "#,##0.00"});
        w.setExportTitles(QStringLiteral("上机日志"), {QStringLiteral("2026-12-14")});
        // 123,450 cents is shown with the format as "1,234.50".
        QCOMPARE(w.model()->data(w.model()->index(0, 1), Qt::DisplayRole).toString(),
                 QStringLiteral("1,234.50"));
        w.exportButton()->click();
        // The workbook is written to the path gridExportFile gives for the folder, and that exact
        // path is handed to openFile.
        const auto file = gridExportFile(folder_);
        QVERIFY(std::filesystem::exists(file));
        QCOMPARE(opened_, QStringList{QString::fromStdString(file.string())});
    }

  private:
    // The text of a cell is measured in the view's font, and a caption in the header's font, so
    // the width checks match what is drawn.
    static int textWidth(const GridWindow& w, int row, int column) {
        return w.view()->fontMetrics().horizontalAdvance(
            w.model()->index(row, column).data().toString());
    }
    static int captionWidth(const GridWindow& w, int column) {
        return w.view()->horizontalHeader()->fontMetrics().horizontalAdvance(
            w.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    // One text column and one money column, with a single row of 123,450 cents.
    static DataTable sample() {
        DataTable t;
        t.columns = {{"title", "内容", CellKind::Text}, {"je", "金额", CellKind::Money}};
        t.rows = {{std::string("系统登录"), Money::fromCents(123450)}};
        return t;
    }
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    QStringList opened_;
};

QTEST_MAIN(GridWindowTest)
#include "grid_window_test.moc"
