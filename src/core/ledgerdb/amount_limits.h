#pragma once
// The bounds of what enters the books: an amount (a voucher line, an opening,
// an asset's value), a voucher's total and a month's total per account stay
// below 10^13, so that every roll-up of them (ancestors, twelve months, a
// year's openings, report totals) stays far inside the range of Money and
// whatever is stored can always be posted and closed. Quantities and prices
// stay below 10^12 and are finite, so that balances of them stay finite.

#include <cstdint>
#include <string>

#include "core/ledgerdb/money.h"

namespace chenglan {

// 13 integer digits.
inline constexpr std::int64_t kMaxAmountCents = 9'999'999'999'999'99;
inline constexpr int kMaxAmountIntegerDigits = 13;
// 12 integer digits.
inline constexpr double kQuantityLimit = 1e12;
inline constexpr int kMaxQuantityIntegerDigits = 12;

inline bool amountWithinLimit(Money m) {
    return m.cents() <= kMaxAmountCents && m.cents() >= -kMaxAmountCents;
}
// Finite and below the limit either way.
inline bool quantityWithinLimit(double q) {
    return q > -kQuantityLimit && q < kQuantityLimit;
}

// "9,999,999,999,999.99", for refusals that name the limit.
std::string amountLimitText();

}  // namespace chenglan
