#include "core/auxiliary/aux_ledger.h"
#include "core/books/book_conditions.h"
#include "core/shell/account_set_info.h"

namespace chenglan {

// General ledgers may not end after the current month, detail ledgers may
// not begin after it; neither may begin before the set's first month.
std::optional<std::string> checkAuxLedgerQuery(const AccountSetInfo& info,
                                               const AuxLedgerQuery& query, AuxLedgerKind kind) {
    return periodRefusal(info, {query.year, query.firstMonth, query.lastMonth},
                         kind == AuxLedgerKind::General);
}

std::optional<std::string> checkAuxLedgerQuery(Database& db, const AuxLedgerQuery& query,
                                               AuxLedgerKind kind) {
    return checkAuxLedgerQuery(readAccountSetInfo(db), query, kind);
}

}  // namespace chenglan
