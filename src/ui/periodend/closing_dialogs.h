#pragma once
// "月末结帐" (Tymjz) closes the session's month, "反结帐" (Tfymjz) reopens the
// month before it. Both list every period, closed ones on aqua and open ones
// on yellow; the main window takes the new period over after either.

#include <QDialog>

#include "core/periodend/closing.h"
#include "core/shell/settings.h"
#include "ui/shell/ui_context.h"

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

class MonthEndDialog : public QDialog {
    Q_OBJECT
  public:
    MonthEndDialog(UiContext& ui, Database& db, const Session& session, const Settings& settings,
                   QWidget* parent = nullptr);
    // "确定(&Y)": closes the month; stays open after a refusal that leaves
    // the user something to correct here.
    void accept() override;

    const ClosingResult& result() const { return result_; }
    QTableWidget* periodTable() const { return periods_; }
    QPlainTextEdit* textBox() const { return text_; }

  private:
    UiContext& ui_;
    Database& db_;
    const Session& session_;
    Settings settings_;
    ClosingResult result_;
    QTableWidget* periods_;
    QPlainTextEdit* text_;
};

class ReverseClosingDialog : public QDialog {
    Q_OBJECT
  public:
    ReverseClosingDialog(UiContext& ui, Database& db, const Session& session,
                         const Settings& settings, QWidget* parent = nullptr);
    // "确定": reopens the month shown.
    void accept() override;

    const ClosingResult& result() const { return result_; }
    QTableWidget* periodTable() const { return periods_; }
    QPlainTextEdit* textBox() const { return text_; }
    QLineEdit* yearField() const { return year_; }
    QLineEdit* monthField() const { return month_; }

  private:
    UiContext& ui_;
    Database& db_;
    const Session& session_;
    Settings settings_;
    ClosingResult result_;
    QTableWidget* periods_;
    QPlainTextEdit* text_;
    QLineEdit* year_;
    QLineEdit* month_;
};

// Wires "月末结帐" (also F6 "月末结转F6" of the navigator) and "反结帐".
void installClosingWindows(MainWindow& window);

}  // namespace chenglan::ui
