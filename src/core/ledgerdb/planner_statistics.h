#pragma once
// The engine chooses an index by the statistics ANALYZE keeps. Without them
// it takes "one year" for a few rows and may read a whole year by voucher
// where a book wants the lines of one account. Work that changes many lines
// (import, posting, closing) refreshes them; the sample is bounded, so the
// refresh costs milliseconds whatever the size of the set.

namespace chenglan {

class Database;

void refreshPlannerStatistics(Database& db);

}  // namespace chenglan
