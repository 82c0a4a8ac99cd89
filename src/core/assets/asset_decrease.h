#pragma once
// Asset decreases (gdzc_jc): at most one per asset; the card's zxyf holds the
// period of its decrease.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgDecreaseDepreciatedChange = "本月已经折旧不能修改。 ";
inline constexpr const char* kMsgDecreaseDepreciatedDelete = "本月已经折旧不能删除。 ";
inline constexpr const char* kMsgDecreaseDepreciatedAdd =
    "减少日期所在月份已经折旧，不能录入减少。 ";

struct AssetDecrease {
    std::int64_t id = 0;    // the row's own key; 0 for a new decrease
    std::string number;     // gzbh
    std::string assetName;  // gzmc of the card, when read
    std::string date;       // rq, YYYY-MM-DD
    std::string way;        // zjbm, a way of kind 减少
    std::string wayName;    // when read
    Money income, cost;     // qlsr, qlfy
    std::string remark;     // bz
};

// All decreases ordered by date. Throws DbError.
std::vector<AssetDecrease> listDecreases(Database& db);

struct DecreaseSaveResult {
    Outcome outcome;
    std::int64_t id = 0;
};
// Adds or changes a decrease. Refused in a month already depreciated (the
// old and the new date); in one transaction the card's zxyf takes the
// period of the date, and a decrease moved to another asset gives the first
// asset its service back.
DecreaseSaveResult saveDecrease(Database& db, AssetDecrease decrease);

// Refused once the month of the decrease or a later one was depreciated;
// asks, then in one transaction puts the asset back in service.
Outcome deleteDecrease(Database& db, std::int64_t id, const Asker& ask);

}  // namespace chenglan
