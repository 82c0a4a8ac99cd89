#pragma once
// The result-set columns of the fixed-asset windows that print: the card
// list and the asset queries, the depreciation queries, the workload query.

#include <vector>

#include "core/ledgerdb/data_table.h"

namespace chenglan {

std::vector<DataColumn> assetCardColumns();
// One card printed as lines of caption and value (gdzc_kp1).
std::vector<DataColumn> assetCardPrintColumns();
std::vector<DataColumn> depreciationQueryColumns();
std::vector<DataColumn> workloadQueryColumns();

}  // namespace chenglan
