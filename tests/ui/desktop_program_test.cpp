// The desktop program as a whole: Qt's own texts and the dates in Chinese
// whatever the machine's locale, the captions of the message boxes, what an
// export says when no program opens the file, the keyboard's way back after a
// message box, and Tab reaching every field of every editing dialog.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

#include "core/ledgerdb/database.h"
#include "core/vouchers/phrases.h"
#include "core/vouchers/voucher_query.h"
#include "ui/assets/asset_card_dialog.h"
#include "ui/assets/asset_dictionary_window.h"
#include "ui/auxiliary/project_window.h"
#include "ui/books/multi_column_windows.h"
#include "ui/ledgerdb/scripted_message_boxes.h"
#include "ui/payroll/employee_window.h"
#include "ui/payroll/formula_editor.h"
#include "ui/payroll/wage_item_window.h"
#include "ui/periodend/statement_dialogs.h"
#include "ui/setup/settings_window.h"
#include "ui/shell/create_set_dialog.h"
#include "ui/shell/file_opener.h"
#include "ui/shell/password_dialog.h"
#include "ui/shell/program_setup.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/currency_window.h"
#include "ui/vouchers/phrase_window.h"
#include "ui/vouchers/voucher_query_dialog.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// The field a focus lands on: a spin box or a combo box, not the line edit
// inside it.
QWidget* fieldOf(QWidget* w) {
    // Walks up from w through its parents, w included, and returns the first combo box or spin box
    // it finds. Otherwise w itself is returned, so the line edit inside a spin box is reported as
    // the spin box.
    for (QWidget* up = w; up; up = up->parentWidget())
        if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up)) return up;
    return w;
}

// What a user types into or chooses: enabled, shown, not read-only. Of a
// group of radio buttons Tab reaches the checked one; the arrows do the rest.
QList<QWidget*> inputFields(QWidget* dialog) {
    // Holds the result and the parent of each radio group already counted, so each group adds at
    // most one button.
    QList<QWidget*> out;
    QSet<QObject*> radioGroups;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Widgets hidden within the dialog, disabled widgets and the parts inside a combo box or
        // spin box are skipped.
        if (!w->isVisibleTo(dialog) || !w->isEnabled() || fieldOf(w) != w) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!edit->isReadOnly()) out << w;
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // Only the checked button of a group is counted, and only once per parent. A group
            // with no checked button adds nothing.
            if (radio->isChecked() && !radioGroups.contains(w->parent())) {
                radioGroups.insert(w->parent());
                out << w;
            }
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                   qobject_cast<QCheckBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                   qobject_cast<QPlainTextEdit*>(w)) {
            out << w;
        }
    }
    return out;
}

// The fields Tab visits from the dialog's first focus until it comes round
// again, as a user pressing Tab would.
QList<QWidget*> tabWalk(QDialog* dialog) {
    // The walk starts at the current focus widget. If nothing has focus the loop never runs and
    // the list is empty.
    QList<QWidget*> visited;
    QWidget* start = QApplication::focusWidget();
    // The cap of 200 steps ends the walk even if focus cycles without ever coming back to the
    // start.
    for (int step = 0; start && step < 200; ++step) {
        QWidget* at = QApplication::focusWidget();
        // Recording fieldOf makes the entries match what inputFields lists.
        visited << fieldOf(at);
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        // The walk stops when focus comes back to the start, when Tab leaves it where it was, or
        // when focus leaves the dialog or is lost, since isAncestorOf is false for a null widget.
        if (next == start || next == at || !dialog->isAncestorOf(next)) break;
    }
    return visited;
}

// Builds the failure text: each widget's class name, then a button's text and the accessible name
// where there are any, joined with commas.
QString names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (QWidget* w : widgets) {
        QString label = w->metaObject()->className();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) label += QLatin1Char(' ') + b->text();
        if (!w->accessibleName().isEmpty()) label += QLatin1Char(' ') + w->accessibleName();
        out << label;
    }
    return out.join(QStringLiteral(", "));
}

}  // namespace

