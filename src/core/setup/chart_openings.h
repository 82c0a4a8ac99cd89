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

// What happens to the openings of the current chart's detail accounts when
// `rows` (values in the order of `columns`) replace it, in code order.
struct ChartOpenings {
    std::vector<LostOpening> lost;  // openings the new chart cannot carry
    std::vector<std::string> kept;  // codes whose openings stay
};
// Throws DbError.
ChartOpenings openingsAcrossChart(Database& db, const std::vector<ChartColumn>& columns,
                                  const std::vector<ChartRow>& rows);

// "\r以下科目的期初数据将被清空:\r1002001 基本存款账户、…" for the question; the
// first ten by name, then the count. Empty when nothing is lost.
std::string lostOpeningsText(const std::vector<LostOpening>& lost);

// Inside the caller's transaction, after the new chart's rows are written:
// the figures of codes gone are deleted, every opening but the kept ones
// emptied (a former parent that is a detail account now held only the sum of
// children that are gone), every account given a row in each year that has
// figures and in `currentYear`, and the parents summed again. When an
// opening was lost, the years' openings are no longer started: they have to
// balance again.
void keepChartOpenings(Database& db, const ChartOpenings& openings, int currentYear);

}  // namespace chenglan
