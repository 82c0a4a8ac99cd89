#pragma once
// The fields of the books' result sets, as their grids, print layouts and
// spreadsheet exports name and caption them.

#include <vector>

#include "core/ledgerdb/data_table.h"

namespace chenglan {

// Detail ledgers and journals (one book table for many accounts).
std::vector<DataColumn> bookColumns();
// The general ledger.
std::vector<DataColumn> generalLedgerColumns();
// The account balance table.
std::vector<DataColumn> balanceTableColumns();
// The trial balance.
std::vector<DataColumn> trialBalanceColumns();
// The account summary.
std::vector<DataColumn> accountSummaryColumns();
// The T-account report as a list: one row per entry and per total.
std::vector<DataColumn> tAccountColumns();
// The T-account report as a page: four T-accounts side by side per band,
// account k (1..4) in its debit side "j<k>", its stem "s<k>" and its credit
// side "d<k>", all text as printed.
inline constexpr int kTAccountsPerBand = 4;
std::vector<DataColumn> tAccountPageColumns();
// The fixed fields of a multi-column ledger (its analysis columns d1..dN
// vary with the definition).
std::vector<DataColumn> multiColumnFixedColumns();
// The quantity accounts of a year.
std::vector<DataColumn> quantityAccountColumns();

}  // namespace chenglan
