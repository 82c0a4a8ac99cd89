#pragma once
// The quantity dialog of a voucher line on a quantity account: what it
// shows when it opens (quantity, unit, a unit price proposed from the
// account's balance) and the amount for a typed quantity. Issuing exactly
// the quantity on hand takes the whole remaining balance, so that stock
// value reaches zero together with its quantity.

#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;

// Digits after the point of a unit-price format (Set/Countxsw): "0" gives 0,
// "0.00" 2, up to 4; anything else the default 2.
int priceDecimals(std::string_view countxsw);
// A price or quantity with that many decimals ("4.00").
std::string formatDecimals(double value, int decimals);

struct QuantityStart {
    std::string quantityText;  // the line's quantity, or "1" without a figures row
    std::string unit;          // the account's unit of measure
    std::string priceText;     // proposed from the balance; empty when none
    bool receipt = false;      // a line on the account's own side
    // Remembered from the proposal: the month-end balance and quantity on hand.
    std::optional<Money> balance;
    double quantityOnHand = 0;
};

// True when the account is a quantity account (iteminfo yl4 = 1).
bool isQuantityAccount(Database& db, std::string_view code);

// What the dialog shows for a line of `code` dated in year-month, holding
// `lineQuantity` on the debit side (`debitSide`) or the credit side.
QuantityStart startQuantityEntry(Database& db, std::string_view code, int year, int month,
                                 double lineQuantity, bool debitSide, int decimals);

// The amount for a typed quantity and price, to the cent (half away from
// zero); nullopt when the product leaves the money range.
std::optional<Money> quantityAmount(const QuantityStart& start, double quantity, double price);

}  // namespace chenglan