// Checks settings that apply to the whole program: the language of Qt's own texts and the locale,
// the captions of message boxes, the return of focus after a box, Tab order in the editing
// dialogs, and what happens when no program opens an exported file.
class DesktopProgramTest : public QObject {
    Q_OBJECT
  private slots:
    // The English default is set before setUpProgram, so the Chinese texts and locale checked
    // later must come from setUpProgram.
    void initTestCase() {
        // As on a machine set to English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(setUpProgram(*qApp));
    }

    void qtsOwnTextsAreChinese() {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                 QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

        QLineEdit edit;
        // createStandardContextMenu hands ownership of the menu to the caller, and unique_ptr
        // deletes it.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        // Separators are skipped because they have no text.
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        // Each text is the action's name, a tab and its key.
        QVERIFY2(texts.join('|').contains(QStringLiteral("粘贴(&P)")), qPrintable(texts.join('|')));
        // Finding no "Paste" shows that no English entry is left beside the Chinese one.
        QVERIFY2(!texts.join('|').contains(QStringLiteral("Paste")), qPrintable(texts.join('|')));

        // The program's own file dialog, as the export and import windows show it.
        QFileDialog dialog(nullptr, QStringLiteral("导出"));
        // Without a native dialog, Qt builds the file dialog from its own widgets, and their
        // labels can be read here.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
        QVERIFY2(labels.join('|').contains(QStringLiteral("文件")), qPrintable(labels.join('|')));
        QVERIFY2(!labels.join('|').contains(QStringLiteral("File name")),
                 qPrintable(labels.join('|')));
        // The type text that Qt's icon provider gives a directory is also translated.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
    }

