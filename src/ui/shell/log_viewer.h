#pragma once
// "上机日志": the operation log, newest first, with its condition dialog
// "过滤条件" for filtering and deleting. The queries are in core/shell/log_filter.h.

#include <QDialog>

#include "core/shell/log_filter.h"
#include "ui/ledgerdb/date_field.h"
#include "ui/ledgerdb/print_request.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class LogConditionDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Filter = 1, Delete = 2 };
    LogConditionDialog(Mode mode, const QStringList& operatorNames, DateRange proposed,
                       QWidget* parent = nullptr);

    LogFilter filter() const;
    Mode mode() const { return mode_; }
    QComboBox* operatorCombo() const { return operator_; }
    DateField* fromEdit() const { return from_; }
    DateField* toEdit() const { return to_; }
    QLineEdit* keywordEdit() const { return keyword_; }
    QPushButton* okButton() const { return ok_; }

  private:
    Mode mode_;
    QComboBox* operator_;
    DateField* from_;
    DateField* to_;
    QLineEdit* keyword_;
    QPushButton* ok_;
};

class LogViewer : public QDialog {
    Q_OBJECT
  public:
    LogViewer(UiContext& ui, Database& db, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    const std::vector<LogEntry>& shown() const { return shown_; }
    void showAll();
    // The context menu's "只查看此类问题" on the current row.
    void showSameKind();
    // "过滤&V" (Filter) and "删除&D" (Delete): the condition dialog, then its effect.
    void openCondition(LogConditionDialog::Mode mode);
    // What "打印&P" hands to the print window: the shown entries under the source "sjlog".
    PrintRequest printRequest() const;
    // "打印&P": the print window over the shown entries; tests adjust the window before it shows.
    void print();
    std::function<void(PrintWindow&)> beforePrintWindowShows;
    // "用xls打开&X": title "上机日志", today's date in row 2, then the file opens.
    void exportToSpreadsheet();

  private:
    void display(std::vector<LogEntry> entries);
    void contextMenu(const QPoint& pos);

    UiContext& ui_;
    Database& db_;
    std::vector<LogEntry> shown_;
    QTableWidget* table_;
};

}  // namespace chenglan::ui
