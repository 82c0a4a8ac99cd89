#pragma once
// The one date editor of every window. It takes a whole typed date: the
// field is selected on entry, typed digits replace the digit under the cursor
// and move on over the separators, and the date changes only when the text is
// a whole valid date, so no half-typed year or month is ever taken for
// another. A text that is no date is refused when the field is left, never
// turned into some other date. F4 or Alt+Down opens a calendar.

#include <QDate>
#include <QLineEdit>
#include <functional>

class QCalendarWidget;

namespace chenglan::ui {

class DateField : public QLineEdit {
    Q_OBJECT

  public:
    explicit DateField(QWidget* parent = nullptr) : DateField(QDate::currentDate(), parent) {}
    DateField(const QDate& date, QWidget* parent);

    // The date shown; while a date is being typed, the last whole one.
    QDate date() const { return date_; }
    void setDate(const QDate& date);
    // Whether the text is a whole valid date (and so the date()).
    bool holdsWholeDate() const;

    // Shows the refusal of a text that is no date; a message box by default.
    void setRefusal(std::function<void(const QString& text)> refuse) {
        refuse_ = std::move(refuse);
    }
    static QString refusalText(const QString& typed);

    void showCalendar();

  signals:
    void dateChanged(const QDate& date);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void textTyped(const QString& text);
    void completeShortSections();
    // Puts back the last whole date after a refusal; false when the text was one.
    bool refuseUnlessWhole();

    QDate date_;
    std::function<void(const QString&)> refuse_;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace chenglan::ui
