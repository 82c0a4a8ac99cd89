#pragma once
// Voucher lines for the window tests that store vouchers. Apart from
// ui_fixture.h, whose other users include headers that clash with the
// voucher model's message names.

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher.h"
#include "core/vouchers/voucher_entry.h"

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

// Stores each voucher on the day as 管理员, reviews the month and posts it;
// false when a step fails.
inline bool postVouchers(Database& db, int year, int month, int day,
                         const std::vector<std::vector<VoucherLine>>& vouchers) {
    EntryContext ctx{db, "管理员", true, false, year, month, false, {}};
    for (const auto& lines : vouchers) {
        VoucherDraft d = newVoucherOn(ctx, std::chrono::year{year} / month / day);
        d.lines = lines;
        if (!saveVoucher(ctx, d, [](const Question&) { return true; }).saved()) return false;
    }
    db.exec("UPDATE account SET fhbz = 1, fh = '复核员'");
    PostingContext post{db, "管理员", year, month, false, CodeStructure::read(db), {}};
    return postMonth(post).status == PostingStatus::Done;
}

}  // namespace chenglan::ui::testing
