#pragma once
// Keys sent to whatever has the focus, as a user types them, for the window
// tests that drive the keyboard flow.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace chenglan::ui::testing {

// Types text into whatever has the focus, one key at a time; Chinese text
// goes in as the key's text.
inline void type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        const Qt::Key key = c.isDigit()             ? Qt::Key(Qt::Key_0 + c.digitValue())
                            : c == QLatin1Char('.') ? Qt::Key_Period
                                                    : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
    }
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

}  // namespace chenglan::ui::testing
