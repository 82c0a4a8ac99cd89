#pragma once
// The ready-made print layouts of the detail ledgers and the journal: the
// columns of the format the window shows, fitted to the rows.

#include <string_view>

#include "core/ledgerdb/report_layout.h"

namespace chenglan {

// The print parameter by which a book window names its format, and the
// formats' names as its conditions dialog shows them.
inline constexpr std::string_view kBookFormatParameter = "格式";
inline constexpr std::string_view kAmountFormat = "金额式";
inline constexpr std::string_view kQuantityFormat = "金额数量式";
inline constexpr std::string_view kForeignFormat = "外币式";

// Date, number, summary, counterpart account, debit, credit, direction and
// balance; the foreign-currency columns only in 外币式, the quantities and
// unit prices only in 金额数量式. `withAccount` (all accounts of a range)
// adds the account's code and name in front; one account's book names it
// in the header instead. No total row: its rows hold subtotals already.
ReportLayout bookLayout(std::string_view title, bool withAccount);

// The general ledger: code, name, month, summary, debit, credit, direction
// and balance. The account's running number and its code repeated on every
// row serve the window only.
ReportLayout generalLedgerLayout();
// The trial balance: code, name and the four debit/credit pairs; its total
// row is one of its rows. The running number serves the window only.
ReportLayout trialBalanceLayout();

}  // namespace chenglan
