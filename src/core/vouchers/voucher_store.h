#pragma once
// Reading, numbering, finding and writing vouchers in `account`. Every value
// goes to SQL as a bound parameter. Database errors are raised as DbError.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

// The voucher's lines in stored order, the header from the first line;
// nullopt when it has no line.
std::optional<Voucher> loadVoucher(Database& db, const VoucherKey& key);
bool voucherExists(Database& db, const VoucherKey& key);

// The numbering rule: the proposal when it is not 0 and free in the month,
// else the month's largest number + 1 (1 for an empty month).
int nextVoucherNumber(Database& db, int year, int month, int proposal = 0);
// The month's largest number, 0 for an empty month.
int largestVoucherNumber(Database& db, int year, int month);

enum class Navigation { First, Previous, Next, Last };
// Where the navigation buttons go from number `current` of year-month (the
// date on screen). `newVoucher` is true for a voucher not yet saved, which
// looks for the month's largest number with Previous and Next. nullopt when
// there is nothing to go to.
std::optional<VoucherKey> navigateVoucher(Database& db, Navigation where, int year, int month,
                                          int current, bool newVoucher);

// One voucher summary row per voucher of the period (year 0 = all years,
// month 0 = all months), in key order.
struct VoucherListEntry {
    VoucherKey key;
    std::string date;  // YYYY-MM-DD
    int lines = 0;
    Money debit, credit;
    std::string maker, reviewer, poster;
    std::string firstSummary;
};
std::vector<VoucherListEntry> listVouchers(Database& db, int year, int month);

// The header values written on every line of a voucher.
struct VoucherHeaderValues {
    VoucherKey key;
    std::string date;  // YYYY-MM-DD
    int attachments = 0;
    std::string maker;
    std::string source;
};

// Prepared statements for writing many vouchers: one writer serves a whole
// import. The caller owns the transaction.
class VoucherWriter {
  public:
    explicit VoucherWriter(Database& db);
    // Writes the lines (pzfl = 1..n) with review and posting marks cleared.
    void insert(const VoucherHeaderValues& header, const std::vector<VoucherLine>& lines);
    void remove(const VoucherKey& key);
    // The voucher's cash-flow split rows follow it to its new key (a split row
    // left at the new key by an earlier, deleted voucher goes first).
    void moveCashFlowSplit(const VoucherKey& from, const VoucherKey& to);
    void removeCashFlowSplit(const VoucherKey& key);
    bool exists(const VoucherKey& key);
    int largestNumber(int year, int month);
    int nextNumber(int year, int month, int proposal);

  private:
    Database& db_;
    Statement insert_, remove_, exists_, largest_;
};

}  // namespace chenglan
