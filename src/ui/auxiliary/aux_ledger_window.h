#pragma once
// The result window of an auxiliary ledger (Tbmzz, Tkhkmmx, ...): the rows of
// the last query, filtered by the list at the top to one dimension code (or,
// in the by-account windows, one account), with "查询条件&C", "打印预览&P",
// "用xls打开&X", "返回&Esc" and, in the detail windows, "显示凭证&V". An
// empty ledger says why above the grid.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/auxiliary/aux_ledger_source.h"
#include "ui/books/book_window.h"

class QComboBox;
class QLabel;

namespace chenglan::ui {

class AuxLedgerWindow : public BookWindow {
    Q_OBJECT
  public:
    AuxLedgerWindow(UiContext& ui, Database& db, const Session& session,
                    const AuxLedgerSource& ledger, QWidget* parent = nullptr);

    // Computes the ledger of `query` and shows the rows of its first code
    // (or account). Throws DbError; the window keeps what it showed before.
    void run(const AuxLedgerQuery& query, const AuxProgress& progress = {});

    // The list at the top: "code-name" per dictionary code or flagged account.
    QComboBox* codeList() const { return list_; }
    // The name the header shows for the chosen entry; empty when none is chosen.
    const QString& chosenName() const { return chosenName_; }
    // Why the ledger shows no rows; hidden while it shows some.
    QLabel* emptyReason() const { return emptyReason_; }
    // General ledgers: whether a shown row is drawn on the shaded background
    // (every other account block).
    bool rowShaded(int row) const;

  private:
    void choose(int index);
    void showChosen();
    void showEmptyReason(bool empty);
    template <class Row>
    std::vector<Row> chosenRows(const std::vector<Row>& all) const;
    void print();

    const AuxLedgerSource& ledger_;
    AuxLedgerKind kind_;
    AuxLedgerView listing_;  // by code or by account
    AuxLedgerQuery query_;
    std::vector<std::pair<std::string, std::string>> entries_;  // code, name
    std::optional<std::string> chosen_;
    QString chosenName_;
    std::vector<AuxGeneralRow> general_;
    std::vector<AuxDetailRow> detail_;
    std::vector<bool> shaded_;
    QComboBox* list_;
    QLabel* emptyReason_;
};

}  // namespace chenglan::ui
