#pragma once
// The asset queries: depreciation of a month by department or category,
// assets in service in a month, and the workload of a range of months.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/asset_card.h"
#include "core/books/book_conditions.h"
#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;

// The workload query's refusal is the books' kMsgBeforeStart.
inline constexpr const char* kMsgAssetMonthBeforeStart = "不能小于开帐日期";

// Which rows a query keeps: a department code prefix or a category code;
// empty keeps all.
struct AssetFilter {
    std::string departmentPrefix;
    std::string category;
};

struct DepreciationQueryRow {
    std::string department, number, name;
    Money original;            // gzyz of the card
    Money openingAccumulated;  // y_ljzj
    double ratePercent = 0;    // yzjl
    Money amount;              // yzje
    Money accumulated;         // ljzj
    Money net;                 // original - ljzj
    Money residual;            // original x yjczl / 100
};
struct DepreciationQuery {
    std::vector<DepreciationQueryRow> rows;                   // by department, then number
    Money original, openingAccumulated, amount, accumulated;  // the 合计 row
};
DepreciationQuery queryDepreciation(Database& db, int period, const AssetFilter& filter);

struct AssetQuery {
    std::vector<AssetCard> cards;  // by number
    Money original;                // the 合计 row
};
AssetQuery queryAssets(Database& db, int period, const AssetFilter& filter);

struct WorkloadQueryRow {
    int month = 0;  // 1..12 of yue
    std::string number, name;
    std::int64_t expected = 0;  // yjyf of the card
    std::int64_t amount = 0;    // gzl
    std::int64_t closing = 0;   // qcgzl + gzl
};
std::vector<WorkloadQueryRow> queryWorkload(Database& db, int year, int fromMonth, int toMonth);

}  // namespace chenglan
