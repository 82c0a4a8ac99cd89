// The shared grid window: column widths kept by grid name, spreadsheet export.

#include <unistd.h>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include "core/ledgerdb/grid_export.h"
#include "core/shell/ini_file.h"
#include "ui/shell/grid_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

class GridWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("grid");
        app_.emplace(folder_);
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
        QCOMPARE(IniFile::load(app_->ui.home.configFile()).getInt("sjlog", "Column0Width", 0), 211);
        GridWindow again(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
        again.setTable(sample());
        QCOMPARE(again.view()->columnWidth(0), 211);
    }

    void exportWritesTheWorkbookAndOpensIt() {
        GridWindow w(app_->ui, QStringLiteral("上机日志"), QStringLiteral("sjlog"));
        w.setTable(sample(), {"", "#,##0.00"});
        w.setExportTitles(QStringLiteral("上机日志"), {QStringLiteral("2026-12-14")});
        QCOMPARE(w.model()->data(w.model()->index(0, 1), Qt::DisplayRole).toString(),
                 QStringLiteral("1,234.50"));
        w.exportButton()->click();
        const auto file = gridExportFile(folder_);
        QVERIFY(std::filesystem::exists(file));
        QCOMPARE(opened_, QStringList{QString::fromStdString(file.string())});
    }

  private:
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
