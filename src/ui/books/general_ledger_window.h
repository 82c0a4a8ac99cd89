#pragma once
// The general ledger (Tzflz): continuous ("连续", every account of the range
// one after another) or paged ("分页", one account at a time, picked in the
// account tree, with "xls打开全部&A" writing every top-level account's
// ledger to one workbook, a sheet each).

#include "core/books/general_ledger.h"
#include "ui/books/book_window.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace chenglan::ui {

inline constexpr const char* kMsgSpreadsheetBusy =
    "请检查进程中是否已经有EXCEL在运行,如果有请先杀掉EXCEL进程,然后重新操作!";

class GeneralLedgerWindow : public BookWindow {
    Q_OBJECT
  public:
    GeneralLedgerWindow(UiContext& ui, Database& db, const Session& session,
                        QWidget* parent = nullptr);

    // Builds the ledger of the request, all of it or (paged) its from-account
    // with the tree of the range; the refusal when it cannot be built.
    std::optional<std::string> run(const GeneralLedgerRequest& request, bool paged);
    // The ledger of one account of the tree (its subtree down to the level).
    std::optional<std::string> showAccount(const std::string& code);
    // "xls打开全部&A".
    void exportAll();

    QTreeWidget* accountTree() const { return tree_; }
    QPushButton* exportAllButton() const { return exportAll_; }
    const GeneralLedgerRequest& request() const { return request_; }

  private:
    std::optional<std::string> build(const GeneralLedgerRequest& request);

    GeneralLedgerRequest request_;
    QTreeWidget* tree_;
    QPushButton* exportAll_;
};

}  // namespace chenglan::ui
