#pragma once
// The opening balances across a chart replaced by another set's chart. An
// opening of a detail account stays when the new chart has the same code as
// a detail account on the same side; every other one is lost, and the
// question before the import names those. The parents are summed again from
// what stays.

#include <string>
#include <vector>

#include "core/setup/chart_file_check.h"

namespace chenglan {

class Database;

struct LostOpening {
    std::string code, name;
};

// The detail accounts of the current chart with an opening figure in any
// year that `rows` (values in the order of `columns`) cannot carry, in code
// order. Throws DbError.
std::vector<LostOpening> openingsLostByChart(Database& db, const std::vector<ChartColumn>& columns,
                                             const std::vector<ChartRow>& rows);

// "\r以下科目的期初数据将被清空:\r1002001 基本存款账户、…" for the question; the
// first ten by name, then the count. Empty when nothing is lost.
std::string lostOpeningsText(const std::vector<LostOpening>& lost);

// Inside the caller's transaction, after the new chart's rows are written:
// the figures of codes gone are deleted, the lost openings emptied, every
// account given a row in each year that has figures and in `currentYear`,
// and the parents summed again. When an opening was lost, the years'
// openings are no longer started: they have to balance again.
void keepChartOpenings(Database& db, const std::vector<LostOpening>& lost, int currentYear);

}  // namespace chenglan
