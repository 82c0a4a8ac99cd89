#pragma once
// Account sets for the benchmarks: a fresh set in a scratch folder, and one
// big set holding CHENGLAN_BENCH_VOUCHERS generated vouchers (default 20000;
// the issues' figure is 1000000), imported once per run and shared.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/account_sets.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan::bench {

std::int64_t benchVouchers();
// An empty scratch folder named after the tag and the process.
std::filesystem::path benchFolder(const char* tag);
// A new account set of January 2026 in `sets`; returns its code.
std::string createBenchSet(AccountSets& sets);
// The operator of the benchmarks, entering vouchers in January 2026.
EntryContext benchEntryContext(Database& db);
// The generated vouchers as a CSV in `voucher export` format, written once.
const std::filesystem::path& generatedCsv();

struct BigSet {
    // With partners: the chart and dictionary of postedPartnerYear(), and
    // the vouchers generated with partner codes.
    explicit BigSet(bool withPartners = false);
    ~BigSet();
    BigSet(const BigSet&) = delete;
    BigSet& operator=(const BigSet&) = delete;
    std::filesystem::path home;
    AccountSets sets;
    std::optional<OpenedAccountSet> set;
};
BigSet& bigSet();

// The big set as one posted year: every three generated months (the
// generator's months stop at 27,778 vouchers) folded into one month of 2026,
// numbered on, so 1,000,000 vouchers make twelve months of about 83,000; a
// smaller run is moved to end in December all the same. All lines reviewed
// and posted, the account figures computed from them, and the accounting
// period moved to December. Built once per run.
BigSet& postedYear();

// The same year generated with business partners, in a set of its own:
// 500 partner codes (groups 01..50, each with nine codes 0101..0109 below
// it), a fifth of the lines on 应收账款 1122001/1122002 or 应付账款
// 2202001/2202002 with one of the 450 lowest codes; 1122, 2202 and their
// sub-accounts carry partners (khhs).
BigSet& postedPartnerYear();
inline const std::vector<std::string> kBenchPartnerAccounts{"1122001", "1122002", "2202001",
                                                            "2202002"};

}  // namespace chenglan::bench
