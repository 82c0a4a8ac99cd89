#pragma once
// The dictionaries a new account set starts with, so that the first voucher
// and the first asset card can be entered at once: common summary phrases
// under a few categories, and the asset categories, increase and decrease
// ways and usage states of a small business.

#include <string_view>
#include <utility>
#include <vector>

namespace chenglan {

class Database;

struct StarterPhraseGroup {
    std::string_view category, categoryCode;
    std::vector<std::pair<std::string_view, std::string_view>> phrases;  // text, mnemonic code
};
const std::vector<StarterPhraseGroup>& starterPhrases();

struct StarterEntry {
    std::string_view code, name;
    std::string_view
        kind;  // 增加/减少 of a way, 计提折旧/不计提折旧 of a state; empty for a category
};
const std::vector<StarterEntry>& starterAssetCategories();
const std::vector<StarterEntry>& starterAssetWays();
const std::vector<StarterEntry>& starterAssetStates();

// Fills each of the four dictionaries that is still empty; one that holds
// rows is left as it is. Runs inside the caller's transaction.
void installStarterDictionaries(Database& db);

}  // namespace chenglan
