/*
 * Derives what the ledger windows need from a print source: the dimension through the kDimensions
 * lookup, general or detail from its detail flag, by code or by account from byAccount, and the
 * window class "T" plus its key.
 */
#include "ui/auxiliary/aux_ledger_source.h"

namespace chenglan::ui {

Dimension auxLedgerDimension(const AuxLedgerSource& ledger) {
    return kDimensions.at(ledger.dimension);
}

AuxLedgerKind auxLedgerKind(const AuxLedgerSource& ledger) {
    return ledger.detail ? AuxLedgerKind::Detail : AuxLedgerKind::General;
}

AuxLedgerView auxLedgerView(const AuxLedgerSource& ledger) {
    return ledger.byAccount ? AuxLedgerView::ByAccount : AuxLedgerView::ByCode;
}

QString auxLedgerClass(const AuxLedgerSource& ledger) {
    return QLatin1Char('T') + QString::fromStdString(ledger.key);
}

}  // namespace chenglan::ui
