// The summary-phrase window and its editor, offscreen: keeping the two-level
// tree from the menu, and picking a phrase as the voucher grid does.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "core/ledgerdb/database.h"
#include "core/vouchers/phrases.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/phrase_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Types Chinese text key by key (keyClicks only knows Latin-1 keys).
void typeInto(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types a phrase into the editor and leaves the text field.
void typePhrase(PhraseEditor* editor, const QString& text) {
    editor->textEdit()->clear();
    typeInto(editor->textEdit(), text);
    emit editor->textEdit()->editingFinished();
}

QStringList topLevelTexts(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
    return out;
}

}  // namespace

class PhraseWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("zy");
        app_.emplace(folder_);
        set_ = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set_);
        set_->db.exec("DELETE FROM account_zy");
    }
    void cleanup() {
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    void theTreeIsKeptWithTwoLevelsAndUniqueTexts() {
        PhraseWindow window(app_->ui, set_->db, PhraseWindow::Mode::Maintain);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("凭证摘要"));

        // A category; its code follows the text as it is typed.
        whenModal<PhraseEditor>([](PhraseEditor* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("摘要修改"));
            typeInto(editor->textEdit(), QStringLiteral("提现金"));
            QCOMPARE(editor->codeEdit()->text(), QStringLiteral("TXJ"));
            button(editor, QStringLiteral("确认&Y"))->click();
        });
        button(&window, QStringLiteral("增加同级&I"))->click();
        QCOMPARE(topLevelTexts(window.tree()), QStringList{QStringLiteral("提现金")});

        // Under it: the same text is allowed, its code made unique; "增加&A"
        // writes it and starts another under the same category.
        whenModal<PhraseEditor>([](PhraseEditor* editor) {
            typePhrase(editor, QStringLiteral("提现金"));
            QCOMPARE(editor->codeEdit()->text(), QStringLiteral("TXJ1"));
            button(editor, QStringLiteral("增加&A"))->click();
            QVERIFY(editor->textEdit()->text().isEmpty());
            typePhrase(editor, QStringLiteral("存现金"));
            button(editor, QStringLiteral("确认&Y"))->click();
        });
        button(&window, QStringLiteral("增加下级&X"))->click();
        QVERIFY(app_->boxes.shown.empty());
        QTreeWidgetItem* category = window.tree()->topLevelItem(0);
        QCOMPARE(category->childCount(), 2);
        QCOMPARE(category->child(0)->text(1), QStringLiteral("TXJ1"));
        QCOMPARE(window.tree()->currentItem(), category->child(1));  // the last one written

        // No third level; no second 提现金 in the category.
        button(&window, QStringLiteral("增加下级&X"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgPhraseTwoLevels)});
        whenModal<PhraseEditor>([](PhraseEditor* editor) {
            typePhrase(editor, QStringLiteral("提现金"));
            button(editor, QStringLiteral("确认&Y"))->click();
            QVERIFY(editor->isVisible());
            button(editor, QStringLiteral("取消&Esc"))->click();
        });
        button(&window, QStringLiteral("增加同级&I"))->click();
        QCOMPARE(app_->boxes.texts().last(), QString::fromUtf8(kMsgPhraseExists));
        QCOMPARE(set_->db.queryInt("SELECT count(*) FROM account_zy"), std::int64_t{3});

        // A category with phrases stays; a phrase goes after OK.
        window.tree()->setCurrentItem(category);
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.texts().last(), QString::fromUtf8(kMsgPhraseIsCategory));
        category = window.tree()->topLevelItem(0);  // the list was read again
        window.tree()->setCurrentItem(category->child(0));
        app_->boxes.answers = {true};
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.texts().last(), QString::fromUtf8(kMsgAskDeletePhrase));
        QCOMPARE(window.tree()->topLevelItem(0)->childCount(), 1);
        QCOMPARE(set_->db.queryInt("SELECT count(*) FROM account_zy WHERE Code = 'TXJ1'"),
                 std::int64_t{0});
    }

    void aTypedPhraseIsOnlyStoredOnConfirm() {
        PhraseWindow window(app_->ui, set_->db, PhraseWindow::Mode::Maintain);
        window.show();
        // Esc asks; "否" drops the typed entry.
        whenModal<PhraseEditor>([this](PhraseEditor* editor) {
            typeInto(editor->textEdit(), QStringLiteral("付货款"));
            app_->boxes.choices = {Answer::No};
            QTest::keyClick(editor, Qt::Key_Escape);
        });
        button(&window, QStringLiteral("增加同级&I"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("是否保存已做的修改？")});
        QCOMPARE(set_->db.queryInt("SELECT count(*) FROM account_zy"), std::int64_t{0});
        QCOMPARE(window.tree()->topLevelItemCount(), 0);
    }

    void thePickerReturnsTheCurrentEntry() {
        const auto category = savePhrase(set_->db, {std::nullopt, kPhraseRoot, "收款", {}});
        savePhrase(set_->db, {std::nullopt, category.id, "收到货款", {}});
        {
            PhraseWindow picker(app_->ui, set_->db, PhraseWindow::Mode::Pick);
            picker.show();
            picker.tree()->setCurrentItem(picker.tree()->topLevelItem(0)->child(0));
            QTest::keyClick(picker.tree(), Qt::Key_Return);
            QCOMPARE(QString::fromStdString(picker.picked()), QStringLiteral("收到货款"));
            QVERIFY(!picker.isVisible());
        }
        // Esc on a category takes the category's text.
        PhraseWindow picker(app_->ui, set_->db, PhraseWindow::Mode::Pick);
        picker.show();
        QTest::keyClick(&picker, Qt::Key_Escape);
        QCOMPARE(QString::fromStdString(picker.picked()), QStringLiteral("收款"));
    }

  private:
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<OpenedAccountSet> set_;
};

QTEST_MAIN(PhraseWindowTest)
#include "phrase_window_test.moc"
