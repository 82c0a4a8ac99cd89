#include "core/ledgerdb/planner_statistics.h"

#include "core/ledgerdb/database.h"

namespace chenglan {

void refreshPlannerStatistics(Database& db) {
    try {
        db.exec("PRAGMA analysis_limit = 2000");
        db.exec("ANALYZE account");
    } catch (const DbError&) {
        // Old statistics only make a plan slower, never a figure wrong.
    }
}

}  // namespace chenglan
