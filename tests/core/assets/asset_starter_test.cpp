// The asset dictionaries a new set starts with pass the dictionaries' own
// rules: codes 1, 2, 3 ... as a new row would get them, names unique and
// within their length, each way and state one of its two values.

#include <gtest/gtest.h>

#include "core/assets/asset_dictionaries.h"
#include "core/shell/starter_dictionaries.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {
namespace {

using StarterAssetDictionaries = TempHomeWithSet;

TEST_F(StarterAssetDictionaries, ObeyTheDictionaryRules) {
    const struct {
        AssetDictionary dictionary;
        const std::vector<StarterEntry>& starter;
        const char* newName;
        const char* newKind;
    } cases[] = {
        {AssetDictionary::Category, starterAssetCategories(), "土地", ""},
        {AssetDictionary::Way, starterAssetWays(), "调拨", kWayIncrease},
        {AssetDictionary::Condition, starterAssetStates(), "封存", kConditionNoDepreciation},
    };
    for (const auto& c : cases) {
        const std::vector<DictionaryEntry> stored = listDictionary(db(), c.dictionary);
        ASSERT_EQ(stored.size(), c.starter.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const DictionaryEntry& e = stored[i];
            EXPECT_EQ(e.code, std::to_string(i + 1)) << e.name;
            EXPECT_EQ(e.name, c.starter[i].name);
            EXPECT_EQ(e.kind, c.starter[i].kind) << e.name;
            // Saved again as it stands, the entry is accepted: its name is
            // unique, short enough and its way or state a valid one.
            const DictionarySaveResult again = saveDictionaryEntry(db(), c.dictionary, e);
            EXPECT_TRUE(again.outcome.ok) << e.name << ": " << again.outcome.message;
            EXPECT_EQ(again.code, e.code);
        }
        // The next row continues the numbering.
        const DictionarySaveResult added =
            saveDictionaryEntry(db(), c.dictionary, {"", c.newName, c.newKind});
        ASSERT_TRUE(added.outcome.ok) << added.outcome.message;
        EXPECT_EQ(added.code, std::to_string(stored.size() + 1));
    }
}

}  // namespace
}  // namespace chenglan::testing
