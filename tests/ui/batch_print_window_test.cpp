// Batch voucher printing, offscreen: the query with its range, the grid by
// the settings, the export to the Temp folder opened by the desktop, the PDF
// of the same pages, the settings dialog and the main menu's command.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/shell/ini_file.h"
#include "core/vouchers/voucher_store.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"
#include "ui/vouchers/batch_print_settings_dialog.h"
#include "ui/vouchers/batch_print_window.h"
#include "ui/vouchers/voucher_windows.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Each test starts from init's fresh folder, scripted UI and logged-in March 2026 set, and cleanup
// deletes the folder, so nothing one test writes is seen by the next.
class BatchPrintWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("pzprint");
        app_.emplace(folder_);
        // Files the window would hand to the desktop are only recorded here, so the export tests
        // can check the path without launching anything.
        app_->ui.openFile = [this](const QString& path) { opened_ << path; };
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 3, std::chrono::year{2026} / 3 / 15);
        QVERIFY(in_);
        // Vouchers 1 (three lines) and 2 (two lines) of March.
        VoucherWriter writer(db());
        // Amounts are in hundredths: voucher 1 debits 100 and 200 and credits 300, which the grid
        // shows as 3.00 and the sheet's total line spells out in capital figures.
        writer.insert({{2026, 3, 1}, "2026-03-05", 1, "管理员", ""},
                      {voucherLine("1001", 100, 0), voucherLine("1001", 200, 0),
                       voucherLine("5001", 0, 300)});
        writer.insert({{2026, 3, 2}, "2026-03-06", 0, "管理员", ""},
                      {voucherLine("1001", 50, 0), voucherLine("5001", 0, 50)});
    }
    void cleanup() {
        // The set is released before its folder is deleted, so its database files are closed when
        // remove_all runs.
        in_.reset();
        opened_.clear();
        std::filesystem::remove_all(folder_);
    }

    void queryFillsTheGridAndExportOpensTheSpreadsheet() {
        BatchPrintWindow window(app_->ui, db(), in_->session);
        QCOMPARE(window.windowTitle(), QStringLiteral("凭证导出到xls"));
        QCOMPARE(window.yearBox()->value(), 2026);
        QCOMPARE(window.monthBox()->value(), 3);
        QVERIFY(!window.exportButton()->isEnabled());  // nothing queried yet
        QVERIFY(window.fromEdit()->isHidden());
        // Checking the range option reveals the from and to fields, which both start at voucher 1.
        window.rangeButton()->setChecked(true);
        QVERIFY(!window.fromEdit()->isHidden());
        QCOMPARE(window.fromEdit()->text(), QStringLiteral("1"));
        QCOMPARE(window.toEdit()->text(), QStringLiteral("1"));

        button(&window, QStringLiteral("查询"))->click();
        QCOMPARE(window.table()->rowCount(), 5);  // three lines and two blank rows (Lines 5)
        QCOMPARE(window.statusText()->text(), QStringLiteral("行数:5"));
        // Row 2 is voucher 1's third line, the 5001 credit of 300 hundredths, shown in column 6 as
        // 3.00.
        QCOMPARE(window.table()->item(2, 6)->text(), QStringLiteral("3.00"));
        QCOMPARE(window.table()->item(3, 0)->text(), QString());

        window.allButton()->setChecked(true);
        button(&window, QStringLiteral("查询"))->click();
        // Each voucher is padded to five rows: voucher 1 has three lines plus two blanks, voucher
        // 2 has two lines plus three blanks, so 5 + 5 = 10.
        QCOMPARE(window.table()->rowCount(), 10);
        QVERIFY(window.exportButton()->isEnabled());

        window.exportButton()->click();
        QCOMPARE(opened_.size(), 1);
        QVERIFY(opened_[0].endsWith(QStringLiteral("Temp/pzPrint.xlsx")));
        QCOMPARE(window.progressBar()->value(), 10);
        QCOMPARE(window.statusText()->text(), QStringLiteral("10/10"));
        const auto sheet = chenglan::testing::readXlsxSheet(opened_[0].toStdString());
        QCOMPARE(sheet.text("A1"), std::string("记 账 凭 证"));
        QCOMPARE(sheet.text("A9"), std::string("合计:  叁元整"));

        // The same pages as a PDF and in the preview.
        window.pdfFileDialog = [this](QWidget*, const QString&) {
            return QString::fromStdString((folder_ / "pz.pdf").string());
        };
        button(&window, QStringLiteral("导出PDF"))->click();
        QVERIFY(std::filesystem::file_size(folder_ / "pz.pdf") > 0);
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("导出完毕!"));
        std::size_t previewed = 0;
        // The preview hook receives the rendered report in place of a preview window, and only its
        // page count is kept.
        window.preview = [&](const RenderedReport& r, const QString&) {
            previewed = r.pages.size();
        };
        button(&window, QStringLiteral("打印&P"))->click();
        QCOMPARE(previewed, std::size_t{1});  // two groups, three to a page
    }

    void aFailedExportSaysSoAndOpensNothing() {
        BatchPrintWindow window(app_->ui, db(), in_->session);
        // Querying directly fills the grid and enables the export button, which stays disabled
        // until a query has run.
        window.query();
        // A folder where the file should go: the export cannot replace it.
        std::filesystem::create_directories(batchPrintFile(folder_));
        window.exportButton()->click();
        QVERIFY(opened_.isEmpty());
        QVERIFY(app_->boxes.lastText().startsWith(QStringLiteral("出现异常")));
        QVERIFY(app_->boxes.lastText().endsWith(QStringLiteral(",\r请重新操作!")));
    }

    void settingsAreCheckedWrittenAndUsedByTheNextQuery() {
        BatchPrintWindow window(app_->ui, db(), in_->session);
        // whenModal registers the handler before the click below opens the dialog, and the handler
        // drives the dialog while it runs modally.
        whenModal<BatchPrintSettingsDialog>([](BatchPrintSettingsDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("设置"));
            QVERIFY(!dialog->findChildren<QLabel*>().isEmpty());
            bool note = false;
            for (auto* l : dialog->findChildren<QLabel*>())
                note = note || l->text() == QStringLiteral("提示:更改后请重新执行查询");
            QVERIFY(note);
            // Letters do not go into a number field.
            dialog->linesEdit()->clear();
            dialog->linesEdit()->setFocus();
            // The keys go through the field's input filter: the letter is dropped, leaving 17,
            // which is outside the allowed range of 2 to 16.
            QTest::keyClicks(dialog->linesEdit(), QStringLiteral("1a7"));
            QCOMPARE(dialog->linesEdit()->text(), QStringLiteral("17"));
            button(dialog, QStringLiteral("确定"))->click();  // 17 is refused
            // The refusal keeps the dialog open. Its message is checked after the dialog closes,
            // as the first of the recorded boxes.
            QVERIFY(dialog->isVisible());
            dialog->linesEdit()->setText(QStringLiteral("2"));
            // Unchecking the Date column is saved as rq=false and hides grid column 1 at the next
            // query.
            dialog->shownBox(BatchColumn::Date)->setChecked(false);
            dialog->companyEdit()->setText(QStringLiteral("甲公司"));
            button(dialog, QStringLiteral("确定"))->click();
        });
        button(&window, QStringLiteral("设置"))->click();
        QCOMPARE(app_->boxes.texts().first(), QStringLiteral("每组几行必须在2到16之间"));
        const IniFile ini = IniFile::load(app_->ui.home.configFile());
        QCOMPARE(ini.get("pzPrint", "Lines"), std::string("2"));
        QCOMPARE(ini.get("pzPrint", "rq"), std::string("false"));
        QCOMPARE(ini.get("pzPrint", "Company"), std::string("甲公司"));

        // With 2 lines to a group, voucher 1's three lines fill two groups of two rows (4) and
        // voucher 2's two lines fill one group (2), for 6 rows in all.
        window.query();
        QCOMPARE(window.table()->rowCount(), 6);  // 3 + 1 blank, 2
        QVERIFY(window.table()->isColumnHidden(1));

        // Esc with a change asks; No drops it.
        BatchPrintSettingsDialog dialog(app_->ui);
        dialog.groupsEdit()->setText(QStringLiteral("4"));
        // The scripted box answers No to the question that reject raises about the unsaved change,
        // so Groups keeps its earlier value.
        app_->boxes.answers = {false};
        dialog.reject();
        QCOMPARE(IniFile::load(app_->ui.home.configFile()).get("pzPrint", "Groups"),
                 std::string("3"));
    }

    void theMenuCommandOpensTheWindow() {
        MainWindow main(app_->ui);
        installVoucherWindows(main);
        // The set and session move into the main window, and in_ keeps only their moved-from
        // shells, so db() is not used after this point in this test.
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        bool shown = false;
        whenModal<BatchPrintWindow>([&shown](BatchPrintWindow* w) {
            shown = true;
            QCOMPARE(w->monthBox()->value(), 3);
            w->reject();
        });
        main.runCommand(QStringLiteral("凭证批量打印"));
        QVERIFY(shown);
    }

  private:
    // Reads the database from in_. It is valid only while in_ still owns the set, that is, before
    // the set is handed to a MainWindow.
    Database& db() { return in_->set.db; }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
    QStringList opened_;
};

QTEST_MAIN(BatchPrintWindowTest)
#include "batch_print_window_test.moc"
