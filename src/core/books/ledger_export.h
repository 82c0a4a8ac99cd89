#pragma once
// The books as a plain-text double-entry journal that the common plain-text
// accounting tools read: the year's openings, then one transaction per
// voucher, accounts named by their code path (2221:2221001:222100101),
// amounts in CNY, debits positive and credits negative.

#include <iosfwd>

namespace chenglan {

class Database;

// `year` 0 exports every voucher after the openings of the set's first year;
// otherwise that year's openings and vouchers (of `month` when not 0).
void writeLedgerJournal(Database& db, std::ostream& out, int year, int month);

}  // namespace chenglan
