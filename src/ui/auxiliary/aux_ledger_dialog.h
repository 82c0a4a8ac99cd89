#pragma once
// "条件选择" of an auxiliary ledger (Tbmzz1, Tkhkmmx1, ...): year, first and
// last month, "包括未记帐", and a progress bar that follows the computation.

#include "ui/auxiliary/aux_ledger_source.h"
#include "ui/books/book_conditions_dialog.h"

class QProgressBar;

namespace chenglan::ui {

class AuxLedgerDialog : public BookConditionsDialog {
    Q_OBJECT
  public:
    AuxLedgerDialog(UiContext& ui, Database& db, const AuxLedgerSource& ledger,
                    const BookConditions& start, QWidget* parent = nullptr);

    // The query the dialog's fields describe.
    AuxLedgerQuery query() const;
    // Moves the bar while the ledger is computed, keeping the window painted.
    AuxProgress progress();
    QProgressBar* progressBar() const { return bar_; }

  private:
    Dimension dimension_;
    QProgressBar* bar_;
};

// Where the dialog starts: the session's year and month, posted lines only.
BookConditions auxLedgerStart(int year, int month);

}  // namespace chenglan::ui
