#pragma once
// What the windows of an auxiliary ledger take from its print source: the
// dimension, general or detail, the list it filters by, and the window class
// ("T" and the report key: Tbmzz, Tkhkmmx, ...; its dialog adds "1").

#include <QString>

#include "core/auxiliary/aux_ledger.h"
#include "core/ledgerdb/aux_ledger_columns.h"

namespace chenglan::ui {

Dimension auxLedgerDimension(const AuxLedgerSource& ledger);
AuxLedgerKind auxLedgerKind(const AuxLedgerSource& ledger);
AuxLedgerView auxLedgerView(const AuxLedgerSource& ledger);
QString auxLedgerClass(const AuxLedgerSource& ledger);

}  // namespace chenglan::ui
