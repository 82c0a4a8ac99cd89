// Cards and decreases: the checks of saving in order, numbers, renumbering,
// deleting, and the decrease rules.

#include "asset_fixture.h"
#include "core/assets/asset_decrease.h"
#include "core/ledgerdb/database.h"

namespace chenglan::testing {
namespace {

class AssetCardTest : public AssetTest {};

// Card 0001 is saved first, so that 0001 can count as a duplicate.
TEST_F(AssetCardTest, SavingChecksInOrder) {
    saveNew(card("0001", kMethodStraightLine, "100", 0, 10));
    struct Case {
        const char* name;
        void (*change)(AssetCard&);
        const char* message;
        CardField field;
    } cases[] = {
        {"number", [](AssetCard& c) { c.number = "  "; }, "请输入固定资产编号。    ",
         CardField::Number},
        {"number used", [](AssetCard& c) { c.number = "0001"; }, "固定资产编号重复,请重新输入。  ",
         CardField::Number},
        {"name", [](AssetCard& c) { c.name = ""; }, "请输入固定资产名称。   ", CardField::Name},
        {"category", [](AssetCard& c) { c.category = ""; }, "请输入固定资产类别所属部门。   ",
         CardField::Category},
        {"department", [](AssetCard& c) { c.department = ""; }, "请输入固定资产所属部门。   ",
         CardField::Department},
        {"way", [](AssetCard& c) { c.increaseWay = ""; }, "请输入固定资产增减方式。   ",
         CardField::IncreaseWay},
        {"state", [](AssetCard& c) { c.condition = ""; }, "请输入固定资产使用状况。   ",
         CardField::Condition},
        {"original", [](AssetCard& c) { c.original = Money(); }, "请输入固定资产入帐原值。   ",
         CardField::Original},
        {"net value",
         [](AssetCard& c) {
             // Net value 100 − 100.01 = −0.01, below zero.
             c.original = cents("100");
             c.accumulated = cents("100.01");
         },
         "固定资产净值不能小于0。   ", CardField::Accumulated},
        {"accumulated below 0", [](AssetCard& c) { c.accumulated = cents("-5"); },
         "累计折旧不能小于0。", CardField::Accumulated},
        {"original past 13 digits", [](AssetCard& c) { c.original = cents("10000000000000"); },
         "原值的整数部分最多13位。", CardField::Original},
        {"booked past the next year", [](AssetCard& c) { c.date = "2028-01-01"; },
         "入帐日期不能晚于2027年12月31日。", CardField::Date},
        {"expected past a hundred years", [](AssetCard& c) { c.expected = 1201; },
         "预计使用月份最多1200个月。", CardField::Expected},
        {"workload past eight digits",
         [](AssetCard& c) {
             // Under the workload method the expected field is the total workload, limited to
             // 99999999, so 100000000 fails.
             c.method = kMethodWorkload;
             c.expected = 100'000'000;
         },
         "预计工作总量最多99999999。", CardField::Expected},
        {"residual below 0", [](AssetCard& c) { c.residualRate = -5; },
         "预计净残值率应在0到100之间。   ", CardField::ResidualRate},
        {"residual above 100", [](AssetCard& c) { c.residualRate = 100.5; },
         "预计净残值率应在0到100之间。   ", CardField::ResidualRate},
        {"date", [](AssetCard& c) { c.date = ""; }, "请输入固定资产入帐日期。   ", CardField::Date},
        {"method", [](AssetCard& c) { c.method = ""; }, "请输入折旧方法。   ", CardField::Method},
        {"expected", [](AssetCard& c) { c.expected = 0; }, "请输入固定资产预计使用月份。   ",
         CardField::Expected},
        {"used", [](AssetCard& c) { c.used = 11; }, "已计提月份不能大于预计使用月份。   ",
         CardField::Used},
        {"expense account", [](AssetCard& c) { c.expenseAccount = ""; }, "请输入对应折旧科目。   ",
         CardField::ExpenseAccount},
        {"expense account not a detail", [](AssetCard& c) { c.expenseAccount = "5602"; },
         "对应折旧科目5602不存在或不是明细科目。", CardField::ExpenseAccount},
        {"used up but net value not residual",
         [](AssetCard& c) {
             // Fully used, with 5% residual of 100 giving 5, but the net value 100 − 94.99 = 5.01
             // does not match.
             c.used = 10;
             c.residualRate = 5;
             c.accumulated = cents("94.99");
         },
         "已达到计提使用月份,但净值不等于预计净残值。   ", CardField::Used},
    };
    // Each case starts from a fresh card 0002, and the case name is attached to any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetCard a = card("0002", kMethodStraightLine, "100", 0, 10);
        c.change(a);
        const CardSaveResult r = saveCard(db(), a, "");
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.message, c.message);
        EXPECT_EQ(r.field, c.field);
    }
    // Only card 0001 exists, so no refused save wrote a row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gdzc_kp"), 1);

