#pragma once

#include <optional>
#include <set>
#include <string>

#include "cli/cli_context.h"

namespace chenglan::cli {

// asset: dictionaries, cards, decreases, workload, the depreciation run and
// its reversal, the depreciation voucher and the queries.
int assetCommand(Context& ctx, const std::string& sub);
// The options of asset that take a value.
inline const std::set<std::string> kAssetValueOptions = {
    "category", "dept",     "way",    "condition", "original", "accumulated", "method",
    "residual", "expected", "used",   "model",     "location", "count",       "equipment",
    "card",     "amount",   "income", "cost",      "remark",   "booked",      "on"};

// The menu command of "asset query KIND": the query window of the kind.
std::optional<std::string> assetQueryMenuCommand(const Args& args);

}  // namespace chenglan::cli
