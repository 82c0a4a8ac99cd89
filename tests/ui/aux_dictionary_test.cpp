// The code dictionaries' windows driven from the keyboard, offscreen, with
// scripted message boxes: the department tree and its edit dialog, the
// project list and its editor.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/auxiliary/dictionary_store.h"
#include "core/ledgerdb/database.h"
#include "ui/auxiliary/aux_dictionary_windows.h"
#include "ui/auxiliary/aux_tree_editor.h"
#include "ui/auxiliary/aux_tree_window.h"
#include "ui/auxiliary/project_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Types into whatever has the focus, one key at a time; Chinese text goes in
// as the key's text.
void type(const QString& text) {
    // The focus widget is looked up again for every character, so if a dialog moves the focus
    // mid-text, the later characters follow it.
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to the focus widget, as a real key would; a null focus fails the verify and
    // sends nothing.
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

// A mnemonic of `window` (Alt+key) once the window is active again.
void alt(QWidget& window, Qt::Key key) {
    // The window is activated and awaited first, because a dialog has just closed over it and Alt
    // mnemonics act on the active window.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, key, Qt::AltModifier);
}

QStringList codesShown(QTreeWidget* tree) {
    QStringList out;
    // QTreeWidgetItemIterator walks the tree in pre-order, so a parent's code always comes before
    // its children's.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) out << (*it)->text(0);
    return out;
}

}  // namespace

class AuxDictionaryTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("auxdict");
        app_.emplace(folder_);
        // createAndOpen opens the set without a login; the windows here are given its db directly.
        set_ = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set_);
    }
    void cleanup() {
        set_.reset();
        app_.reset();
        std::filesystem::remove_all(folder_);
    }

    void departmentTreeFromTheKeyboard() {
        AuxTreeWindow window(app_->ui, set_->db, Dimension::Department);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.objectName(), QStringLiteral("Tbmzdnew"));
        QCOMPARE(window.windowTitle(), QStringLiteral("部门编码"));
        QCOMPARE(window.tree()->headerItem()->text(1), QStringLiteral("部门名称"));

        // 增加同级&A on an empty tree: a top code; Enter confirms.
        bool shown = false;
        // The handler runs inside the editor and waits until focus has settled in it before
        // typing.
        whenModal<AuxTreeEditor>([&](AuxTreeEditor* e) {
            shown = true;
            QVERIFY(QTest::qWaitForWindowActive(e));
            QTRY_VERIFY(e->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(e->objectName(), QStringLiteral("Tbmzdnew1"));
            QCOMPARE(e->windowTitle(), QStringLiteral("部门修改"));
            // On an empty tree, 增加同级&A adds a top-level code, so no prefix is shown.
            QVERIFY(!e->prefixLabel()->isVisibleTo(e));
            QCOMPARE(QApplication::focusWidget(), e->segmentEdit());
            type(QStringLiteral("01"));
            press(Qt::Key_Tab);
            type(QStringLiteral("销售部"));
            press(Qt::Key_Return);
        });
        alt(window, Qt::Key_A);
        QTRY_VERIFY(shown);
        QTRY_COMPARE(codesShown(window.tree()), QStringList{QStringLiteral("01")});

        // 增加下级&X: prefix 01; a segment " 5" is refused and keeps the focus;
        // Ctrl+N saves and starts a sibling, PgUp asks, saves and goes back.
        shown = false;
        whenModal<AuxTreeEditor>([&](AuxTreeEditor* e) {
            shown = true;
            QVERIFY(QTest::qWaitForWindowActive(e));
            QTRY_VERIFY(e->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(e->prefixLabel()->isVisibleTo(e));
            QCOMPARE(e->prefixLabel()->text(), QStringLiteral("01"));
            QVERIFY(!e->saveAndAddButton()->toolTip().isEmpty());
            // " 5" is not a valid two-place segment. The message is awaited with QTRY because the
            // shortcut clicks only after the button's animation.
            type(QStringLiteral(" 5"));
            press(Qt::Key_Tab);
            type(QStringLiteral("一组"));
            // A shortcut clicks its button after the button's animation.
            press(Qt::Key_N, Qt::ControlModifier);
            QTRY_COMPARE(app_->boxes.lastText(), QStringLiteral("每级编码长度为2位"));
            QCOMPARE(QApplication::focusWidget(), e->segmentEdit());
            e->segmentEdit()->selectAll();
            type(QStringLiteral("A1"));
            press(Qt::Key_N, Qt::ControlModifier);
            // Ctrl+N with A1 saved 01A1, and the editor now holds a new empty code under the same
            // prefix 01.
            QTRY_VERIFY(e->edit().isNew() && e->segmentEdit()->text().isEmpty());
            QCOMPARE(e->prefixLabel()->text(), QStringLiteral("01"));
            type(QStringLiteral("02"));
            press(Qt::Key_Tab);
            type(QStringLiteral("二组"));
            // The answer is queued before PgUp, which asks whether to save 0102.
            app_->boxes.answers = {true};  // save the changes: OK
            press(Qt::Key_PageUp);
            // 0102 was saved; the row before it is 01, a parent: read-only code.
            QTRY_COMPARE(e->segmentEdit()->text(), QStringLiteral("01"));
            QVERIFY(e->segmentEdit()->isReadOnly());
            QCOMPARE(QApplication::focusWidget(), e->nameEdit());
            press(Qt::Key_PageDown);
            QTRY_COMPARE(e->segmentEdit()->text(), QStringLiteral("02"));
            QCOMPARE(e->prefixLabel()->text(), QStringLiteral("01"));
            press(Qt::Key_Escape);  // nothing typed: closes unasked
        });
        alt(window, Qt::Key_X);
        QTRY_VERIFY(shown);
        // 0102 is listed before 01A1, although 01A1 was saved first.
        QTRY_COMPARE(
            codesShown(window.tree()),
            (QStringList{QStringLiteral("01"), QStringLiteral("0102"), QStringLiteral("01A1")}));
        // Only two boxes came up, the refusal and the save question; the successful Ctrl+N save
        // asked nothing.
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("每级编码长度为2位"),
                                                   QStringLiteral("是否保存已做的修改？")}));

        // Enter on a row modifies it; Esc with a changed name asks, Yes saves.
        QVERIFY(window.selectCode(QStringLiteral("0102")));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The tree gets the focus, so the Return below opens the selected 0102.
        window.tree()->setFocus();
        shown = false;
        whenModal<AuxTreeEditor>([&](AuxTreeEditor* e) {
            shown = true;
            QVERIFY(QTest::qWaitForWindowActive(e));
            QTRY_VERIFY(e->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(!e->segmentEdit()->isReadOnly());
            screenshot(*e, "department-code-editor.png");
            e->nameEdit()->setFocus();
            e->nameEdit()->selectAll();
            type(QStringLiteral("采购组"));
            // Yes is queued before Esc, so the changed name is saved on the way out.
            app_->boxes.choices = {Answer::Yes};
            press(Qt::Key_Escape);
        });
        press(Qt::Key_Return);
        QTRY_VERIFY(shown);
        // QTRY_COMPARE keeps reading the database until the new name is there.
        QTRY_COMPARE(findAuxCode(set_->db, Dimension::Department, "0102")->name,
                     std::string("采购组"));

        // A code on a voucher line gets no children; 删 除&D on it is refused.
        set_->db.exec(
            "INSERT INTO account(kjnf, kjyf, pzbh, itembm, bmbm) VALUES (2026, 1, 1, "
            "'1001', '01A1')");
        QVERIFY(window.selectCode(QStringLiteral("01A1")));
        app_->boxes.shown.clear();
        // Both calls act directly on the used code, and each must be refused with its own message.
        window.addChild();
        window.remove();
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("编码已使用不能增加下级。"),
                                                   QStringLiteral("     编码已使用不能删除。")}));
        // 删 除&D on a free leaf asks (OK) and deletes.
        QVERIFY(window.selectCode(QStringLiteral("0102")));
        app_->boxes.shown.clear();
        app_->boxes.answers = {true};
        // The queued true answers the delete confirmation.
        alt(window, Qt::Key_D);
        QTRY_COMPARE(codesShown(window.tree()),
                     (QStringList{QStringLiteral("01"), QStringLiteral("01A1")}));
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("     确认要删除？   ")});
        screenshot(window, "department-codes.png");
    }

    void exportAndImportThroughTheFileChoosers() {
        // The Partner dimension works on khbm; rows are inserted directly and reload shows them.
        AuxTreeWindow window(app_->ui, set_->db, Dimension::Partner);
        QCOMPARE(window.objectName(), QStringLiteral("Tkhzd"));
        set_->db.exec(
            "INSERT INTO khbm(khbm, khmc, id, parent) VALUES ('01', '甲', 1, -1), ('0101', '乙', "
            "2, 1)");
        window.reload();
        const QString file = QString::fromStdString((folder_ / "kh.xls").string());
        // The file choosers are replaced with lambdas that return kh.xls in the test folder, so no
        // file dialog opens.
        window.chooseExportFile = [&](QWidget*) { return file; };
        window.chooseImportFile = [&](QWidget*) { return file; };
        window.exportFile();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("导出完毕!"));
        // Deleting 0101 after the export lets the import be seen restoring it.
        set_->db.exec("DELETE FROM khbm WHERE khbm = '0101'");
        window.reload();
        app_->boxes.answers = {true};
        window.importFile();
        // shown[0] is the export's message, and shown[1] is the import's caution, answered by the
        // queued true.
        QCOMPARE(app_->boxes.shown[1].caption, QStringLiteral("请注意"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("导入完毕!"));
        QCOMPARE(codesShown(window.tree()),
                 (QStringList{QStringLiteral("01"), QStringLiteral("0101")}));
    }

    void projectsFromTheKeyboard() {
        ProjectWindow window(app_->ui, set_->db);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.objectName(), QStringLiteral("Txmzd"));
        bool shown = false;
        whenModal<ProjectEditor>([&](ProjectEditor* e) {
            shown = true;
            QVERIFY(QTest::qWaitForWindowActive(e));
            QTRY_VERIFY(e->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(e->objectName(), QStringLiteral("Txmzd1"));
            QCOMPARE(e->windowTitle(), QStringLiteral("项目编辑"));
            // The apostrophe makes P'1 invalid, so focus returns to the code edit and the dialog
            // stays open.
            type(QStringLiteral("P'1"));
            press(Qt::Key_Tab);
            type(QStringLiteral("大楼"));
            press(Qt::Key_Return);
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("项目编码只能由字母和数字组成。"));
            QCOMPARE(QApplication::focusWidget(), e->codeEdit());
            e->codeEdit()->selectAll();
            type(QStringLiteral("P1"));
            press(Qt::Key_Return);
        });
        alt(window, Qt::Key_A);
        QTRY_VERIFY(shown);
        QTRY_COMPARE(column(window.table(), 0), QStringList{QStringLiteral("P1")});
        // Delete asks Yes/No; No keeps it. Esc hands the row back.
        app_->boxes.answers = {false};
        alt(window, Qt::Key_D);
        QTRY_COMPARE(app_->boxes.lastText(), QStringLiteral("确实要删除吗?"));
        QCOMPARE(column(window.table(), 0), QStringList{QStringLiteral("P1")});
        // Esc closes the window, after which pickedCode and pickedName return the current row.
        press(Qt::Key_Escape);
        QCOMPARE(window.pickedCode(), QStringLiteral("P1"));
        QCOMPARE(window.pickedName(), QStringLiteral("大楼"));
    }

    void menuCommandsOpenTheirWindows() {
        // set_ is released before a second set, 乙公司, is created and logged into in the same
        // folder.
        set_.reset();
        auto in =
            createAndLogin(app_->ui, "乙公司", 2026, 1,
                           std::chrono::year{2026} / std::chrono::month{1} / std::chrono::day{5});
        QVERIFY(in);
        MainWindow main(app_->ui);
        installAuxDictionaryWindows(main);
        main.adoptSession(std::move(in->set), std::move(in->session));
        main.stopTimers();
        // Each menu command is paired with the objectName its dialog must carry.
        const std::pair<const char*, const char*> commands[] = {{"部门编码维护", "Tbmzdnew"},
                                                                {"项目编码维护", "Txmzd"},
                                                                {"往来单位编码", "Tkhzd"},
                                                                {"统计编码维护", "Ttjzd"}};
        for (const auto& [command, windowClass] : commands) {
            QString opened;
            // A new handler is registered for each command. It captures opened by reference,
            // records the dialog's object name and rejects it.
            whenModal<QDialog>([&opened](QDialog* d) {
                opened = d->objectName();
                d->reject();
            });
            main.runCommand(QString::fromUtf8(command));
            QCOMPARE(opened, QString::fromUtf8(windowClass));
        }
    }

  private:
    void screenshot(QWidget& window, const char* name) {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        // Without CHENGLAN_SCREENSHOTS nothing is saved; with it, a failed save fails the test.
        if (folder.isEmpty()) return;
        QVERIFY(window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/") +
                                   QString::fromUtf8(name)));
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<OpenedAccountSet> set_;
};

QTEST_MAIN(AuxDictionaryTest)
#include "aux_dictionary_test.moc"
