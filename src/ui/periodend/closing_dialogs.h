#pragma once
// "月末结帐" (Tymjz) closes the session's month, "反结帐" (Tfymjz) reopens the
// month before it. Both list every period, closed ones on aqua and open ones
// on yellow; the main window takes the new period over after either.

#include <QDialog>

#include "core/periodend/closing.h"
#include "core/shell/settings.h"
#include "ui/shell/ui_context.h"

class QBoxLayout;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class MainWindow;

// The period list of both dialogs: period and status, newest first.
QTableWidget* makePeriodTable(QWidget* parent, Database& db);

// What both dialogs share: the account set and session they act on, the
// period list, the text box and the result of the operation.
class PeriodDialog : public QDialog {
    Q_OBJECT
  public:
    const ClosingResult& result() const { return result_; }
    QTableWidget* periodTable() const { return periods_; }
    QPlainTextEdit* textBox() const { return text_; }

  protected:
    PeriodDialog(UiContext& ui, Database& db, const Session& session, const Settings& settings,
                 QWidget* parent);
    // The period list and the text box, at the top of `layout`.
    void addPeriods(QLayout* layout, const QStringList& text);
    // The two buttons at the bottom; the first confirms.
    void addButtons(QBoxLayout* layout, const QString& confirm);
    // Shows what the operation said; closes on success, or on a refusal
    // that leaves nothing to correct here.
    void finish(ClosingResult result);
    ClosingContext context();
    Asker asker();

  private:
    UiContext& ui_;
    Database& db_;
    const Session& session_;
    Settings settings_;
    ClosingResult result_;
    QTableWidget* periods_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

class MonthEndDialog : public PeriodDialog {
    Q_OBJECT
  public:
    MonthEndDialog(UiContext& ui, Database& db, const Session& session, const Settings& settings,
                   QWidget* parent = nullptr);
    // "确定(&Y)": closes the month; stays open after a refusal that leaves
    // the user something to correct here.
    void accept() override;
};

class ReverseClosingDialog : public PeriodDialog {
    Q_OBJECT
  public:
    ReverseClosingDialog(UiContext& ui, Database& db, const Session& session,
                         const Settings& settings, QWidget* parent = nullptr);
    // "确定": reopens the month shown.
    void accept() override;

    QLineEdit* yearField() const { return year_; }
    QLineEdit* monthField() const { return month_; }

  private:
    QLineEdit* year_;
    QLineEdit* month_;
};

void installClosingWindows(MainWindow& window);

}  // namespace chenglan::ui
