#pragma once
// The three-column detail ledger of a range of accounts (Tmxz; Toldmxz in
// the older layout the Set/Mxz setting chooses): the books of all accounts
// of the range, shown one account at a time as picked in the account tree
// beside the account field. "全部打印&O" prints every account's book; the
// older layout adds "列出全部&A", which shows them all in the grid.

#include <string>
#include <vector>

#include "core/books/detail_ledger.h"
#include "ui/books/book_window.h"

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace chenglan::ui {

// The fields of a book in each format (0 金额式, 1 金额数量式, 2 外币式),
// with the code and name columns when it lists several accounts.
std::vector<std::string> detailLedgerFields(int format, bool withAccount);

// The grid name of the detail ledger's column widths in a format:
// "mxzje", "mxzsl", "mxzwb", with "old" before them in the older layout.
QString detailLedgerGridName(int format, bool oldLayout);

class DetailLedgerWindow : public BookWindow {
    Q_OBJECT
  public:
    DetailLedgerWindow(UiContext& ui, Database& db, const Session& session, bool oldLayout,
                       QWidget* parent = nullptr);

    // Takes the books of the range and shows the first account's.
    void showLedger(const DetailLedger& ledger, int format, const QString& yearText,
                    const QString& periodText);
    // The book of one account of the range; false when it is not in the range.
    bool showAccount(const std::string& code);
    // "列出全部&A": every account's book, with the code and name columns.
    void showAll();
    // "全部打印&O": every account's book to the print window.
    void printAll();

    bool oldLayout() const { return old_; }
    QTreeWidget* accountTree() const { return tree_; }
    QLineEdit* accountField() const { return account_; }
    QToolButton* treeButton() const { return treeButton_; }
    const std::string& shownAccount() const { return shown_; }

  private:
    void fillTree(const std::vector<RangeAccount>& accounts);
    void pick(QTreeWidgetItem* item);

    bool old_;
    int format_ = 0;
    DataTable all_;
    std::string shown_;  // the account shown; empty for all
    QLineEdit* account_;
    QToolButton* treeButton_;
    QTreeWidget* tree_;
};

}  // namespace chenglan::ui
