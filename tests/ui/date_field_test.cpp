// The date editor of every window: a typed date is taken whole or refused,
// never turned into another date.

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "ui/focus_keys.h"
#include "ui/ledgerdb/date_field.h"

using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Checks a DateField with a line edit after it, by typing a date, leaving the field with Tab or
// Return, and then reading the date, the text, the refusals and the dateChanged signals.
class DateFieldTest : public QObject {
    Q_OBJECT
  private slots:
    void typedTextGivesTheWholeDateOrARefusal() {
        struct Case {
            const char* typed;
            Qt::Key closing;  // the key that leaves the field or confirms it
            QDate expected;
            bool refused;
        };
        // This is the date the field starts with, and a refused case expects it back unchanged.
        const QDate shown(2024, 12, 15);
        // The cases accepted are digits only, dashes, slashes and one-digit parts. The cases
        // refused are 30 February, month 13, and a year on its own.
        const Case cases[] = {
            {"20231231", Qt::Key_Tab, QDate(2023, 12, 31), false},
            {"2023-12-31", Qt::Key_Return, QDate(2023, 12, 31), false},
            {"2025-3-5", Qt::Key_Return, QDate(2025, 3, 5), false},  // 3 → 03, 5 → 05
            {"2025/1/9", Qt::Key_Tab, QDate(2025, 1, 9), false},
            {"2023-02-30", Qt::Key_Tab, shown, true},
            {"2023-13-01", Qt::Key_Return, shown, true},
            {"2023", Qt::Key_Tab, shown, true},  // month and day missing
        };
        for (const Case& c : cases) {
            // A new window for each case, so that no focus, selection or signal carries over from
            // the case before.
            QWidget window;
            auto* field = new DateField(shown, &window);
            auto* next = new QLineEdit(&window);
            auto* layout = new QVBoxLayout(&window);
            layout->addWidget(field);
            layout->addWidget(next);
            QStringList refusals;
            // The refusal texts are collected here instead of being shown, so each case can count
            // them.
            field->setRefusal([&](const QString& text) { refusals << text; });
            window.show();
            window.activateWindow();
            // Keys go to the focus widget, so the window must be active before anything is typed.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QSignalSpy changes(field, &DateField::dateChanged);

            field->setFocus(Qt::TabFocusReason);
            // A field entered by Tab selects all ten characters of yyyy-MM-dd, so the typing
            // replaces the whole date. QTRY waits, because the selection can follow the focus
            // event.
            QTRY_COMPARE(field->selectedText().size(), 10);
            type(QString::fromLatin1(c.typed));
            press(c.closing);
            QCOMPARE(field->date(), c.expected);
            QCOMPARE(field->text(), c.expected.toString(QStringLiteral("yyyy-MM-dd")));
            // A refused case gives exactly one refusal and an accepted case gives none.
            QCOMPARE(refusals.size(), c.refused ? 1 : 0);
            if (c.refused) {
                QVERIFY2(refusals[0].contains(QStringLiteral("日期不正确")), c.typed);
                // A refused date emits no dateChanged at all.
                QCOMPARE(changes.count(), 0);
            } else {
                // One change, to the typed date: no half-typed date on the way.
                QCOMPARE(changes.count(), 1);
                QCOMPARE(changes[0][0].toDate(), c.expected);
            }
        }
    }
};

QTEST_MAIN(DateFieldTest)
#include "date_field_test.moc"
