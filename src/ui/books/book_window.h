#pragma once
// The window of a book or report: its rows in a read-only grid with the year,
// period and account above them, "查询条件&C" to run the conditions again,
// "显示凭证&V" (and a double-click) on rows that carry a voucher, printing
// through the print window and the spreadsheet export.

#include <functional>

#include "ui/shell/grid_window.h"

class QLabel;
class QPushButton;

namespace chenglan {
struct Session;
}

namespace chenglan::ui {

class BookWindow : public GridWindow {
    Q_OBJECT
  public:
    BookWindow(UiContext& ui, Database& db, const Session& session, const QString& caption,
               const QString& gridName, std::string printSource, QWidget* parent = nullptr);

    // The rows and the texts above them ("2026年", "3月--5月", the account).
    void showBook(DataTable table, const QString& yearText, const QString& periodText,
                  const QString& accountText = {});
    QLabel* headerLabel() const { return header_; }
    // Only these fields are shown (all when empty); the data keeps every column.
    void showFields(const std::vector<std::string>& fields);
    // These fields stay in the data (for opening a row, its colour, a print)
    // but are not shown: a running number, a code repeated on every row.
    void hideFields(const std::vector<std::string>& fields);

    // A double-click or Enter on a row, for books that open another book from
    // a row (the balance table, the general ledger); else the row's voucher.
    std::function<void(BookWindow&, int row)> onOpenRow;
    // The text of a field in a row; empty when there is none.
    std::string fieldText(int row, const std::string& field) const;

    // The print window for `data` under another print source (a book that
    // prints all its accounts, or one account, as well as the rows shown).
    // `parameters` replace the year and period captions when given.
    void printTable(DataTable rows, const std::string& source,
                    std::vector<std::pair<std::string, std::string>> parameters = {});
    // The format the book is shown in ("金额式" ...), handed to the print
    // layouts with the year and period so that they print its columns.
    void setPrintFormat(std::string format) { printFormat_ = std::move(format); }
    const QString& yearText() const { return yearText_; }
    const QString& periodText() const { return periodText_; }
    Database& database() const { return db_; }
    const Session& session() const { return session_; }

    // "查询条件&C": the conditions dialog again; the window refills itself.
    std::function<void(BookWindow&)> onConditions;
    // The voucher of the current row, read-only; nothing on total rows.
    void showVoucher();
    // "余额图&T": the month-end balances of the current row's account in
    // `year`; the button shows once this is called.
    void enableChart(int year);
    void showChart();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void openCurrentRow();

  private:
    Database& db_;
    const Session& session_;
    std::string printSource_;
    std::string printFormat_;
    QString yearText_, periodText_;
    QLabel* header_;
    QPushButton* chart_ = nullptr;
    int chartYear_ = 0;
};

}  // namespace chenglan::ui
