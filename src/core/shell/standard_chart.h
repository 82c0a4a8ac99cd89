#pragma once
// The standard chart of accounts that new account sets start from: the
// small-business accounting standard of 2013, shipped with the program.

#include <string>
#include <string_view>
#include <vector>

namespace chenglan {

struct ChartAccount {
    std::string code;
    std::string name;
    int accountClass = 0;  // zl 1..5
    int direction = 0;     // jhd: 1 debit, 0 credit
    std::string mnemonic;  // shortmc
    bool cashOrBank = false, cashFlow = false, fixedAsset = false, depreciation = false;
};

// Parses the tab-separated chart file (header line first). Throws
// std::invalid_argument naming the line on a malformed row.
std::vector<ChartAccount> parseChart(std::string_view tsv);
// The chart built into the program.
const std::vector<ChartAccount>& standardChart2013();

}  // namespace chenglan
