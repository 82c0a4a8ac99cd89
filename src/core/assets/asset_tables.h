#pragma once
// The asset lists and queries as result sets under the field names of their
// print sources, with their 合计 rows: what the windows show and print and
// the command line lists.

#include <vector>

#include "core/assets/asset_card.h"
#include "core/assets/asset_queries.h"
#include "core/ledgerdb/data_table.h"

namespace chenglan {

// The card list and the asset queries (gdzc_kp, gdzc_zccx_bm, gdzc_zccx_lb).
DataTable cardListTable(const std::vector<AssetCard>& cards);
// One card with its equipment as caption and value lines (gdzc_kp1).
DataTable cardPrintTable(const AssetCard& card);
// With the 合计 row of the original value.
DataTable assetQueryTable(const AssetQuery& query);
// gdzc_zjcx and gdzc_zjcx_lb, with the 合计 row.
DataTable depreciationQueryTable(const DepreciationQuery& query);
// gdzc_gzlcx.
DataTable workloadQueryTable(const std::vector<WorkloadQueryRow>& rows);

}  // namespace chenglan