    // The default locale was set to English in initTestCase, so these checks pass only if the
    // program changed it.
    void datesAndNumbersFollowTheChineseLocale() {
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        QCOMPARE(QLocale().monthName(5), QStringLiteral("五月"));
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().language(), QLocale::Chinese);
        // Chinese formatting puts a comma every three digits and a point before the decimals:
        // 1234.5 with two decimals gives "1,234.50".
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    }

    void messageBoxesKeepTheirShortCaptions() {
        // The platform appends the application display name to every caption:
        // the program sets none.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        // ScriptedMessageBoxes records the caption each kind of box would carry: info, askDefNo
        // and plain.
        ScriptedMessageBoxes boxes;
        boxes.info(nullptr, QStringLiteral("x"));
        boxes.askDefNo(nullptr, QStringLiteral("y"));
        boxes.plain(nullptr, QStringLiteral("z"));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("提示信息"));
        QCOMPARE(boxes.shown[1].caption, QStringLiteral("操作确认"));
        QCOMPARE(boxes.shown[2].caption, QStringLiteral("澄岚会计财务管理软件"));
    }

    void focusComesBackToTheWindowAfterAMessageBox() {
        QDialog window;
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        // The second edit is moved so that the two edits do not overlap.
        second->move(0, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus is put on the second edit, so the check below shows focus going back to the field
        // that had it and not to the first field.
        second->setFocus();
        QtMessageBoxes boxes;
        int width = 0;
        // A zero-delay timer fires inside the message box's own event loop. It measures the box
        // and accepts it, which lets information() return.
        QTimer::singleShot(0, [&width] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            box->accept();
        });
        const QString caption = QStringLiteral("提示信息");
        boxes.information(&window, QStringLiteral("月结成功！   "), caption);
        // The whole caption fits in the title bar, not "提…".
        QVERIFY2(width > window.fontMetrics().horizontalAdvance(caption) + 100,
                 qPrintable(QString::number(width)));
        // Activation and focus come back through events, so both checks retry until they pass.
        QTRY_VERIFY(window.isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), second);
        Q_UNUSED(first);
    }

    // Every editing dialog: Tab from its first field visits each field the
    // user can type into or choose, so that no field needs the mouse.
    void tabReachesEveryFieldOfEveryEditingDialog() {
        const auto folder = freshFolder("desktop");
        ScriptedUi app(folder);
        // The login date, 2 March 2026, falls in the period the set is created for, and the
        // session it gives is passed to the dialogs that need one.
        auto in = createAndLogin(app.ui, "甲公司", 2026, 3, {std::chrono::year{2026} / 3 / 2});
        QVERIFY(in);
        Database& db = in->set.db;
        const Session& session = in->session;
        UiContext& ui = app.ui;
        // Each entry pairs the name used in failure messages with a function that builds the
        // dialog. The references captured stay valid for the whole loop.
        const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
            {"员工信息", [&] { return new EmployeeDialog(ui, db, "管理员", std::nullopt); }},
            {"项目编辑", [&] { return new WageItemDialog(ui, db, std::nullopt); }},
            {"公式编辑", [&] { return new FormulaEditor(ui, {"基本工资"}, QString()); }},
            {"币种", [&] { return new CurrencyEditor(ui, db, std::nullopt); }},
            {"摘要", [&] { return new PhraseEditor(ui, db, std::nullopt, kPhraseRoot); }},
            {"项目", [&] { return new ProjectEditor(ui, db, std::nullopt); }},
            {"卡片",
             [&] { return new AssetCardDialog(ui, db, session, AssetCardDialog::Mode::New); }},
            {"类别",
             [&] { return new AssetDictionaryEditor(ui, db, AssetDictionary::Category, {}); }},
            {"多栏",
             [&] { return new MultiColumnDefinitionDialog(ui, db, session, std::nullopt); }},
            {"凭证查询",
             [&] { return new VoucherQueryDialog(ui, db, session, VoucherQueryConditions{}); }},
            {"设置", [&] { return new SettingsWindow(ui, db, session); }},
            {"密码", [&] { return new PasswordDialog(ui, db, session); }},
            {"建立帐套", [&] { return new CreateSetDialog(ui); }},
            {"报表名称", [&] { return new StatementNameDialog(QString(), QString()); }},
            {"报表期间", [&] { return new FillPeriodDialog(2026, QString()); }},
        };
        // Faults are gathered across all the dialogs, so one run reports every dialog that misses
        // a field.
        QStringList faults;
        for (const auto& [name, open] : dialogs) {
            // unique_ptr deletes each dialog at the end of its pass.
            std::unique_ptr<QDialog> dialog(open());
            dialog->show();
            QApplication::setActiveWindow(dialog.get());
            // A dialog that never becomes active is recorded as a fault and not walked.
            if (!QTest::qWaitForWindowActive(dialog.get())) {
                faults << QString::fromUtf8(name) + QStringLiteral(": not shown");
                continue;
            }
            const QList<QWidget*> visited = tabWalk(dialog.get());
            QList<QWidget*> missed;
            // Any field a user can type into or choose that Tab never reached is listed as missed.
            for (QWidget* field : inputFields(dialog.get()))
                if (!visited.contains(field)) missed << field;
            if (!missed.isEmpty())
                faults << QString::fromUtf8(name) + QStringLiteral(" misses ") + names(missed);
            dialog->hide();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // QVERIFY returns from the test when it fails, so the folder is removed only when no
        // dialog missed a field.
        std::filesystem::remove_all(folder);
    }

    void anExportWithoutAProgramSaysWhereTheFileIs() {
        ScriptedMessageBoxes boxes;
        QStringList launched;
        bool available = true;
        // The launcher records every path and reports success as the available flag says.
        const auto open = fileOpener(boxes, [&](const QString& path) {
            launched << path;
            return available;
        });
        // The launch succeeds, so no box is shown.
        open(QStringLiteral("/home/a/Temp/temp.xlsx"));
        QVERIFY(boxes.shown.empty());
        available = false;
        // When the launch fails, the path is still handed to the launcher, which makes two
        // launches. One 提示信息 box says 没有找到 and ends with the path.
        open(QStringLiteral("/home/a/Temp/temp.xlsx"));
        QCOMPARE(launched.size(), 2);
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("提示信息"));
        QVERIFY(boxes.lastText().endsWith(QStringLiteral("/home/a/Temp/temp.xlsx")));
        QVERIFY(boxes.lastText().contains(QStringLiteral("没有找到")));
    }
};

QTEST_MAIN(DesktopProgramTest)
#include "desktop_program_test.moc"