    // Fully used with the net value at the residual value saves.
    AssetCard done = card("0002", kMethodStraightLine, "100", 5, 10);
    done.used = 10;
    done.accumulated = cents("95");
    EXPECT_TRUE(saveCard(db(), done, "").outcome.ok);
}

TEST_F(AssetCardTest, ProposedNumberAndComputedRate) {
    EXPECT_EQ(proposeCardNumber(db()), "0001");
    saveNew(card("0002", kMethodStraightLine, "12000", 5, 60));
    // With 0002 saved, no number is proposed.
    EXPECT_EQ(proposeCardNumber(db()), "");  // "0002" is taken
    const auto c = loadCard(db(), "0002");
    // (100 − 5)% / 60 months = 1.5833% a month, and 12000 × 0.95 / 60 = 190.00. The booked period
    // of December 2025 is year × 12 + month.
    EXPECT_DOUBLE_EQ(c->monthlyRate, 1.5833);
    EXPECT_EQ(c->monthlyAmount.toString(), "190.00");
    EXPECT_EQ(c->bookedPeriod, 2025 * 12 + 12);
}

TEST_F(AssetCardTest, RenumberingCarriesEveryRecordInOneGo) {
    AssetCard a = card("0001", kMethodWorkload, "10000", 0, 1000);
    // The second equipment row has no name and is not stored.
    a.equipment = {{"电机", "", "台", 1, cents("10"), "2025-12-15", ""},
                   {"", "", "", 0, {}, "", ""}};
    saveNew(a);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gdzc_kpfj"), 1);  // the row without a name is dropped
    // Recording January's workload, running January and inserting a decrease row directly leaves a
    // row for 0001 in each of the five tables checked below.
    auto rows = prepareWorkload(db(), kJan2026);
    rows[0].amount = 10;
    ASSERT_TRUE(saveWorkload(db(), kJan2026, rows).ok);
    run(kJan2026);
    db().execute("INSERT INTO gdzc_jc (gzbh, rq, zjbm) VALUES ('0001', '2026-03-01', ?)",
                 decrease_);

    AssetCard renamed = *loadCard(db(), "0001");
    renamed.number = "0100";
    renamed.name = "新名称";
    // Saving under the old number 0001 with a new number renames the card, and the change is
    // written.
    ASSERT_TRUE(saveCard(db(), renamed, "0001").written);
    // Every table's row has moved to 0100, and none is left under 0001.
    for (const char* table : {"gdzc_zjjl", "gdzc_gzl", "gdzc_jc", "gdzc_kpfj", "gdzc_kp"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE gzbh = '0001'"), 0);
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE gzbh = '0100'"), 1);
    }
    // Once depreciated, the figures stay as they are.
    renamed.original = cents("9000");
    // After a depreciation run the original value can no longer be changed.
    EXPECT_EQ(saveCard(db(), renamed, "0100").outcome.message, kMsgCardDepreciatedLimited);
}

TEST_F(AssetCardTest, DeletingTakesEquipmentAndWorkloadAlong) {
    AssetCard a = card("0001", kMethodWorkload, "10000", 0, 1000);
    a.equipment = {{"电机", "", "台", 1, cents("10"), "2025-12-15", ""}};
    saveNew(a);
    prepareWorkload(db(), kJan2026);
    // With the no_ asker the delete is declined and the card stays.
    EXPECT_FALSE(deleteCard(db(), "0001", no_).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gdzc_kp"), 1);
    ASSERT_TRUE(deleteCard(db(), "0001", yes_).ok);
    // Equipment and workload rows go with the card.
    for (const char* table : {"gdzc_kp", "gdzc_kpfj", "gdzc_gzl"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // A later card of the same number starts without them.
    saveNew(card("0001", kMethodStraightLine, "100", 0, 10));
    EXPECT_TRUE(loadCard(db(), "0001")->equipment.empty());

    run(kJan2026);
    // Once depreciated, a card cannot be deleted.
    EXPECT_EQ(deleteCard(db(), "0001", yes_).message, kMsgCardUsedNoDelete);
}

TEST_F(AssetCardTest, DictionaryRulesAndDeletes) {
    // The name duplicates a starter category.
    EXPECT_EQ(saveDictionaryEntry(db(), AssetDictionary::Category, {"", "房屋及建筑物", ""})
                  .outcome.message,
              "类别名称重复,请重新输入。");
    EXPECT_EQ(saveDictionaryEntry(db(), AssetDictionary::Way, {"", "调拨", "调入"}).outcome.message,
              "请输入增加减少方式。  ");
    EXPECT_EQ(saveDictionaryEntry(db(), AssetDictionary::Condition, {"", "", ""}).outcome.message,
              "请输入使用方式名称。  ");
    // A new category's code is the count of existing entries plus one, as text.
    const std::string next =
        std::to_string(listDictionary(db(), AssetDictionary::Category).size() + 1);
    EXPECT_EQ(add(AssetDictionary::Category, "设备", ""), next);

    saveNew(card("0001", kMethodStraightLine, "100", 0, 10));
    run(kJan2026);
    // Card 0001 uses the category and the increase way and has been depreciated, so neither entry
    // can be deleted.
    EXPECT_EQ(deleteDictionaryEntry(db(), AssetDictionary::Category, category_, yes_).message,
              "固资卡片已使用不能删除。  ");
    EXPECT_EQ(deleteDictionaryEntry(db(), AssetDictionary::Way, increase_, yes_).message,
              "已使用不能删除。  ");
    // A category only depreciation records still name stays.
    db().execute("UPDATE gdzc_kp SET lbbm = '2'");
    EXPECT_EQ(deleteDictionaryEntry(db(), AssetDictionary::Category, category_, yes_).message,
              "折旧已使用不能删除。  ");
    // The resting state is unused, so it deletes.
    EXPECT_TRUE(deleteDictionaryEntry(db(), AssetDictionary::Condition, resting_, yes_).ok);
}

TEST_F(AssetCardTest, DecreaseRules) {
    saveNew(card("0001", kMethodStraightLine, "100", 0, 10));
    saveNew(card("0002", kMethodStraightLine, "100", 0, 10));
    AssetDecrease d{0, "0001", "", "2026-02-10", decrease_, "", cents("5"), {}, ""};
    struct Refusal {
        AssetDecrease decrease;
        const char* message;
    };
    // In order: before the booking date 2025-12-15, negative income, negative cost, and fourteen
    // integer digits.
    const Refusal refusals[] = {
        {{0, "0001", "", "2025-12-14", decrease_, "", {}, {}, ""},
         "减少日期不能早于入帐日期2025-12-15。"},
        {{0, "0001", "", "2026-02-10", decrease_, "", cents("-0.01"), {}, ""},
         "清理收入不能小于0。"},
        {{0, "0001", "", "2026-02-10", decrease_, "", {}, cents("-0.01"), ""},
         "清理费用不能小于0。"},
        {{0, "0001", "", "2026-02-10", decrease_, "", cents("10000000000000"), {}, ""},
         "金额的整数部分最多13位。"},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(saveDecrease(db(), r.decrease).outcome.message, r.message);
    // A decrease on the booking date itself is accepted.
    EXPECT_TRUE(
        saveDecrease(db(), {0, "0002", "", "2025-12-15", decrease_, "", {}, {}, ""}).outcome.ok);
    // Clears that decrease and zeroes zxyf, so both cards start the next steps without a decrease.
    db().exec("DELETE FROM gdzc_jc; UPDATE gdzc_kp SET zxyf = 0");
    const DecreaseSaveResult first = saveDecrease(db(), d);
    ASSERT_TRUE(first.outcome.ok) << first.outcome.message;
    // A decrease dated February 10 sets the period to February, kJan2026 + 1.
    EXPECT_EQ(loadCard(db(), "0001")->decreasePeriod, kJan2026 + 1);
    EXPECT_EQ(saveDecrease(db(), d).outcome.message, "该资产减少变动单已经录入过。  ");

    // Moved to another asset, the first one is in service again.
    d.id = first.id;
    d.number = "0002";
    ASSERT_TRUE(saveDecrease(db(), d).outcome.ok);
    EXPECT_EQ(loadCard(db(), "0001")->decreasePeriod, 0);
    EXPECT_EQ(loadCard(db(), "0002")->decreasePeriod, kJan2026 + 1);

    // Decreased in February: still in service and depreciated in February, gone in March.
    run(kJan2026);
    run(kJan2026 + 1);
    // Both cards are depreciated in February, the month 0002 is decreased in, but only 0001 in
    // March.
    EXPECT_EQ(depreciationRecords(db(), kJan2026 + 1).size(), 2u);
    run(kJan2026 + 2);
    EXPECT_EQ(depreciationRecords(db(), kJan2026 + 2).size(), 1u);

    // Depreciated months are closed to decreases, new or changed.
    EXPECT_EQ(saveDecrease(db(), {0, "0001", "", "2026-02-20", decrease_, "", {}, {}, ""})
                  .outcome.message,
              kMsgDecreaseDepreciatedAdd);
    EXPECT_EQ(saveDecrease(db(), d).outcome.message, kMsgDecreaseDepreciatedChange);
    EXPECT_EQ(deleteDecrease(db(), d.id, yes_).message, kMsgDecreaseDepreciatedDelete);
    EXPECT_TRUE(
        saveDecrease(db(), {0, "0001", "", "2026-05-02", decrease_, "", {}, {}, ""}).outcome.ok);
}

}  // namespace
}  // namespace chenglan::testing
