// Writes generated vouchers as a CSV for `chenglan-cli voucher import`:
//   voucher_csv_gen HOME SET_CODE VOUCHERS OUT.csv
// The accounts are the first 150 detail accounts of the account set.

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "core/shell/account_sets.h"
#include "voucher_generator.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: voucher_csv_gen HOME SET_CODE VOUCHERS OUT.csv\n";
        return 2;
    }
    chenglan::AccountSets sets{chenglan::ProgramHome(argv[1])};
    auto opened = sets.open(argv[2]);
    if (!opened.outcome.ok) {
        std::cerr << opened.outcome.message << '\n';
        return 1;
    }
    const auto accounts = chenglan::bench::detailAccountsForBench(opened.set->db);
    chenglan::bench::VoucherGeneratorOptions o;
    o.vouchers = std::atoll(argv[3]);
    std::ofstream out(argv[4], std::ios::binary);
    const auto lines = chenglan::bench::writeVoucherCsv(out, accounts, o);
    std::cout << o.vouchers << " vouchers, " << lines << " lines, " << accounts.size()
              << " accounts\n";
    return out ? 0 : 1;
}
