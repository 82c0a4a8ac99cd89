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
#include "ui/ledgerdb/scripted_message_boxes.h"
#include "ui/vouchers/currency_window.h"

using namespace chenglan;
using namespace chenglan::ui;

namespace {

// Runs `step` on the next modal dialog of type T once it is shown.
template <typename T>
void whenModal(std::function<void(T*)> step) {
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenModal<T>(step);
            return;
        }
        step(dialog);
    });
}

QPushButton* button(QWidget* window, const QString& text) {
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    qFatal("no button %s", qPrintable(text));
}

QStringList column(QTableWidget* table, int col) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, col)->text();
    return out;
}

}  // namespace

class CurrencyWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("chenglan-ui-cur-" + std::to_string(::getpid()) + "-" + QTest::currentTestFunction());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        boxes_ = std::make_unique<ScriptedMessageBoxes>();
        ui_ = std::make_unique<UiContext>(UiContext{ProgramHome(folder_), *boxes_, {}, {}, {}});
        AccountSets sets(ui_->home);
        QVERIFY(sets.create({"甲公司", 2026, 1}).outcome.ok);
        set_.emplace(std::move(*sets.open("X001").set));
        set_->db.exec("DELETE FROM moneyhl");
    }
    void cleanup() {
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    void addTurnsANegativeRatePositive() {
        CurrencyWindow window(*ui_, set_->db);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("外币种类"));
        QCOMPARE(window.table()->horizontalHeaderItem(0)->text(), QStringLiteral("外币种类"));
        QCOMPARE(window.table()->horizontalHeaderItem(1)->text(), QStringLiteral("外币汇率"));
        whenModal<CurrencyEditor>([](CurrencyEditor* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("外币编辑"));
            QCOMPARE(editor->nameEdit()->maxLength(), 8);
            QTest::keyClicks(editor->nameEdit(), QStringLiteral("USD"));
            QTest::keyClicks(editor->rateEdit(), QStringLiteral("-6.1234567"));  // 6 decimals
            QCOMPARE(editor->rateEdit()->text(), QStringLiteral("-6.123456"));
            emit editor->rateEdit()->editingFinished();  // leaving the field
            QCOMPARE(editor->rateEdit()->text(), QStringLiteral("6.123456"));
            button(editor, QStringLiteral("确定"))->click();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        QVERIFY(boxes_->shown.empty());
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("USD")});
        QCOMPARE(column(window.table(), 1), QStringList{QStringLiteral("6.123456")});
        QCOMPARE(findCurrency(set_->db, "USD")->rateMicros, 6'123'456);

        // Changing keeps its own name; "#.######" drops the trailing zeros.
        whenModal<CurrencyEditor>([](CurrencyEditor* editor) {
            QCOMPARE(editor->nameEdit()->text(), QStringLiteral("USD"));
            editor->rateEdit()->setText(QStringLiteral("0.5"));
            button(editor, QStringLiteral("确定"))->click();
        });
        window.table()->selectRow(0);
        button(&window, QStringLiteral("修改&U"))->click();
        QVERIFY(boxes_->shown.empty());
        QCOMPARE(column(window.table(), 1), QStringList{QStringLiteral(".5")});
    }

    void aDuplicateOrBlankNameIsRefused() {
        set_->db.exec("INSERT INTO moneyhl(name, hl) VALUES ('USD', 7)");
        CurrencyWindow window(*ui_, set_->db);
        window.show();
        whenModal<CurrencyEditor>([this](CurrencyEditor* editor) {
            button(editor, QStringLiteral("确定"))->click();
            QCOMPARE(boxes_->lastText(), QStringLiteral("请输入币种名称。"));
            editor->nameEdit()->setText(QStringLiteral("USD"));
            button(editor, QStringLiteral("确定"))->click();
            QCOMPARE(boxes_->lastText(), QStringLiteral("币种名称重复,请重新输入。"));
            QCOMPARE(boxes_->shown.back().caption, QStringLiteral("提示"));
            QVERIFY(editor->isVisible());
            button(editor, QStringLiteral("取消"))->click();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        QCOMPARE(boxes_->shown.size(), std::size_t(2));
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("USD")});
        QCOMPARE(column(window.table(), 1), QStringList{QStringLiteral("7")});
    }

    void aUsedCurrencyIsNotDeleted() {
        set_->db.exec("INSERT INTO moneyhl(name, hl) VALUES ('USD', 7), ('HKD', 0.9)");
        set_->db.exec(
            "INSERT INTO iteminfo(itembm, itemmc, wbhs, wbmc) VALUES ('T1', 'T1', 1, 'USD')");
        CurrencyWindow window(*ui_, set_->db);
        window.show();
        window.table()->selectRow(0);
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(boxes_->texts(), QStringList{QStringLiteral("已使用不能删除。")});
        QCOMPARE(boxes_->shown.back().caption, QStringLiteral("提示"));
        QCOMPARE(window.table()->rowCount(), 2);

        window.table()->selectRow(1);
        button(&window, QStringLiteral("删除&D"))->click();  // default No
        QCOMPARE(boxes_->lastText(), QStringLiteral("确实要删除吗?"));
        QCOMPARE(boxes_->shown.back().caption, QStringLiteral("确认信息"));
        QCOMPARE(window.table()->rowCount(), 2);
        boxes_->answers = {true};
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("USD")});
    }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<ScriptedMessageBoxes> boxes_;
    std::unique_ptr<UiContext> ui_;
    std::optional<OpenedAccountSet> set_;
};

QTEST_MAIN(CurrencyWindowTest)
#include "currency_window_test.moc"
