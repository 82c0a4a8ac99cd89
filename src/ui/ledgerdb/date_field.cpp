/*
 * Provides a QLineEdit with the mask "0000-00-00" that edits a yyyy-MM-dd date. date_ holds the
 * last whole valid date, and dateChanged is emitted only when date_ changes. textTyped follows the
 * user's typing. Separator keys and completeShortSections pad a one-digit month or day with a
 * leading zero. On Enter or focus loss, refuseUnlessWhole puts date_ back and shows the refusal
 * for text that is not a date. A popup calendar is built on first use and sets the date through
 * setDate.
 */
#include "ui/ledgerdb/date_field.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace chenglan::ui {
namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd");

// The digit runs of "yyyy-MM-dd": [start, end).
struct Section {
    int start, end;
};
// Year digits are at 0 to 3, month at 5 to 6 and day at 8 to 9; the separators sit at 4 and 7.
constexpr Section kSections[] = {{0, 4}, {5, 7}, {8, 10}};

bool isSeparatorKey(const QKeyEvent* event) {
    const QString t = event->text();
    return t == QStringLiteral("-") || t == QStringLiteral("/") || t == QStringLiteral(".") ||
           t == QStringLiteral(" ");
}

}  // namespace

DateField::DateField(const QDate& date, QWidget* parent) : QLineEdit(parent) {
    // '_' marks unfilled mask positions in displayText(), which completeShortSections looks for.
    setInputMask(QStringLiteral("0000-00-00;_"));
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 24;
    setMinimumWidth(width);
    setMaximumWidth(width + 40);
    setToolTip(QStringLiteral("F4: 日历"));
    setDate(date);
    connect(this, &QLineEdit::textEdited, this, &DateField::textTyped);
}

void DateField::setDate(const QDate& date) {
    // The text is set even when the date is unchanged, so refuseUnlessWhole and the calendar can
    // always put the shown text back.
    setText(date.toString(kFormat));
    if (date == date_) return;
    date_ = date;
    emit dateChanged(date_);
}

bool DateField::holdsWholeDate() const {
    // hasAcceptableInput needs every mask digit filled; fromString then refuses dates such as
    // 2024-02-30.
    return hasAcceptableInput() && QDate::fromString(text(), kFormat).isValid();
}

QString DateField::refusalText(const QString& typed) {
    return QStringLiteral("日期不正确: %1\r请输入年-月-日,例如 2024-03-31。").arg(typed);
}

// textEdited fires only for user edits, so code that calls setText calls this afterwards itself.
void DateField::textTyped(const QString& text) {
    if (!holdsWholeDate()) return;
    const QDate typed = QDate::fromString(text, kFormat);
    if (typed == date_) return;
    date_ = typed;
    emit dateChanged(date_);
}

void DateField::completeShortSections() {
    // A month or day typed as one digit ("3_") is that month or day.
    QString text = displayText();
    // Covers only the month and day. For example, "2024-3_-15" becomes "2024-03-15".
    for (int i = 1; i < 3; ++i) {
        const Section s = kSections[i];
        if (text[s.start].isDigit() && text[s.start + 1] == QLatin1Char('_')) {
            text[s.start + 1] = text[s.start];
            text[s.start] = QLatin1Char('0');
        }
    }
    // Leaves the text alone when nothing was padded, so the cursor stays where it is.
    if (text == displayText()) return;
    setText(text);
    textTyped(this->text());
}

bool DateField::refuseUnlessWhole() {
    completeShortSections();
    if (holdsWholeDate()) return false;
    const QString typed = displayText();
    // The last whole date goes back before the refusal, which still quotes the text as it was
    // typed.
    setText(date_.toString(kFormat));
    if (refuse_)
        refuse_(refusalText(typed));
    else
        QMessageBox::information(window(), QStringLiteral("提示信息"),
                                 refusalText(typed).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return true;
}

void DateField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After a click has placed the cursor: the whole date is selected, so
    // typing replaces it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

void DateField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus moving to a popup, such as the calendar, does not count as leaving the field, so
    // half-typed text is not refused then.
    if (event->reason() != Qt::PopupFocusReason) refuseUnlessWhole();
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || altDown) {
        showCalendar();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A refused Enter is consumed, and the whole restored date is selected for retyping.
        if (refuseUnlessWhole()) {
            selectAll();
            return;
        }
        QLineEdit::keyPressEvent(event);
        event->ignore();  // Enter also goes on to the window (next field, default button)
        return;
    }
    if (isSeparatorKey(event)) {
        // "2024-3-" completes the month as 03 and moves on to the day.
        const int at = hasSelectedText() ? selectionStart() : cursorPosition();
        for (int i = 0; i < 2; ++i) {
            const Section s = kSections[i];
            if (at <= s.start || at > s.end) continue;
            QString digits = displayText().mid(s.start, at - s.start);
            QString text = displayText();
            text.replace(s.start, s.end - s.start,
                         digits.rightJustified(s.end - s.start, QLatin1Char('0')));
            setText(text);
            setCursorPosition(kSections[i + 1].start);
            textTyped(this->text());
            return;
        }
        // A separator anywhere else is swallowed; separator keys never reach QLineEdit.
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateField::showCalendar() {
    // Built once as a Popup child and placed just below the field each time it is shown.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) {
            calendar_->hide();
            setDate(d);
            setFocus();
        });
        // A single click is forwarded as activated, so one click picks a date.
        connect(calendar_, &QCalendarWidget::clicked, calendar_, &QCalendarWidget::activated);
    }
    calendar_->setSelectedDate(date_);
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

}  // namespace chenglan::ui
