#pragma once
// A month's review or posting rewrites hundreds of thousands of lines in one
// transaction. With the engine's small default page cache the changed pages
// spill to the file before the commit, each spill syncing the journal; a
// larger cache for the duration keeps them in memory until the commit.

#include <cstdint>

#include "core/ledgerdb/database.h"

namespace chenglan {

class BulkWriteCache {
  public:
    explicit BulkWriteCache(Database& db) : db_(db) {
        try {
            old_ = db_.queryInt("PRAGMA cache_size").value_or(-2000);
            db_.exec("PRAGMA cache_size = -262144");  // at most 256 MiB, taken as needed
        } catch (const DbError&) {
            old_ = 0;  // a cache that stays small is only slower
        }
    }
    ~BulkWriteCache() {
        if (old_ == 0) return;
        try {
            db_.exec("PRAGMA cache_size = " + std::to_string(old_));
        } catch (const DbError&) {
        }
    }
    BulkWriteCache(const BulkWriteCache&) = delete;
    BulkWriteCache& operator=(const BulkWriteCache&) = delete;

  private:
    Database& db_;
    std::int64_t old_ = 0;
};

}  // namespace chenglan
