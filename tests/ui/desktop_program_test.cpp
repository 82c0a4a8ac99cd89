// The desktop program as a whole: Qt's own texts and the dates in Chinese
// whatever the machine's locale, the captions of the message boxes, and what
// an export says when no program opens the file.

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/ledgerdb/scripted_message_boxes.h"
#include "ui/shell/file_opener.h"
#include "ui/shell/program_setup.h"

using namespace chenglan::ui;

class DesktopProgramTest : public QObject {
    Q_OBJECT
  private slots:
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
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        // Each text is the action's name, a tab and its key.
        QVERIFY2(texts.join('|').contains(QStringLiteral("粘贴(&P)")), qPrintable(texts.join('|')));
        QVERIFY2(!texts.join('|').contains(QStringLiteral("Paste")), qPrintable(texts.join('|')));

        // The program's own file dialog, as the export and import windows show it.
        QFileDialog dialog(nullptr, QStringLiteral("导出"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
        QVERIFY2(labels.join('|').contains(QStringLiteral("文件")), qPrintable(labels.join('|')));
        QVERIFY2(!labels.join('|').contains(QStringLiteral("File name")),
                 qPrintable(labels.join('|')));
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
    }

    void datesAndNumbersFollowTheChineseLocale() {
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        QCOMPARE(QLocale().monthName(5), QStringLiteral("五月"));
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    }

    void messageBoxesKeepTheirShortCaptions() {
        // The platform appends the application display name to every caption:
        // the program sets none.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        ScriptedMessageBoxes boxes;
        boxes.info(nullptr, QStringLiteral("x"));
        boxes.askDefNo(nullptr, QStringLiteral("y"));
        boxes.plain(nullptr, QStringLiteral("z"));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("提示信息"));
        QCOMPARE(boxes.shown[1].caption, QStringLiteral("操作确认"));
        QCOMPARE(boxes.shown[2].caption, QStringLiteral("澄岚会计财务管理软件"));
    }

    void anExportWithoutAProgramSaysWhereTheFileIs() {
        ScriptedMessageBoxes boxes;
        QStringList launched;
        bool available = true;
        const auto open = fileOpener(boxes, [&](const QString& path) {
            launched << path;
            return available;
        });
        open(QStringLiteral("/home/a/Temp/temp.xlsx"));
        QVERIFY(boxes.shown.empty());
        available = false;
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
