#pragma once
// The figures of the quantity dialog "数量" that voucher entry and the
// openings share: the unit-price format, what the dialog starts with, and
// the amount for a typed quantity. Issuing exactly the quantity on hand
// takes the whole remaining balance, so that stock value reaches zero
// together with its quantity.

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
    // The opening figures of a year rather than a voucher line: the amount
    // is shown from the start and no price comes from the balance.
    bool opening = false;
    std::string amountText;
};

// What the dialog shows for the year's opening of `code`: the opening
// quantity and amount, the price as amount ÷ quantity to four decimals ("0"
// without a quantity).
QuantityStart startOpeningQuantity(Database& db, std::string_view code, double quantity,
                                   Money amount);

// The amount for a typed quantity and price, to the cent (half away from
// zero); nullopt when the product leaves the money range.
std::optional<Money> quantityAmount(const QuantityStart& start, double quantity, double price);

}  // namespace chenglan
