#pragma once
// The account balance table (Tkmye) as a tree: each summary account above
// its sub-accounts, "展开到 N 级科目" opening the tree down to level N,
// Right/"+" and Left/"-" opening and closing the current account. The
// account selector ("全部" or one account) chooses what prints: one
// account's row through "kmye", all rows through "kmye1".

#include <vector>

#include "core/books/balance_table.h"
#include "ui/books/book_window.h"

class QComboBox;
class QSpinBox;

namespace chenglan::ui {

class BalanceTableWindow : public BookWindow {
    Q_OBJECT
  public:
    BalanceTableWindow(UiContext& ui, Database& db, const Session& session,
                       QWidget* parent = nullptr);

    void showTable(const BalanceTable& table, const QString& yearText, const QString& periodText);
    // Opens the tree down to `level` and closes the deeper levels; no figure changes.
    void expandToLevel(int level);
    // Opens or closes the account of a row; nothing on a row without sub-accounts.
    void setExpanded(int row, bool expanded);

    QSpinBox* levelBox() const { return level_; }
    QComboBox* accountSelector() const { return selector_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyTree();
    void printChosen();

    std::vector<BalanceRecord> records_;
    std::vector<bool> expanded_;
    QSpinBox* level_;
    QComboBox* selector_;
};

}  // namespace chenglan::ui
