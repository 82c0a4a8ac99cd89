#pragma once
// An account set (current month January 2026) with one leaf department, the
// starter dictionaries of a new set (of which the cards take 房屋及建筑物, 购入,
// 出售 and 在用) and a resting usage state of its own, and helpers to add
// cards and run months.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets/asset_card.h"
#include "core/assets/asset_dictionaries.h"
#include "core/assets/depreciation_method.h"
#include "core/assets/depreciation_run.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {

inline constexpr int kJan2026 = 2026 * 12 + 1;

inline Money cents(const char* text) {
    return Money::parseOrThrow(text);
}

class AssetTest : public TempHomeWithSet {
  protected:
    void SetUp() override {
        TempHomeWithSet::SetUp();
        db().execute("INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '管理部', 1, -1)");
        category_ = codeOf(AssetDictionary::Category, "房屋及建筑物");
        increase_ = codeOf(AssetDictionary::Way, "购入");
        decrease_ = codeOf(AssetDictionary::Way, "出售");
        inUse_ = codeOf(AssetDictionary::Condition, "在用");
        resting_ = add(AssetDictionary::Condition, "封存", kConditionNoDepreciation);
    }

    std::string codeOf(AssetDictionary d, const char* name) {
        for (const DictionaryEntry& e : listDictionary(db(), d))
            if (e.name == name) return e.code;
        ADD_FAILURE() << "a new set has no " << name;
        return {};
    }

    std::string add(AssetDictionary d, const char* name, const char* kind) {
        const DictionarySaveResult r = saveDictionaryEntry(db(), d, {"", name, kind});
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message;
        return r.code;
    }

    // A card booked in December 2025, so that January is its first month.
    AssetCard card(const std::string& number, const char* method, const char* original,
                   double residual, int expected) {
        AssetCard c;
        c.number = number;
        c.name = "资产" + number;
        c.category = category_;
        c.department = "01";
        c.increaseWay = increase_;
        c.condition = inUse_;
        c.original = cents(original);
        c.date = "2025-12-15";
        c.method = method;
        c.residualRate = residual;
        c.expected = expected;
        c.expenseAccount = "5602012";
        return c;
    }
    void saveNew(const AssetCard& c) {
        const CardSaveResult r = saveCard(db(), c, "");
        ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    }
    void run(int period) {
        const Outcome o = runDepreciation(db(), period, sink_);
        ASSERT_TRUE(o.ok) << o.message;
    }
    // The amounts of one asset's records, period after period.
    std::vector<std::string> amountsOf(const std::string& number, int from, int to) {
        std::vector<std::string> out;
        for (int p = from; p <= to; ++p)
            for (const DepreciationRecord& r : depreciationRecords(db(), p))
                if (r.number == number) out.push_back(r.amount.toString());
        return out;
    }
    std::int64_t count(const std::string& sql) { return db().queryInt(sql).value_or(-1); }

    Asker yes_ = [](const Question&) { return true; };
    Asker no_ = [](const Question&) { return false; };
    std::vector<std::string> errors_;
    ErrorSink sink_ = [this](const std::string& t) { errors_.push_back(t); };
    std::string category_, increase_, decrease_, inUse_, resting_;
};

}  // namespace chenglan::testing
