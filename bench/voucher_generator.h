#pragma once
// Realistic vouchers in bulk for benchmarks: a CSV in the format of
// `voucher export` (all columns, so that import then export gives it back),
// 2 to 6 lines a voucher (3.5 on average), amounts that balance, 150 detail
// accounts and everyday summaries. The same seed gives the same file.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace chenglan {

class Database;

namespace bench {

struct VoucherGeneratorOptions {
    int firstYear = 2026;
    // Vouchers are spread evenly over the months from January of firstYear on;
    // a month holds at most `perMonth` of them (numbers stay within 1..32767).
    std::int64_t vouchers = 10000;
    int perMonth = 27778;
    std::uint32_t seed = 20260101;
    // Business partners, off by default (the other benchmarks' files stay as
    // they are): with codes given, `partnerPercent` of the lines go to one of
    // `partnerAccounts` and carry one of `partnerCodes`.
    std::vector<std::string> partnerAccounts, partnerCodes;
    int partnerPercent = 20;
};

// Up to `count` detail (leaf) accounts of the chart, spread over it, in code order.
std::vector<std::string> detailAccountsForBench(Database& db, std::size_t count = 150);

// Writes the header and the vouchers; returns the number of lines written.
std::int64_t writeVoucherCsv(std::ostream& out, const std::vector<std::string>& accounts,
                             const VoucherGeneratorOptions& options);

}  // namespace bench
}  // namespace chenglan
