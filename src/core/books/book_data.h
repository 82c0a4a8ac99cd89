#pragma once
// The books as result sets, for their grids, print layouts and spreadsheet
// exports (fields of core/ledgerdb/book_columns.h).

#include <vector>

#include "core/books/account_book.h"
#include "core/books/balance_table.h"
#include "core/books/general_ledger.h"
#include "core/books/multi_column.h"
#include "core/books/quantity_tools.h"
#include "core/books/summary_reports.h"
#include "core/ledgerdb/data_table.h"

namespace chenglan {

DataTable bookData(const std::vector<BookRow>& rows);
// One book row as the cells of bookColumns(), for rows written as they come.
std::vector<Cell> bookCells(const BookRow& row);
DataTable generalLedgerData(const std::vector<GeneralLedgerRow>& rows);
// The rows, then the grand total.
DataTable balanceTableData(const BalanceTable& table);
DataTable trialBalanceData(const TrialBalance& table);
DataTable accountSummaryData(const std::vector<AccountSummaryRow>& rows);
// Each account's entries "(n)" with their side, then its two totals.
DataTable tAccountData(const TAccountReport& report);
// The same as printed: four T-accounts to a band, each its name, a rule,
// its entries "(n) 1,234.00" debits left and credits right of the stem, a
// rule and its two totals; an empty row between bands.
DataTable tAccountPageData(const TAccountReport& report);
DataTable quantityAccountData(const std::vector<QuantityAccountRow>& rows);
// The multi-column ledger in the order of its grid: date, number, summary,
// the analysis (d1..dN) and total columns of multiColumnLayout, direction,
// balance.
DataTable multiColumnData(const MultiColumnLedger& ledger);

}  // namespace chenglan
