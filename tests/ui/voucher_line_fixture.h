#pragma once
// Voucher lines for the window tests that store vouchers. Apart from
// ui_fixture.h, whose other users include headers that clash with the
// voucher model's message names.

#include <cstdint>

#include "core/vouchers/voucher.h"

namespace chenglan::ui::testing {

// A voucher line of `code` with its amounts in cents.
inline VoucherLine voucherLine(const char* code, std::int64_t debit, std::int64_t credit,
                               const char* summary = "摘要") {
    VoucherLine l;
    l.code = code;
    l.summary = summary;
    l.debit = Money::fromCents(debit);
    l.credit = Money::fromCents(credit);
    return l;
}

}  // namespace chenglan::ui::testing
