// The currency window and its editor, offscreen, with scripted message boxes.

#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"
#include "core/vouchers/currency.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/currency_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Each test runs against a fresh folder, a ScriptedUi built on it and a newly created account set
// whose currency table is emptied, so the lists compared below hold only the rows a test adds.
class CurrencyWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // The currency rows that come with a new account set are deleted, so that every later
    // comparison of a table column starts from nothing. QVERIFY makes init fail when the set
    // cannot be created, and Qt then skips the test.
    void init() {
        folder_ = freshFolder("cur");
        app_.emplace(folder_);
        set_ = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set_);
        set_->db.exec("DELETE FROM moneyhl");
    }
    void cleanup() {
        // The opened set is destroyed before its folder is removed, so its database object is gone
        // before the files under it are deleted.
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    // A negative rate is typed, cut to six decimals as it is typed, and made positive once the
    // field is left. It is then stored as millionths and shown without trailing zeros.
    void addTurnsANegativeRatePositive() {
        CurrencyWindow window(app_->ui, set_->db);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("外币种类"));
        QCOMPARE(window.table()->horizontalHeaderItem(0)->text(), QStringLiteral("外币种类"));
        QCOMPARE(window.table()->horizontalHeaderItem(1)->text(), QStringLiteral("外币汇率"));
        // The editor is modal, so its steps are registered before the click that opens it; the
        // click returns only after the editor has closed.
        whenModal<CurrencyEditor>([](CurrencyEditor* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("外币编辑"));
            QCOMPARE(editor->nameEdit()->maxLength(), 8);
            QTest::keyClicks(editor->nameEdit(), QStringLiteral("USD"));
            // Seven decimals are typed and the field keeps six, so the final 7 never appears:
            // -6.1234567 becomes -6.123456.
            QTest::keyClicks(editor->rateEdit(), QStringLiteral("-6.1234567"));  // 6 decimals
            QCOMPARE(editor->rateEdit()->text(), QStringLiteral("-6.123456"));
            // Emitting editingFinished plays the part of focus leaving the field, and the editor
            // answers by dropping the minus sign.
            emit editor->rateEdit()->editingFinished();  // leaving the field
            QCOMPARE(editor->rateEdit()->text(), QStringLiteral("6.123456"));
            button(editor, QStringLiteral("确定"))->click();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        // No message box means the editor saved without any complaint.
        QVERIFY(app_->boxes.shown.empty());
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("USD")});
        QCOMPARE(column(window.table(), 1), QStringList{QStringLiteral("6.123456")});
        // rateMicros holds the rate times one million: 6.123456 × 1,000,000 = 6,123,456.
        QCOMPARE(findCurrency(set_->db, "USD")->rateMicros, 6'123'456);

        // Changing keeps its own name; the list drops trailing zeros but keeps
        // the zero before the point.
        for (const auto& [typed, shown] : {std::pair{"0.5", "0.5"}, std::pair{"0.048", "0.048"}}) {
            // typed is captured by copy, so each pass of the loop sets its own rate. Both "0.5"
            // and "0.048" come back exactly as typed.
            whenModal<CurrencyEditor>([typed](CurrencyEditor* editor) {
                QCOMPARE(editor->nameEdit()->text(), QStringLiteral("USD"));
                editor->rateEdit()->setText(QString::fromUtf8(typed));
                button(editor, QStringLiteral("确定"))->click();
            });
            // 修改 acts on the selected row, so row 0 is selected again before each click.
            window.table()->selectRow(0);
            button(&window, QStringLiteral("修改&U"))->click();
            QVERIFY(app_->boxes.shown.empty());
            QCOMPARE(column(window.table(), 1), QStringList{QString::fromUtf8(shown)});
        }
    }

    void theEditorAsksBeforeDroppingAChange() {
        // A rate of 7 is stored as 7,000,000 millionths, which the later checks compare against.
        set_->db.exec("INSERT INTO moneyhl(name, hl) VALUES ('USD', 7)");
        CurrencyWindow window(app_->ui, set_->db);
        window.show();
        window.table()->selectRow(0);
        // Untouched: Esc closes without a question.
        whenModal<CurrencyEditor>(
            [](CurrencyEditor* editor) { QTest::keyClick(editor, Qt::Key_Escape); });
        button(&window, QStringLiteral("修改&U"))->click();
        // Pressing Esc on an editor nobody has touched raised no question.
        QVERIFY(app_->boxes.shown.empty());

        // Cancel stays, No drops the change, Yes writes it.
        app_->boxes.choices = {Answer::Cancel, Answer::No};
        // The scripted answers are used in order. Cancel answers the question raised by close(),
        // so close() returns false and the editor stays. No answers the question raised by Esc, so
        // 7.1 is dropped and the rate stays at 7,000,000.
        whenModal<CurrencyEditor>([this](CurrencyEditor* editor) {
            editor->rateEdit()->setText(QStringLiteral("7.1"));
            QVERIFY(!editor->close());
            QVERIFY(editor->isVisible());
            QTest::keyClick(editor, Qt::Key_Escape);
            QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("是否保存已做的修改？"),
                                                       QStringLiteral("是否保存已做的修改？")}));
        });
        button(&window, QStringLiteral("修改&U"))->click();
        QCOMPARE(findCurrency(set_->db, "USD")->rateMicros, 7'000'000);

        // Yes answers the question raised by close(), so 7.2 is written as 7,200,000 and the list
        // shows "7.2" with no trailing zeros.
        app_->boxes.choices = {Answer::Yes};
        whenModal<CurrencyEditor>([](CurrencyEditor* editor) {
            editor->rateEdit()->setText(QStringLiteral("7.2"));
            editor->close();
        });
        button(&window, QStringLiteral("修改&U"))->click();
        QCOMPARE(findCurrency(set_->db, "USD")->rateMicros, 7'200'000);
        QCOMPARE(column(window.table(), 1), QStringList{QStringLiteral("7.2")});

        // A refused save keeps the editor open; "取消" then drops without asking.
        app_->boxes.shown.clear();
        app_->boxes.choices = {Answer::Yes};
        whenModal<CurrencyEditor>([this](CurrencyEditor* editor) {
            // With the name blank, the save that follows Yes is refused with 请输入币种名称。. The editor
            // stays visible, and the name in the list stays USD.
            editor->nameEdit()->clear();
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(editor->isVisible());
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入币种名称。"));
            // 取消 closes with no further box, which keeps the count at two.
            button(editor, QStringLiteral("取消"))->click();
        });
        button(&window, QStringLiteral("修改&U"))->click();
        QCOMPARE(app_->boxes.shown.size(), std::size_t(2));
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("USD")});
    }

    // Pressing 确定 with an empty name, and then with a name that already exists, each brings one 提示
    // box and leaves the editor open. The table keeps its single row, USD at 7.
    void aDuplicateOrBlankNameIsRefused() {
        set_->db.exec("INSERT INTO moneyhl(name, hl) VALUES ('USD', 7)");
        CurrencyWindow window(app_->ui, set_->db);
        window.show();
        whenModal<CurrencyEditor>([this](CurrencyEditor* editor) {
            button(editor, QStringLiteral("确定"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("请输入币种名称。"));
            editor->nameEdit()->setText(QStringLiteral("USD"));
            button(editor, QStringLiteral("确定"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("币种名称重复,请重新输入。"));
            QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
            QVERIFY(editor->isVisible());
            button(editor, QStringLiteral("取消"))->click();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        QCOMPARE(app_->boxes.shown.size(), std::size_t(2));
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("USD")});
        // The stored rate 7 is listed as "7", with no decimal point.
        QCOMPARE(column(window.table(), 1), QStringList{QStringLiteral("7")});
    }

    void aUsedCurrencyIsNotDeleted() {
        // Item T1 names USD in wbmc, which makes USD a used currency; HKD is not named by any
        // item.
        set_->db.exec("INSERT INTO moneyhl(name, hl) VALUES ('USD', 7), ('HKD', 0.9)");
        set_->db.exec(
            "INSERT INTO iteminfo(itembm, itemmc, wbhs, wbmc) VALUES ('T1', 'T1', 1, 'USD')");
        CurrencyWindow window(app_->ui, set_->db);
        window.show();
        // Row 0 holds USD: once row 1 is deleted, USD is the row that remains.
        window.table()->selectRow(0);
        // A used currency is refused with a single 提示 box and no confirmation, so both rows
        // remain.
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("已使用不能删除。")});
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
        QCOMPARE(window.table()->rowCount(), 2);

        window.table()->selectRow(1);
        // No answer is scripted, so the 确认信息 question takes its default and HKD stays.
        button(&window, QStringLiteral("删除&D"))->click();  // default No
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("确实要删除吗?"));
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("确认信息"));
        QCOMPARE(window.table()->rowCount(), 2);
        // A true answer confirms the next question, so HKD is deleted and only USD is left.
        app_->boxes.answers = {true};
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("USD")});
    }

  private:
    // A per-test directory made in init and removed in cleanup.
    std::filesystem::path folder_;
    // Kept optional so that init can build a new one on each test's folder.
    std::optional<ScriptedUi> app_;
    // Kept optional so that cleanup can close the set before removing its folder.
    std::optional<OpenedAccountSet> set_;
};

// QTEST_MAIN creates the application and runs each private slot, with init before each test and
// cleanup after it.
QTEST_MAIN(CurrencyWindowTest)
#include "currency_window_test.moc"
