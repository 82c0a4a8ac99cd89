#pragma once
// The quantity dialog of a voucher line on a quantity account: what it
// shows when it opens (quantity, unit, a unit price proposed from the
// account's balance). The figures it shares with the openings' dialog are
// in core/setup/quantity_figures.h.

#include <string_view>

#include "core/setup/quantity_figures.h"

namespace chenglan {

class Database;

// True when the account is a quantity account (iteminfo yl4 = 1).
bool isQuantityAccount(Database& db, std::string_view code);

// What the dialog shows for a line of `code` dated in year-month, holding
// `lineQuantity` on the debit side (`debitSide`) or the credit side.
QuantityStart startQuantityEntry(Database& db, std::string_view code, int year, int month,
                                 double lineQuantity, bool debitSide, int decimals);

}  // namespace chenglan
