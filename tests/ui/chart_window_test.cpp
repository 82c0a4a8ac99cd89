// The chart window "科目字典维护" and its editor, offscreen, on a new account
// set with the standard chart and scripted message boxes.

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/ledgerdb/database.h"
#include "core/setup/chart_editor.h"
#include "core/setup/chart_maintenance.h"
#include "core/setup/chart_transfer.h"
#include "core/shell/account_sets.h"
#include "core/shell/login.h"
#include "ui/setup/account_editor.h"
#include "ui/setup/chart_list_view.h"
#include "ui/setup/chart_window.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Closes any dialog that opens while `owner` lives and counts it, so that a
// wrongly opened editor fails the test instead of hanging it.
int* countUnexpectedDialogs(QObject* owner) {
    // The counter lives on the heap because the timer's lambda outlives this call; it is freed
    // only when the timer is destroyed with its owner, so the returned pointer may be read only
    // while owner lives.
    auto* count = new int(0);
    auto* timer = new QTimer(owner);
    // With a zero interval the timer fires on every pass of the event loop, including the loop a
    // modal dialog runs while open, so any modal widget is closed almost as soon as it is shown
    // and counted once.
    QObject::connect(timer, &QTimer::timeout, [count] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++*count;
            w->close();
        }
    });
    // Freeing the counter here ties its lifetime to the timer, which the owner deletes as a child.
    QObject::connect(timer, &QObject::destroyed, [count] { delete count; });
    timer->start(0);
    return count;
}

// Returns the column-0 text of each direct child in tree order; grandchildren are not included,
// and an item with no children gives an empty list.
QStringList childCodes(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i) out << item->child(i)->text(0);
    return out;
}

}  // namespace

class ChartWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test starts from its own folder and a new account set logged in for January 2026 with
    // login date 2026-01-08, so no data carries over between tests.
    void init() {
        folder_ = freshFolder("chart");
        app_.emplace(folder_);
        auto opened = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 8);
        QVERIFY(opened);
        set_.emplace(std::move(opened->set));
        session_ = std::move(opened->session);
    }
    // The session and the account set are reset before the folder is removed, so nothing opened
    // from the folder is still held when its files are deleted.
    void cleanup() {
        session_.reset();
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The editor proposes the next free segment under 1002, derives the mnemonic as the name is
    // typed, and on confirm the window moves to the new row; the save also writes one
    // opening-balance row for 2026.
    void addAChildThroughTheEditor() {
        ChartWindow window(app_->ui, set_->db, *session_);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("科目字典维护"));
        QCOMPARE(window.tabs()->tabText(4), QStringLiteral("损益"));
        // The tests check each selectCode result before acting on the current row.
        QVERIFY(window.selectCode(QStringLiteral("1002")));
        // The handler is registered before the click that opens the editor, and its checks run
        // while the editor is shown.
        whenModal<AccountEditor>([](AccountEditor* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("科目修改"));
            QCOMPARE(editor->prefixEdit()->text(), QStringLiteral("1002"));
            QVERIFY(!editor->prefixEdit()->isHidden());
            // The proposed segment is three digits, one past the last existing child.
            QCOMPARE(editor->segmentEdit()->text(), QStringLiteral("002"));  // 1002001 exists
            QVERIFY(editor->flagPanel()->isEnabled());
            QVERIFY(editor->noteLabel()->isHidden());
            // 帐 and 账 read alike: the derived JBCKZH is 1002001's, so
            // leaving the name field makes it unique.
            // QTest types Latin-1 only: the name comes in as an input method would.
            editor->nameEdit()->insert(QStringLiteral("基本"));
            // The mnemonic already reads JB after the first insert, so it is derived on every text
            // change, not only when editing ends.
            QCOMPARE(editor->mnemonicEdit()->text(), QStringLiteral("JB"));
            editor->nameEdit()->insert(QStringLiteral("存款帐户"));
            QCOMPARE(editor->mnemonicEdit()->text(), QStringLiteral("JBCKZH"));
            // insert() leaves focus in place, so the signal is emitted directly to run the
            // uniqueness check that appends the 1.
            emit editor->nameEdit()->editingFinished();
            QCOMPARE(editor->mnemonicEdit()->text(), QStringLiteral("JBCKZH1"));
            button(editor, QStringLiteral("确认"))->click();
        });
        button(&window, QStringLiteral("增加下级&X"))->click();
        // No message box may appear on a valid add.
        QVERIFY(app_->boxes.shown.empty());
        QCOMPARE(window.currentCode(), QStringLiteral("1002002"));
        // The new row is placed as a child of 1002, after 1002001.
        QTreeWidgetItem* bank = window.tree()->currentItem()->parent();
        QVERIFY(bank);
        QCOMPARE(childCodes(bank),
                 (QStringList{QStringLiteral("1002001"), QStringLiteral("1002002")}));
        QCOMPARE(window.tree()->currentItem()->text(1), QStringLiteral("基本存款帐户"));
        // The saved record keeps the suffixed mnemonic, and its parent is the id of 1002.
        const auto saved = readAccount(set_->db, "1002002");
        QVERIFY(saved);
        QCOMPARE(saved->mnemonic, std::string("JBCKZH1"));
        QCOMPARE(saved->parent, readAccount(set_->db, "1002")->id);
        QCOMPARE(set_->db.queryInt(
                     "SELECT count(*) FROM accountcount WHERE kjnf = 2026 AND itembm = '1002002'"),
                 std::optional<std::int64_t>(1));
    }

    // 1001 gets an opening balance of 100000 before the window opens, so the child's save has an
    // opening to take over.
    void aChildOfACashAccountStartsWithItsMarksAndTakesOverItsOpenings() {
        set_->db.execute(
            "UPDATE accountcount SET ncye = 100000 WHERE kjnf = 2026 AND itembm = '1001'");
        ChartWindow window(app_->ui, set_->db, *session_);
        window.show();
        QVERIFY(window.selectCode(QStringLiteral("1001")));
        // Answers are used in order: the first confirm gets No, the second Yes.
        app_->boxes.answers = {false, true};
        whenModal<AccountEditor>([this](AccountEditor* editor) {
            // 库存现金 is a cash account that keeps cash flow: the child proposes both.
            QVERIFY(editor->cashOrBankBox()->isChecked());
            QVERIFY(editor->cashFlowBox()->isChecked());
            // The saved child must keep cash-or-bank but not cash flow, so the proposed marks are
            // only defaults.
            editor->cashFlowBox()->setChecked(false);  // the user may clear a mark
            editor->nameEdit()->insert(QStringLiteral("人民币"));
            button(editor, QStringLiteral("确认"))->click();
            // No: the editor stays open and nothing is written.
            QCOMPARE(app_->boxes.texts(),
                     QStringList{QString::fromStdString(openingMoveQuestion("1001", "1001001"))});
            QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
            QVERIFY(editor->isVisible());
            QVERIFY(!readAccount(set_->db, "1001001"));
            button(editor, QStringLiteral("确认"))->click();
        });
        button(&window, QStringLiteral("增加下级&X"))->click();
        // Two boxes in all: the refused question and the accepted one.
        QCOMPARE(app_->boxes.shown.size(), std::size_t(2));
        const auto child = readAccount(set_->db, "1001001");
        QVERIFY(child);
        QVERIFY(child->cashOrBank);
        QVERIFY(!child->cashFlow);
        // The child now holds the parent's 100000 opening balance.
        QCOMPARE(set_->db.queryInt(
                     "SELECT ncye FROM accountcount WHERE kjnf = 2026 AND itembm = '1001001'"),
                 std::optional<std::int64_t>(100000));
    }

    // Builds a chain under 1002001 through the core calls, each saved code becoming the parent of
    // the next; each level adds two characters, so 7 becomes 9, 11, 13 and then 15.
    void aChildOnLevelSixIsRefused() {
        ChartScope scope = ChartScope::of(set_->db, *session_);
        std::string code = "1002001";
        for (int level = 3; level <= 6; ++level) {
            const ChildProposal child = proposeChild(scope, code);
            QVERIFY(child.proposal);
            AccountEdit edit = newAccountEdit(*child.proposal);
            edit.account.name = "第" + std::to_string(level) + "级";
            const SaveResult r = saveAccount(scope, edit);
            QVERIFY(r.outcome.ok);
            code = r.code;
        }
        QCOMPARE(code.size(), std::size_t(15));
        ChartWindow window(app_->ui, set_->db, *session_);
        // Any editor opened here would be closed and counted, so a refusal that still opened the
        // editor fails the check at the end.
        const int* dialogs = countUnexpectedDialogs(&window);
        window.show();
        QVERIFY(window.selectCode(QString::fromStdString(code)));
        button(&window, QStringLiteral("增加下级&X"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("科目最多6级。")});
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
        QCOMPARE(*dialogs, 0);
    }

    // A posted entry on 1001 marks it as used, so adding a child first asks whether to split it.
    void aUsedAccountIsSplitAfterTwoQuestions() {
        set_->db.exec(
            "INSERT INTO account(kjnf, kjyf, pzbh, pzfl, itembm, jfje, dfje) "
            "VALUES (2026, 1, 1, 1, '1001', 100, 0)");
        ChartWindow window(app_->ui, set_->db, *session_);
        const int* dialogs = countUnexpectedDialogs(&window);
        window.show();
        QVERIFY(window.selectCode(QStringLiteral("1001")));
        // No to the first question: nothing is written and no second question follows.
        app_->boxes.answers = {false};
        button(&window, QStringLiteral("增加下级&X"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kAskSplitUsedAccount)});
        QVERIFY(!readAccount(set_->db, "1001001"));

        app_->boxes.shown.clear();
        // Yes to both: the split goes ahead.
        app_->boxes.answers = {true, true};
        button(&window, QStringLiteral("增加下级&X"))->click();
        QCOMPARE(app_->boxes.texts(),
                 (QStringList{QString::fromUtf8(kAskSplitUsedAccount),
                              QString::fromStdString(splitConfirmText("1001", "1001001"))}));
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
        // The current row stays on the parent, with the new child below it.
        QCOMPARE(window.currentCode(), QStringLiteral("1001"));
        QCOMPARE(childCodes(window.tree()->currentItem()), QStringList{QStringLiteral("1001001")});
        // The entries move to the new child, so the child becomes used and the parent no longer
        // is.
        QVERIFY(isAccountUsed(set_->db, "1001001"));
        QVERIFY(!isAccountUsed(set_->db, "1001"));
        QCOMPARE(*dialogs, 0);
    }

    // A summary account is refused outright; a leaf is deleted only after a confirmation.
    void deletionRefusesASummaryAndAsksForALeaf() {
        ChartWindow window(app_->ui, set_->db, *session_);
        window.show();
        QVERIFY(window.selectCode(QStringLiteral("1002")));
        button(&window, QStringLiteral("删 除&D"))->click();
        // The refusal comes without any question, and 1002 stays.
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("不能删除汇总科目。")});
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
        QVERIFY(readAccount(set_->db, "1002"));

        app_->boxes.shown.clear();
        QVERIFY(window.selectCode(QStringLiteral("1002001")));
        app_->boxes.answers = {false};  // Cancel
        button(&window, QStringLiteral("删 除&D"))->click();
        QCOMPARE(app_->boxes.texts(),
                 QStringList{QStringLiteral("科目删除后不可恢复，确认要删除？")});
        QVERIFY(readAccount(set_->db, "1002001"));
        button(&window, QStringLiteral("删 除&D"))->click();  // OK
        QVERIFY(!readAccount(set_->db, "1002001"));
        // No accountcount row of any year is left for the deleted code.
        QCOMPARE(set_->db.queryInt("SELECT count(*) FROM accountcount WHERE itembm = '1002001'"),
                 std::optional<std::int64_t>(0));
        // The current row is then 1002, now with no children.
        QCOMPARE(window.currentCode(), QStringLiteral("1002"));  // the row above
        QCOMPARE(window.tree()->currentItem()->childCount(), 0);
    }

    void theEditorKeepsARefusedEditOpen() {
        ChartWindow window(app_->ui, set_->db, *session_);
        window.show();
        QVERIFY(window.selectCode(QStringLiteral("1002")));
        whenModal<AccountEditor>([this](AccountEditor* editor) {
            // The name is checked for uniqueness on confirm; the refusal keeps the editor open and
            // puts focus back on the name field.
            editor->nameEdit()->setText(QStringLiteral("基本存款账户"));  // 1002001's name
            emit editor->nameEdit()->editingFinished();                   // JBCKZH becomes JBCKZH1
            button(editor, QStringLiteral("确认"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("科目名称已经被使用,请更换!"));
            QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
            QVERIFY(editor->isVisible());
            QCOMPARE(editor->focusWidget(), editor->nameEdit());

            editor->nameEdit()->setText(QStringLiteral("新户"));
            // A two-digit segment is refused for its length, and focus moves to the segment field.
            editor->segmentEdit()->setText(QStringLiteral("02"));
            button(editor, QStringLiteral("确认"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("科目编码的长度有错误"));
            QCOMPARE(editor->focusWidget(), editor->segmentEdit());
            QVERIFY(editor->isVisible());

            app_->boxes.answers = {false};  // a new row always asks; Cancel drops it
            // Going back from Add mode drops the unsaved row and loads the account before 1002 in
            // Change mode; at level 1 the segment shows the whole code.
            editor->previousButton()->click();
            QCOMPARE(editor->mode(), EditorMode::Change);
            QCOMPARE(editor->segmentEdit()->text(), QStringLiteral("1001"));
            button(editor, QStringLiteral("取消"))->click();
        });
        button(&window, QStringLiteral("增加下级&X"))->click();
        // Three boxes: the name refusal, the length refusal and the question on leaving the new
        // row.
        QCOMPARE(app_->boxes.shown.size(), std::size_t(3));
        // Only 1002 and 1002001 remain under 1002.
        QCOMPARE(set_->db.queryInt("SELECT count(*) FROM iteminfo WHERE itembm LIKE '1002%'"),
                 std::optional<std::int64_t>(2));
        QCOMPARE(window.currentCode(), QStringLiteral("1002"));
    }

    void theEditorSavesBeforeMovingOnAndLocksASummary() {
        ChartWindow window(app_->ui, set_->db, *session_);
        window.show();
        QVERIFY(window.selectCode(QStringLiteral("1001")));
        whenModal<AccountEditor>([this](AccountEditor* editor) {
            // In Change mode the code cannot be edited.
            QVERIFY(editor->segmentEdit()->isReadOnly());
            QVERIFY(editor->prefixEdit()->isHidden());  // level 1
            // Moving on from an unchanged account asks nothing.
            editor->nextButton()->click();              // unchanged: no question
            QVERIFY(app_->boxes.shown.empty());
            QCOMPARE(editor->segmentEdit()->text(), QStringLiteral("1002"));
            // 1002 has a sub-account: only name and mnemonic may change.
            QVERIFY(!editor->flagPanel()->isEnabled());
            QCOMPARE(editor->noteLabel()->text(),
                     QStringLiteral("友情提示:科目已经使用,只可以修改名称"));
            QVERIFY(!editor->noteLabel()->isHidden());

            editor->nameEdit()->setText(QStringLiteral("银行存款-人民币"));
            app_->boxes.answers = {false};  // Cancel: the change is dropped
            editor->previousButton()->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("是否保存已做的修改？"));
            QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示"));
            // Cancel reloads 1001 from the database, and its marks are editable again because 1001
            // is not locked.
            QCOMPARE(editor->nameEdit()->text(), QStringLiteral("库存现金"));
            QVERIFY(editor->flagPanel()->isEnabled());

            editor->nameEdit()->setText(QStringLiteral("现金"));
            editor->nextButton()->click();  // OK: saved, then on to 1002
            QCOMPARE(editor->segmentEdit()->text(), QStringLiteral("1002"));
            // Adding after an unchanged level-1 account gives a level-1 sibling, so there is no
            // prefix and the segment is editable.
            editor->saveAndAddButton()->click();  // 1002 unchanged; a sibling follows
            QCOMPARE(editor->mode(), EditorMode::Add);
            QVERIFY(editor->prefixEdit()->isHidden());
            QVERIFY(!editor->segmentEdit()->isReadOnly());
            button(editor, QStringLiteral("取消"))->click();
        });
        QTest::keyClick(window.tree(), Qt::Key_Return);  // maintenance mode: the editor
        // Two boxes: one save question each for the two moves made after a change.
        QCOMPARE(app_->boxes.shown.size(), std::size_t(2));
        QCOMPARE(readAccount(set_->db, "1001")->name, std::string("现金"));
        // The window follows the last account the editor showed.
        QCOMPARE(window.currentCode(), QStringLiteral("1002"));
        QVERIFY(window.selectCode(QStringLiteral("1001")));
        QCOMPARE(window.tree()->currentItem()->text(1), QStringLiteral("现金"));
    }

    // In PickDetail mode Return on a summary account neither picks nor closes.
    void pickingADetailAccountReturnsOnlyALeaf() {
        ChartWindow window(app_->ui, set_->db, *session_);
        window.setMode(ChartWindow::PickDetail);
        window.show();
        QVERIFY(window.selectCode(QStringLiteral("1002")));
        QTest::keyClick(window.tree(), Qt::Key_Return);
        QVERIFY(window.isVisible());
        QVERIFY(window.pickedCode().isEmpty());

        QVERIFY(window.selectCode(QStringLiteral("1002001")));
        QTreeWidget* tree = window.tree();
        // The centre of the current row, for the mouse events below.
        const QPoint at = tree->visualItemRect(tree->currentItem()).center();
        // A view takes a double-click only on the row its press went to.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        // A double-click on a leaf picks it and hides the window.
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.pickedCode(), QStringLiteral("1002001"));
        QCOMPARE(window.pickedName(), QStringLiteral("基本存款账户"));

        // The picker keeps its place and clears its result between showings.
        window.show();
        QVERIFY(window.pickedCode().isEmpty());
        QCOMPARE(window.currentCode(), QStringLiteral("1002001"));
        // "确定&Esc" returns the current row in every mode.
        QVERIFY(window.selectCode(QStringLiteral("1002")));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.pickedCode(), QStringLiteral("1002"));

        window.show();
        // Cancel hides the window with no pick.
        button(&window, QStringLiteral("取消&C"))->click();
        QVERIFY(!window.isVisible());
        QVERIFY(window.pickedCode().isEmpty());
    }

    void theListShowsTheLevelsChosen() {
        // Three marks are set on 1002001, but only two appear in its marks column below.
        set_->db.exec("UPDATE iteminfo SET wbhs = 1, xmhs = 1, khhs = 1 WHERE itembm = '1002001'");
        ChartWindow window(app_->ui, set_->db, *session_);
        window.show();
        whenModal<ChartListView>([](ChartListView* list) {
            QCOMPARE(list->windowTitle(), QStringLiteral("科目字典"));
            QCOMPARE(list->printButton()->text(), QStringLiteral("打印预览&P"));
            // Returns the cells of the row whose first cell equals code, or an empty list if no
            // row does.
            const auto row = [list](const std::string& code) -> QStringList {
                const DataTable& t = list->table();
                for (const auto& cells : t.rows) {
                    if (cellText(cells[0]) != code) continue;
                    QStringList out;
                    for (const Cell& c : cells) out << QString::fromStdString(cellText(c));
                    return out;
                }
                return {};
            };
            // The list opens at level 1, so level-2 rows are left out.
            QVERIFY(row("1002001").isEmpty());  // level 1 only
            // Columns: code, name, balance direction, marks (empty here) and category.
            QCOMPARE(row("2001"),
                     (QStringList{QStringLiteral("2001"), QStringLiteral("短期借款"),
                                  QStringLiteral("贷"), QString(), QStringLiteral("负债")}));
            list->levelSpin()->setValue(2);
            QCOMPARE(row("1002001"),
                     (QStringList{QStringLiteral("1002001"), QStringLiteral("基本存款账户"),
                                  QStringLiteral("借"), QStringLiteral("外币核算,项目核算"),
                                  QStringLiteral("资产")}));
            list->reject();
        });
        button(&window, QStringLiteral("列表查询&L"))->click();
    }

    void exportThenImportBringsTheChartBack() {
        const QString file = QString::fromStdString((folder_ / "chart.xls").string());
        ChartWindow window(app_->ui, set_->db, *session_);
        // Both file choosers are replaced, so no file dialog opens and import reads back the file
        // export wrote.
        window.chooseExportFile = [file](QWidget*) { return file; };
        std::size_t boxesBeforeFile = 0;
        window.chooseImportFile = [this, file, &boxesBeforeFile](QWidget*) {
            // Records how many boxes were shown when the import asks for its file, so the order of
            // question and choice can be checked.
            boxesBeforeFile = app_->boxes.shown.size();
            return file;
        };
        window.show();
        button(&window, QStringLiteral("导 出&O"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("导出完毕!")});
        // After the export 1002001 is removed, and the import must bring it back under 1002.
        set_->db.exec("DELETE FROM iteminfo WHERE itembm = '1002001'");

        app_->boxes.shown.clear();
        // One Yes, for the import question.
        app_->boxes.answers = {true};
        button(&window, QStringLiteral("导 入&I"))->click();
        QCOMPARE(app_->boxes.texts(),
                 (QStringList{QString::fromUtf8(kAskImportChart), QStringLiteral("导入完毕!")}));
        QCOMPARE(app_->boxes.shown.front().caption, QStringLiteral("请注意"));
        QCOMPARE(boxesBeforeFile, std::size_t(1));  // the file is chosen after the question
        QVERIFY(window.selectCode(QStringLiteral("1002001")));
        QCOMPARE(window.tree()->currentItem()->parent()->text(0), QStringLiteral("1002"));
    }

  private:
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<OpenedAccountSet> set_;
    std::optional<Session> session_;
};

QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
