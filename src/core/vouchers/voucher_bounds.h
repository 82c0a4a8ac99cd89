#pragma once
// The bounds a voucher stays within so that whatever is stored can always be
// posted: each line's amounts, quantities, price and rate, the voucher's
// totals and, per top-level account, the month's total of every saved
// voucher (the column posting adds to for that account and each account
// below it). What a line may carry also depends on its account: foreign
// amounts only on a foreign-currency account, quantities only on a quantity
// account.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/amount_limits.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;

// What a detail account allows on a voucher line.
struct LineAccount {
    std::string root;       // the top-level account it belongs to
    bool foreign = false;   // wbhs
    bool quantity = false;  // iteminfo yl4
};

// The refusal of a line's amounts, foreign amount and rate, quantities and
// price, naming the line and the limit; nullopt when they are in bounds.
std::optional<std::string> lineBoundsRefusal(const VoucherLine& line, int lineNumber,
                                             const LineAccount& account);

// The refusal of a voucher's running debit or credit total past the limit.
std::optional<std::string> totalBoundsRefusal(const VoucherTotals& totals);

// What a month's lines of one top-level account add up to, by magnitude, so
// that no column below it (debit, credit, foreign) can exceed the sum. Sums
// stop just past the limit instead of overflowing.
struct MonthLoad {
    std::int64_t debit = 0, credit = 0, foreign = 0;  // cents

    void add(const VoucherLine& line);
    MonthLoad& operator+=(const MonthLoad& other);
};
using MonthLoads = std::map<std::string, MonthLoad, std::less<>>;  // by top-level account

// The refusal when `stored` and `adding` together pass the limit in year-month
// for `root`, or nullopt.
std::optional<std::string> monthBoundsRefusal(int year, int month, std::string_view root,
                                              const MonthLoad& stored, const MonthLoad& adding);

// The month's saved lines under `root`, except those of voucher `except`.
MonthLoad storedMonthLoad(Database& db, int year, int month, std::string_view root,
                          const std::optional<VoucherKey>& except);

}  // namespace chenglan
