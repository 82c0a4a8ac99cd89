/*
 * Formats the largest allowed amount with thousands separators, for refusal messages.
 */
#include "core/ledgerdb/amount_limits.h"

namespace chenglan {

std::string amountLimitText() {
    return Money::fromCents(kMaxAmountCents).format("#,##0.00");
}

}  // namespace chenglan
