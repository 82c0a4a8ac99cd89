// The operators window, its rights editor and the password change, offscreen,
// with scripted message boxes.

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/operators.h"
#include "ui/shell/operators_window.h"
#include "ui/shell/password_dialog.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Every test runs against a new 2026 set, logged in as operator 1, the administrator.
class OperatorsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = freshFolder("ops");
        app_.emplace(folder_);
        set_ = createAndOpen(app_->ui.home, "甲公司", 2026, 1);
        QVERIFY(set_);
        session_.operatorId = 1;
        session_.operatorName = "管理员";
    }
    void cleanup() {
        set_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The administrator's row refuses modify, delete and password removal, each with one box and
    // no question; the trailing spaces in the texts are part of the messages compared.
    void administratorIsRefusedWithoutAQuestion() {
        OperatorsWindow window(app_->ui, set_->db, session_);
        window.show();
        QCOMPARE(window.table()->horizontalHeaderItem(0)->text(), QStringLiteral("操作员姓名"));
        QCOMPARE(window.table()->rowCount(), 1);
        window.table()->selectRow(0);
        button(&window, QStringLiteral("修改&U"))->click();
        button(&window, QStringLiteral("删除&D"))->click();
        button(&window, QStringLiteral("取消密码&C"))->click();
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("管理员不能修改。   "),
                                                   QStringLiteral("管理员不能删除。   "),
                                                   QStringLiteral("管理员密码不能取消。   ")}));
        QCOMPARE(window.table()->rowCount(), 1);
    }

    void theRightsEditorAsksBeforeDroppingChanges() {
        OperatorsWindow window(app_->ui, set_->db, session_);
        window.show();
        // Untouched: Esc closes without a question.
        whenModal<RightsEditor>(
            [](RightsEditor* editor) { QTest::keyClick(editor, Qt::Key_Escape); });
        button(&window, QStringLiteral("增加&A"))->click();
        QVERIFY(app_->boxes.shown.empty());

        // Rights ticked, then Esc: Cancel stays, Yes saves the operator.
        app_->boxes.choices = {Answer::Cancel, Answer::Yes};
        whenModal<RightsEditor>([](RightsEditor* editor) {
            editor->nameEdit()->setText(QStringLiteral("李四"));
            button(editor, QStringLiteral("全选(&A)"))->click();
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(editor->isVisible());
            editor->close();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        QCOMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("是否保存已做的修改？"),
                                                   QStringLiteral("是否保存已做的修改？")}));
        QCOMPARE(column(window.table(), 0),
                 (QStringList{QStringLiteral("管理员"), QStringLiteral("李四")}));
        // "全选(&A)" ticked every right, so flag 16 of the new operator is set.
        QVERIFY(listOperatorRecords(set_->db)[1].flags[16]);

        // No drops the change; "取消" drops it without asking.
        app_->boxes.shown.clear();
        // No answers the Esc and drops the unticked flag; the second edit uses "取消", which asks
        // nothing, so only one box is shown and flag 16 stays set.
        app_->boxes.choices = {Answer::No};
        window.table()->selectRow(1);
        whenModal<RightsEditor>([](RightsEditor* editor) {
            editor->rightBox(16)->setChecked(false);
            QTest::keyClick(editor, Qt::Key_Escape);
        });
        button(&window, QStringLiteral("修改&U"))->click();
        whenModal<RightsEditor>([](RightsEditor* editor) {
            editor->rightBox(16)->setChecked(false);
            button(editor, QStringLiteral("取消"))->click();
        });
        button(&window, QStringLiteral("修改&U"))->click();
        QCOMPARE(app_->boxes.shown.size(), std::size_t(1));
        QVERIFY(listOperatorRecords(set_->db)[1].flags[16]);
    }

    void addAnOperatorWithRights() {
        OperatorsWindow window(app_->ui, set_->db, session_);
        window.show();
        whenModal<RightsEditor>([](RightsEditor* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("修改及授权"));
            QCOMPARE(editor->rightBox(14)->text(), QStringLiteral("操作员授权"));
            QCOMPARE(editor->passwordEdit()->maxLength(), 6);
            QCOMPARE(editor->passwordEdit()->echoMode(), QLineEdit::Password);
            // The first 确定 without a name is refused with the name prompt, and the editor stays
            // for the rest of the script.
            button(editor, QStringLiteral("确定"))->click();  // no name yet
            editor->nameEdit()->setText(QStringLiteral("张三"));
            QTest::keyClicks(editor->passwordEdit(), QStringLiteral("12ab"));
            editor->rightBox(0)->setChecked(true);
            editor->rightBox(15)->setChecked(true);
            button(editor, QStringLiteral("确定"))->click();
        });
        button(&window, QStringLiteral("增加&A"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("请输入姓名。   ")});
        QCOMPARE(window.table()->rowCount(), 2);
        QCOMPARE(window.table()->item(1, 0)->text(), QStringLiteral("张三"));

        const auto ops = listOperatorRecords(set_->db);
        QCOMPARE(ops[1].id, 2);
        QVERIFY(ops[1].flags[0] && ops[1].flags[15]);
        // Only rights 0 and 15 were ticked, so exactly two flags are set; the new operator gets id
        // 2, its password, and a log entry.
        QCOMPARE(std::count(ops[1].flags.begin(), ops[1].flags.end(), true), 2);
        QVERIFY(checkOperatorPassword(set_->db, 2, "12ab"));
        QCOMPARE(listOperationLog(set_->db).front().title, std::string("用户权限更改:张三"));
    }

    void modifyAsksAboutTheExistingNameAndKeepsThePassword() {
        // Operator 2 first gets an empty mm and then the password "pw" through changeOwnPassword,
        // so the editor has an existing password to keep.
        set_->db.execute("INSERT INTO czyxx(id, name, mm, bz2) VALUES (2, '张三', ?, 1)",
                         std::string());
        QVERIFY(changeOwnPassword(set_->db, 2, "张三", {"", "pw", "pw"}).ok);
        OperatorsWindow window(app_->ui, set_->db, session_);
        window.show();
        window.table()->selectRow(1);
        // The first 确定 is answered No and keeps the editor open; the second is answered Yes and
        // saves every right.
        app_->boxes.answers = {false, true};
        whenModal<RightsEditor>([this](RightsEditor* editor) {
            QVERIFY(!editor->passwordEdit()->text().isEmpty());  // a password exists
            button(editor, QStringLiteral("全选(&A)"))->click();
            button(editor, QStringLiteral("确定"))->click();  // answered No: stays open
            QVERIFY(editor->isVisible());
            QCOMPARE(app_->boxes.lastText(),
                     QStringLiteral("姓名已经存在，你确定要更新该用户吗？"));
            QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("操作确认"));
            button(editor, QStringLiteral("确定"))->click();
        });
        button(&window, QStringLiteral("修改&U"))->click();
        const auto ops = listOperatorRecords(set_->db);
        QCOMPARE(std::count(ops[1].flags.begin(), ops[1].flags.end(), true), kRightFlagCount);
        // The password still checks as "pw", so saving the rights left the stored password
        // unchanged.
        QVERIFY(checkOperatorPassword(set_->db, 2, "pw"));
    }

    void deleteAsksAWarningFirst() {
        set_->db.execute("INSERT INTO czyxx(id, name, mm) VALUES (2, '张三', '')");
        OperatorsWindow window(app_->ui, set_->db, session_);
        window.show();
        window.table()->selectRow(1);
        // With no scripted answer the delete question takes its default No and the row stays; a
        // scripted true deletes it.
        button(&window, QStringLiteral("删除&D"))->click();  // default No
        QCOMPARE(window.table()->rowCount(), 2);
        QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("确认信息"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("确实要删除吗?"));
        app_->boxes.answers = {true};
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(window.table()->rowCount(), 1);
    }

    void passwordDialogRefusesAWrongOldPassword() {
        PasswordDialog dialog(app_->ui, set_->db, session_);
        dialog.show();
        dialog.oldEdit()->setText(QStringLiteral("x"));
        dialog.newEdit()->setText(QStringLiteral("new1"));
        dialog.confirmEdit()->setText(QStringLiteral("new1"));
        button(&dialog, QStringLiteral("确定"))->click();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("原密码不对！   "));
        // The administrator's password starts empty, so after the wrong "x" an empty old field is
        // accepted and "new1" is stored.
        QVERIFY(checkOperatorPassword(set_->db, 1, ""));
        dialog.oldEdit()->clear();
        button(&dialog, QStringLiteral("确定"))->click();
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("修该成功！     "));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(checkOperatorPassword(set_->db, 1, "new1"));
    }

  private:
    // Rebuilt in init for each test.
    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<OpenedAccountSet> set_;
    Session session_;
};

// QTEST_MAIN creates the application and runs each private slot; the moc include serves the
// Q_OBJECT class defined here.
QTEST_MAIN(OperatorsWindowTest)
#include "operators_window_test.moc"
