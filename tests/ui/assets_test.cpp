// The fixed-asset windows offscreen: the card editor from the card list, its
// computed rate and amount and its refusals; the monthly run, the
// depreciation voucher handed to the voucher window unsaved, and the reversal;
// a dictionary, the workload, a decrease and a query through the menu.
// With CHENGLAN_SCREENSHOTS=<folder> the card editor is saved there as
// asset-card.png.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "core/assets/asset_card.h"
#include "core/assets/asset_dictionaries.h"
#include "core/assets/depreciation_method.h"
#include "core/ledgerdb/database.h"
#include "ui/assets/asset_card_dialog.h"
#include "ui/assets/asset_decrease_window.h"
#include "ui/assets/asset_dictionary_window.h"
#include "ui/assets/asset_list_windows.h"
#include "ui/assets/asset_query_windows.h"
#include "ui/assets/asset_windows.h"
#include "ui/assets/workload_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/voucher_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Types text key by key (keyClicks only knows Latin-1 keys).
void typeInto(QWidget* target, const QString& text) {
    // Focus goes to the target first. Each character is then sent as a press and a release, with
    // Qt::Key_unknown and the character as the event text, so Chinese text reaches the field.
    target->setFocus();
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces a field's text and leaves the field, as Tab does.
void enter(QLineEdit* edit, const QString& text) {
    // Selecting all first makes the typed text replace the old value; for example, the default
    // 2026-01-15 becomes 2025-12-10 rather than a longer string.
    edit->selectAll();
    typeInto(edit, text);
    // Typing alone does not leave the field, so editingFinished is emitted by hand. The checks
    // that follow rely on it, such as -5 being shown as 5.
    emit edit->editingFinished();
}

// Picks an entry by its shown text. If the text is missing, QVERIFY2 records the failure with that
// text and returns from choose only; the calling test goes on but is already marked failed.
void choose(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

}  // namespace

class AssetsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("assets");
        app_.emplace(folder_);
        // The set opens in January 2026 with login date 2026-01-15, which the card editor shows as
        // its default date.
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        QVERIFY(in_);
        Database& db = in_->set.db;
        // Department 01 is inserted directly, so the card's department list has one entry and
        // sampleCard can refer to it.
        db.exec("INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '管理部', 1, -1)");
        // The windows are tried on dictionaries of the test's own, not the
        // starter entries of a new set.
        db.exec("DELETE FROM gdzc_zclb; DELETE FROM gdzc_zjfs; DELETE FROM gdzc_syzk");
        // Each entry is saved with an empty first field. The third field carries kWayIncrease for
        // the way and kConditionDepreciates for the condition, and is empty for the category.
        QVERIFY(saveDictionaryEntry(db, AssetDictionary::Category, {"", "设备", ""}).outcome.ok);
        QVERIFY(
            saveDictionaryEntry(db, AssetDictionary::Way, {"", "购入", kWayIncrease}).outcome.ok);
        QVERIFY(
            saveDictionaryEntry(db, AssetDictionary::Condition, {"", "在用", kConditionDepreciates})
                .outcome.ok);
    }
    void cleanup() {
        // main_ is reset first, since it holds the set and session that adopt moved out of in_;
        // both are gone before the folder is removed.
        main_.reset();
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void theCardEditorComputesRefusesAndSaves() {
        // adopt moves the logged-in set into a new main window, so the database is reached through
        // main_ from here on.
        adopt();
        bool edited = false;
        // The handlers are nested: the card list opens from the menu command below, and inside it
        // the card dialog opens from the list's 增加&A button.
        whenModal<AssetCardListWindow>([&](AssetCardListWindow* list) {
            QCOMPARE(list->windowTitle(), QStringLiteral("固定资产卡片"));
            whenModal<AssetCardDialog>([&](AssetCardDialog* d) {
                edited = true;
                QCOMPARE(d->windowTitle(), QStringLiteral("固定资产编辑"));
                // A new card gets number 0001 and the login date as defaults.
                QCOMPARE(d->edit("gzbh")->text(), QStringLiteral("0001"));
                QCOMPARE(d->edit("rq")->text(), QStringLiteral("2026-01-15"));
                // Only the amount is filled, so the name is the first missing field that saving
                // meets.
                enter(d->edit("gzyz"), QStringLiteral("12000"));
                // Saving stops at the first missing field, with its message.
                button(d, QStringLiteral("确定&Y"))->click();
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入固定资产名称。   "));
                // A refused save leaves the dialog open, so the remaining fields can be filled.
                QVERIFY(d->isVisible());

                typeInto(d->edit("gzmc"), QStringLiteral("数控机床"));
                choose(d->combo("lbbm"), QStringLiteral("设备"));
                choose(d->combo("bmbm"), QStringLiteral("管理部"));
                choose(d->combo("zjbm"), QStringLiteral("购入"));
                choose(d->combo("zkbm"), QStringLiteral("在用"));
                enter(d->edit("rq"), QStringLiteral("2025-12-10"));
                enter(d->edit("yjczl"), QStringLiteral("-5"));
                QCOMPARE(d->edit("yjczl")->text(), QStringLiteral("5"));  // made positive
                choose(d->combo("zjff"), QString::fromUtf8(kMethodStraightLine));
                enter(d->edit("yjyf"), QStringLiteral("60"));
                enter(d->edit("dykm"), QStringLiteral("5602012"));
                // Traced from the inputs: 1.5833 is (100 − 5) / 60 to four places, 190.00 is 12000
                // × 0.95 / 60, 600.00 is 12000 × 5%, and zcjz still shows the full 12000.00.
                QCOMPARE(d->derived("yzjl")->text(), QStringLiteral("1.5833"));
                QCOMPARE(d->derived("yzje")->text(), QStringLiteral("190.00"));
                QCOMPARE(d->derived("yjcz")->text(), QStringLiteral("600.00"));
                QCOMPARE(d->derived("zcjz")->text(), QStringLiteral("12000.00"));
                // The workload method takes no monthly rate and relabels its fields.
                choose(d->combo("zjff"), QString::fromUtf8(kMethodWorkload));
                QCOMPARE(d->derived("yzje")->text(), QStringLiteral("0.00"));
                // Straight-line is chosen again, so the saved card carries the 190.00 checked
                // after the dialog closes.
                choose(d->combo("zjff"), QString::fromUtf8(kMethodStraightLine));
                // The image is written only when CHENGLAN_SCREENSHOTS is set.
                saveScreenshot(d, "asset-card.png");
                // Return in the dialog saves the card; the list then shows it as its only row,
                // with 0001 current.
                QTest::keyClick(d, Qt::Key_Return);
            });
            button(list, QStringLiteral("增加&A"))->click();
            // QTRY_VERIFY keeps processing events until the nested handler has run or the timeout
            // passes.
            QTRY_VERIFY(edited);
            QCOMPARE(list->table().rows.size(), std::size_t{1});
            QCOMPARE(list->currentNumber(), std::string("0001"));
            list->reject();
        });
        main_->runCommand(QStringLiteral("固定资产增加"));
        QVERIFY(edited);
        // The card is read back from the adopted set's database: residual 5, and 19000 cents, the
        // 190.00 shown in the editor.
        const auto card = loadCard(main_->openSet()->db, "0001");
        QVERIFY(card);
        QCOMPARE(card->name, std::string("数控机床"));
        QCOMPARE(card->residualRate, 5.0);
        QCOMPARE(card->monthlyAmount, Money::fromCents(19000));
    }

    void theRunMakesTheVoucherAndIsReversed() {
        // The card is saved into the set before adopt moves it: 12000.00 over 60 months with a
        // residual of 5, as in the editor test.
        QVERIFY(saveCard(in_->set.db, sampleCard("0001", kMethodStraightLine, 60), "").outcome.ok);
        adopt();
        Database& db = main_->openSet()->db;

        // The confirmation handler must be in place before the command runs, because the command
        // first shows that window.
        confirmNext(QStringLiteral("本月计提折旧"));
        main_->runCommand(QStringLiteral("月计提折旧"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("折旧计算完毕！     "));
        // A second run in the same month is refused with its own message.
        main_->runCommand(QStringLiteral("月计提折旧"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("本月已经做过折旧。 "));

        bool shown = false;
        // Confirming the 制作折旧凭证 dialog opens the voucher window on a draft that has no savedKey.
        whenModal<QDialog>([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("制作折旧凭证"));
            whenModal<VoucherWindow>([&](VoucherWindow* voucher) {
                shown = true;
                const VoucherDraft& v = voucher->draft();
                QVERIFY(!v.savedKey);
                QCOMPARE(v.source, std::string("sys_jzzj"));
                QCOMPARE(v.lines.size(), std::size_t{2});
                // The draft credits 1602 and debits the card's expense account 5602012, each with
                // 19000 cents, the card's monthly amount.
                QCOMPARE(v.lines[0].code, std::string("1602"));
                QCOMPARE(v.lines[0].credit, Money::fromCents(19000));
                QCOMPARE(v.lines[1].code, std::string("5602012"));
                QCOMPARE(v.lines[1].debit, Money::fromCents(19000));
                // The No is queued before reject, so the question asked on closing is answered
                // without saving.
                app_->boxes.choices.push_back(Answer::No);  // leave it unsaved
                voucher->reject();
            });
            button(d, QStringLiteral("确定&Y"))->click();
        });
        main_->runCommand(QStringLiteral("制作折旧凭证"));
        QVERIFY(shown);
        // No line with source sys_jzzj reached the account table, so the draft was never saved.
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM account WHERE pzly = 'sys_jzzj'"),
                 std::int64_t{0});

        confirmNext(QStringLiteral("反计提折旧"));
        // After the reversal, gdzc_zjjl is empty, while sjlog still holds exactly one row titled
        // 进入月末折旧.
        main_->runCommand(QStringLiteral("反计提折旧"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("反折旧计算完毕！     "));
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM gdzc_zjjl"), std::int64_t{0});
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM sjlog WHERE title = '进入月末折旧'"),
                 std::int64_t{1});
    }

    void dictionariesDecreasesWorkloadAndQueries() {
        Database& setDb = in_->set.db;
        // A workload card with 1000 as its expected value. A second way, 出售 with kWayDecrease, is
        // added for the decrease further down.
        AssetCard c = sampleCard("0001", kMethodWorkload, 1000);
        QVERIFY(saveCard(setDb, c, "").outcome.ok);
        QVERIFY(saveDictionaryEntry(setDb, AssetDictionary::Way, {"", "出售", kWayDecrease})
                    .outcome.ok);
        adopt();
        Database& db = main_->openSet()->db;

        // A way: the name is required, then the kind.
        bool edited = false;
        // The list shows the two ways saved so far. The editor then refuses an empty name and a
        // missing kind before 调拨 is saved as a third row.
        whenModal<AssetDictionaryWindow>([&](AssetDictionaryWindow* list) {
            QCOMPARE(list->windowTitle(), QStringLiteral("增减方式"));
            QCOMPARE(column(list->table(), 0),
                     (QStringList{QStringLiteral("购入"), QStringLiteral("出售")}));
            whenModal<AssetDictionaryEditor>([&](AssetDictionaryEditor* e) {
                edited = true;
                QCOMPARE(e->windowTitle(), QStringLiteral("增减方式编辑"));
                button(e, QStringLiteral("确定&Y"))->click();
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入增减方式名称。  "));
                typeInto(e->nameEdit(), QStringLiteral("调拨"));
                button(e, QStringLiteral("确定&Y"))->click();
                QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入增加减少方式。  "));
                choose(e->kindBox(), QStringLiteral("增加"));
                button(e, QStringLiteral("确定&Y"))->click();
            });
            button(list, QStringLiteral("增加&A"))->click();
            QTRY_VERIFY(edited);
            QCOMPARE(list->table()->rowCount(), 3);
            list->reject();
        });
        main_->runCommand(QStringLiteral("增减方式"));
        QVERIFY(edited);

        // The month's workload: a negative amount is refused, then 30 is kept.
        bool typed = false;
        whenModal<WorkloadWindow>([&](WorkloadWindow* wl) {
            typed = true;
            QCOMPARE(wl->table()->rowCount(), 1);
            // Column 4 holds the month's workload. -3 brings a message naming row 1 and keeps the
            // window open, so 30 can be entered.
            wl->table()->item(0, 4)->setText(QStringLiteral("-3"));
            button(wl, QStringLiteral("确定&Y"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("第1行本月工作量不能为负数。"));
            wl->table()->item(0, 4)->setText(QStringLiteral("30"));
            button(wl, QStringLiteral("确定&Y"))->click();
        });
        main_->runCommand(QStringLiteral("工作量录入"));
        QVERIFY(typed);
        QCOMPARE(db.queryInt("SELECT gzl FROM gdzc_gzl"), std::int64_t{30});

        // A decrease in this month: the asset stays in service this month.
        bool decreased = false;
        whenModal<AssetDecreaseWindow>([&](AssetDecreaseWindow* list) {
            whenModal<AssetDecreaseDialog>([&](AssetDecreaseDialog* d) {
                decreased = true;
                QCOMPARE(d->windowTitle(), QStringLiteral("固定资产减少编辑"));
                d->assetBox()->setCurrentIndex(1);
                choose(d->wayBox(), QStringLiteral("出售"));
                // Field 2 gets a date inside January 2026, the open month.
                d->field(2)->setText(QStringLiteral("2026-01-20"));
                button(d, QStringLiteral("确定&Y"))->click();
            });
            button(list, QStringLiteral("增加&A"))->click();
            QTRY_VERIFY(decreased);
            QCOMPARE(column(list->table(), 3), QStringList{QStringLiteral("出售")});
            list->reject();
        });
        main_->runCommand(QStringLiteral("固定资产减少"));
        QVERIFY(decreased);
        // The decrease period is year × 12 + month: 2026 × 12 + 1 = 24313, the month of
        // 2026-01-20.
        QCOMPARE(loadCard(db, "0001")->decreasePeriod, 2026 * 12 + 1);

        confirmNext(QStringLiteral("本月计提折旧"));
        // The run still depreciates the decreased card this month, which the query below confirms.
        main_->runCommand(QStringLiteral("月计提折旧"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("折旧计算完毕！     "));

        // The query of the month with its total row.
        bool listed = false;
        whenModal<AssetQueryDialog>([&](AssetQueryDialog* q) {
            QCOMPARE(q->windowTitle(), QStringLiteral("折旧查询（部门）"));
            // 2025 lies before the set's opening, so the query is refused and the dialog stays
            // open; 2026 then lists.
            q->yearBox()->setValue(2025);
            button(q, QStringLiteral("确定&Y"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("不能小于开帐日期"));
            q->yearBox()->setValue(2026);
            whenModal<AssetGridWindow>([&](AssetGridWindow* grid) {
                listed = true;
                const DataTable& t = grid->table();
                QCOMPARE(t.rows.size(), std::size_t{2});
                // Row 0 and the 合计 row both read 342.00 in column 6: 12000 × 0.95 × 30 / 1000,
                // with the workload of 30 and the expected 1000.
                QCOMPARE(std::get<Money>(t.rows[0][6]), Money::fromCents(34200));
                QCOMPARE(std::get<std::string>(t.rows[1][0]), std::string("合计"));
                QCOMPARE(std::get<Money>(t.rows[1][6]), Money::fromCents(34200));
                grid->reject();
            });
            button(q, QStringLiteral("确定&Y"))->click();
        });
        main_->runCommand(QStringLiteral("折旧查询（部门）"));
        QVERIFY(listed);
    }

  private:
    // Builds a card with 1,200,000 cents, dated 2025-12-10, a residual of 5, and the given method
    // and expected value. Department 01 is the one inserted in init.
    static AssetCard sampleCard(const std::string& number, const char* method, int expected) {
        AssetCard c;
        c.number = number;
        c.name = "机床";
        c.category = "1";
        c.department = "01";
        c.increaseWay = "1";
        c.condition = "1";
        c.original = Money::fromCents(1200000);
        c.date = "2025-12-10";
        c.method = method;
        c.residualRate = 5;
        c.expected = expected;
        c.expenseAccount = "5602012";
        return c;
    }
    void adopt() {
        // Creates the main window, registers the asset windows with it so runCommand finds their
        // commands, and hands it the set and session from in_, which is left moved-from.
        main_.emplace(app_->ui);
        installAssetWindows(*main_);
        main_->adoptSession(std::move(in_->set), std::move(in_->session));
        main_->stopTimers();
    }
    // Answers the next explanatory window with "确定&Y".
    void confirmNext(const QString& caption) {
        // The caption is checked before clicking, so a different window coming first fails the
        // test.
        whenModal<QDialog>([caption](QDialog* d) {
            QCOMPARE(d->windowTitle(), caption);
            button(d, QStringLiteral("确定&Y"))->click();
        });
    }
    void saveScreenshot(QWidget* w, const char* name) {
        // Without CHENGLAN_SCREENSHOTS the grab is skipped; with it, a failed save fails the test.
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QVERIFY(
            w->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(name)));
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    // Holds the logged-in set and session until adopt moves them into main_.
    std::optional<LoggedIn> in_;
    std::optional<MainWindow> main_;
};

QTEST_MAIN(AssetsTest)
#include "assets_test.moc"
