#pragma once
// The ready-made layouts that earlier versions stored in every account set,
// before the ready-made layouts fitted their columns to the rows. A set that
// still holds one of them untouched gets the current one when it is opened;
// a layout the user changed in any way is kept.

#include <string_view>

#include "core/ledgerdb/aux_ledger_columns.h"
#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_layout.h"

namespace chenglan {

// Every column of the result set at a fixed share of the page by its kind.
ReportLayout previousPlainLayout(std::string_view title, const DataTable& columnsOnly);
// That of an auxiliary ledger: its grid's columns with the period header.
ReportLayout previousAuxLedgerLayout(const AuxLedgerSource& source);

}  // namespace chenglan
