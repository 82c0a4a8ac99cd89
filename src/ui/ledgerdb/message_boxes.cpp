/*
 * Implements the message boxes on QMessageBox with Chinese button texts. question, okCancel,
 * yesNoCancel and information each build a box around text passed through boxText and show it
 * through run(). run() widens the box so the caption fits and then hands focus back to the window
 * below. plain and asker route through the virtual information and question, so they follow
 * whichever implementation is in use.
 */
#include "ui/ledgerdb/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

namespace chenglan::ui {

namespace {

// Room the title bar takes besides the caption: the window manager's icon and
// buttons. Measured generously, a box a little wider beats a clipped caption.
constexpr int kTitleBarExtra = 160;

// Shows `box` and hands the keyboard back afterwards: a window manager does not
// always return it to the window below, and the user would be left typing into
// nothing. The box is wide enough for its whole caption.
int run(QMessageBox& box) {
    // The focused widget is captured before exec() takes focus. The window to restore is the
    // parent's top-level window, or else the one holding that focused widget.
    const QPointer<QWidget> before = QApplication::focusWidget();
    const QPointer<QWidget> window =
        box.parentWidget() ? box.parentWidget()->window() : (before ? before->window() : nullptr);
    // Adds a quarter to the caption width plus the title-bar room; for example, a 200-pixel
    // caption gives 250 + 160 = 410.
    const int titleWidth =
        box.fontMetrics().horizontalAdvance(box.windowTitle()) * 5 / 4 + kTitleBarExtra;
    // The spacer becomes a new row spanning every column. It only works when the box's layout is a
    // QGridLayout; otherwise the box keeps its own width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const int result = box.exec();
    if (window && window->isVisible()) {
        window->activateWindow();
        // Focus goes back only to a widget that is still in that window, visible and enabled.
        if (before && before->window() == window && before->isVisible() && before->isEnabled())
            before->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}

}  // namespace

// "\r\n" is replaced first so that it becomes one break, not two. For example, "a\r\nb\rc" becomes
// "a\nb\nc".
QString boxText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void MessageBoxes::plain(QWidget* parent, const QString& text) {
    information(parent, text, QString::fromUtf8(kProgramTitle));
}

// The Asker captures this, so it must not outlive the MessageBoxes object.
Asker MessageBoxes::asker(QWidget* parent) {
    return [this, parent](const Question& q) {
        return question(parent, QString::fromStdString(q.text), QString::fromStdString(q.caption),
                        q.defaultYes);
    };
}

bool QtMessageBoxes::question(QWidget* parent, const QString& text, const QString& caption,
                              bool defaultYes, bool warning) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question, caption, boxText(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    return run(box) == QMessageBox::Yes;
}

bool QtMessageBoxes::okCancel(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, boxText(text),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    return run(box) == QMessageBox::Ok;
}

Answer QtMessageBoxes::yesNoCancel(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, boxText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Esc maps to Cancel. Any result other than Yes or No, such as closing the box, falls to the
    // default branch and also gives Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    switch (run(box)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

void QtMessageBoxes::information(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Information, caption, boxText(text), QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    // The result is ignored; the box has only the one button.
    run(box);
}

}  // namespace chenglan::ui
