#pragma once
// The three small dictionaries of the fixed assets: categories (gdzc_zclb),
// increase and decrease ways (gdzc_zjfs) and usage states (gdzc_syzk). A new
// row takes the largest code read as a number plus 1.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

enum class AssetDictionary { Category, Way, Condition };

inline constexpr const char* kWayIncrease = "增加";
inline constexpr const char* kWayDecrease = "减少";
inline constexpr const char* kConditionDepreciates = "计提折旧";
inline constexpr const char* kConditionNoDepreciation = "不计提折旧";
inline constexpr const char* kMsgAskDeleteDictionary = "确实要删除吗?   ";

struct DictionaryEntry {
    std::string code, name;
    std::string kind;  // fs of a way, zjbz of a state; empty for a category
};

// The rows in code order (as numbers). Throws DbError.
std::vector<DictionaryEntry> listDictionary(Database& db, AssetDictionary d);
std::optional<DictionaryEntry> findDictionaryEntry(Database& db, AssetDictionary d,
                                                   const std::string& code);

struct DictionarySaveResult {
    Outcome outcome;
    std::string code;  // of the row written
};
// Adds (empty `entry.code`) or changes a row: the name required and unique,
// the way or state one of its two values.
DictionarySaveResult saveDictionaryEntry(Database& db, AssetDictionary d,
                                         const DictionaryEntry& entry);
// Refused while a card (or, for a category, a depreciation record) uses the
// code; asks before deleting.
Outcome deleteDictionaryEntry(Database& db, AssetDictionary d, const std::string& code,
                              const Asker& ask);

}  // namespace chenglan
