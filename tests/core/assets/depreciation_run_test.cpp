// The monthly run's limits, its reversal, the workload entry and the
// depreciation voucher.

#include "asset_fixture.h"
#include "core/assets/depreciation_voucher.h"
#include "core/ledgerdb/database.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan::testing {
namespace {

// entry() gives a voucher-entry context on the set's database, reporting through sink_, for
// building and saving the depreciation voucher.
class DepreciationRunTest : public AssetTest {
  protected:
    EntryContext entry() { return EntryContext{db(), "张三", true, false, 2026, 1, true, sink_}; }
};

// Four edge cards: 0001 booked in January itself, 0002 resting, 0003 already at its residual (100
// − 10% = 90 accumulated), and 0004 booked in February. The first three get records of 0 with used
// unchanged; 0004 gets none.
TEST_F(DepreciationRunTest, LimitsGiveRecordsOfZero) {
    AssetCard booked = card("0001", kMethodStraightLine, "100", 0, 10);
    booked.date = "2026-01-05";  // this month: first depreciated next month
    saveNew(booked);
    AssetCard resting = card("0002", kMethodStraightLine, "100", 0, 10);
    resting.condition = resting_;
    saveNew(resting);
    AssetCard atResidual = card("0003", kMethodStraightLine, "100", 10, 10);
    atResidual.accumulated = cents("90");
    atResidual.used = 5;
    saveNew(atResidual);
    AssetCard later = card("0004", kMethodStraightLine, "100", 0, 10);
    later.date = "2026-02-01";  // booked after the month: no record
    saveNew(later);
    run(kJan2026);
    const auto records = depreciationRecords(db(), kJan2026);
    ASSERT_EQ(records.size(), 3u);
    for (const DepreciationRecord& r : records) {
        SCOPED_TRACE(r.number);
        EXPECT_TRUE(r.amount.isZero());
        EXPECT_EQ(r.used, r.previousUsed);
    }
    // A run locks its month: it cannot run again, an earlier month cannot run after it, and its
    // workload can no longer be entered.
    EXPECT_EQ(runRefusal(db(), kJan2026), kMsgRunAlready);
    EXPECT_EQ(runRefusal(db(), kJan2026 - 1), kMsgRunLater);
    EXPECT_EQ(workloadRefusal(db(), kJan2026), kMsgWorkloadLocked);
}

TEST_F(DepreciationRunTest, ReversingAndRunningAgainGivesTheSameRecords) {
    saveNew(card("0001", kMethodDoubleDeclining, "10000", 5, 5));
    saveNew(card("0002", kMethodSumOfYears, "12000", 0, 36));
    run(kJan2026);
    run(kJan2026 + 1);
    const auto cardsBefore = listAllCards(db());
    const auto recordsBefore = depreciationRecords(db(), kJan2026 + 1);

    // Only the latest run can be reversed, so January is refused while February stands; March was
    // never run.
    EXPECT_EQ(reverseRefusal(db(), kJan2026), kMsgReverseLaterFirst);
    EXPECT_EQ(reverseRefusal(db(), kJan2026 + 2), kMsgReverseNothing);
    const Outcome undone = reverseDepreciation(db(), kJan2026 + 1, sink_);
    ASSERT_TRUE(undone.ok) << undone.message;
    EXPECT_EQ(undone.message, kMsgReverseDone);
    EXPECT_TRUE(depreciationRecords(db(), kJan2026 + 1).empty());
    // Reversing February puts each card back to its state after January, when double declining
    // took 40% of 10000 = 4000.00.
    const auto afterJanuary = loadCard(db(), "0001");
    EXPECT_EQ(afterJanuary->accumulated.toString(), "4000.00");
    EXPECT_EQ(afterJanuary->used, 1);

    run(kJan2026 + 1);
    // Running February again reproduces the same records and cards, so reversal restores
    // everything the run changed.
    EXPECT_EQ(depreciationRecords(db(), kJan2026 + 1), recordsBefore);
    EXPECT_EQ(listAllCards(db()), cardsBefore);
}

TEST_F(DepreciationRunTest, WorkloadEntryRules) {
    saveNew(card("W1", kMethodWorkload, "10000", 0, 100));
    saveNew(card("S1", kMethodStraightLine, "100", 0, 10));
    auto rows = prepareWorkload(db(), kJan2026);
    ASSERT_EQ(rows.size(), 1u);  // only the workload asset
    rows[0].amount = -1;
    EXPECT_EQ(saveWorkload(db(), kJan2026, rows).message, "第1行本月工作量不能为负数。");
    // The limit is the expected units: 0 used before plus 101 exceeds 100.
    rows[0].amount = 101;
    EXPECT_EQ(saveWorkload(db(), kJan2026, rows).message,
              "第1行期初加本期工作量不应大于预计工作量。");
    // Neither refused save wrote a row to the workload table.
    EXPECT_EQ(count("SELECT gzl FROM gdzc_gzl"), 0);
    rows[0].amount = 100;
    ASSERT_TRUE(saveWorkload(db(), kJan2026, rows).ok);
    run(kJan2026);
    // All 100 units in one month depreciate the whole 10000, as there is no residual.
    EXPECT_EQ(amountsOf("W1", kJan2026, kJan2026), std::vector<std::string>{"10000.00"});
    // Fully used, the asset no longer takes workload.
    EXPECT_TRUE(prepareWorkload(db(), kJan2026 + 1).empty());
}

TEST_F(DepreciationRunTest, VoucherSumsByAccountAndCreditsTheDetailAccount) {
    EntryContext ctx = entry();
    // Before any run there is nothing to post.
    EXPECT_EQ(buildDepreciationVoucher(ctx).outcome.message, kMsgVoucherNoRun);
    // The three cards give 12000 × 95% / 60 = 190.00, 1000 / 7 = 142.86 and 600 / 6 = 100.00, the
    // last charged to 5602010.
    saveNew(card("0001", kMethodStraightLine, "12000", 5, 60));
    saveNew(card("0002", kMethodStraightLine, "1000", 0, 7));
    AssetCard other = card("0003", kMethodStraightLine, "600", 0, 6);
    other.expenseAccount = "5602010";
    saveNew(other);
    run(kJan2026);

    DepreciationVoucherResult r = buildDepreciationVoucher(ctx);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    ASSERT_TRUE(r.draft);
    const auto& lines = r.draft->lines;
    // The credit line of 190 + 142.86 + 100 = 432.86 comes first, then one debit per expense
    // account: 100.00 on 5602010 and 332.86 on 5602012 for the other two cards.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].code, "1602");
    EXPECT_EQ(lines[0].summary, kCreditSummary);
    EXPECT_EQ(lines[0].credit.toString(), "432.86");
    EXPECT_EQ(lines[1].code, "5602010");
    EXPECT_EQ(lines[1].debit.toString(), "100.00");
    EXPECT_EQ(lines[2].code, "5602012");
    EXPECT_EQ(lines[2].debit.toString(), "332.86");
    EXPECT_EQ(lines[2].summary, kDebitSummary);
    EXPECT_EQ(r.draft->source, kDepreciationSource);

    // Once the voucher is saved, building it again only points to it by its key.
    const SaveResult saved = saveVoucher(ctx, *r.draft, yes_);
    ASSERT_TRUE(saved.saved()) << saved.outcome.message;
    const DepreciationVoucherResult again = buildDepreciationVoucher(ctx);
    EXPECT_EQ(again.outcome.message, kMsgVoucherDone);
    EXPECT_EQ(again.existing, r.draft->savedKey);

    // The run cannot be undone under its saved voucher.
    const auto refusal = reverseRefusal(db(), kJan2026);
    // A saved voucher blocks reversal: the refusal asks for the voucher to be deleted first, and
    // all three records stay.
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("请先删除该凭证"), std::string::npos) << *refusal;
    EXPECT_FALSE(reverseDepreciation(db(), kJan2026, sink_).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gdzc_zjjl"), 3);
}

TEST_F(DepreciationRunTest, CreditAccountMustBeADetailAccount) {
    saveNew(card("0001", kMethodStraightLine, "1200", 0, 12));
    run(kJan2026);
    // 1602 split into children: the credit goes to a child, never the parent.
    db().execute(
        "INSERT INTO iteminfo (itembm, itemmc, zl, jhd, kmjc) VALUES "
        "('1602001', '房屋折旧', 1, 0, 2), ('1602002', '设备折旧', 1, 0, 2)");
    // The chart changed after the run, so the credit account is looked up when the voucher is
    // built; with two children the test expects 1602002.
    EntryContext ctx = entry();
    EXPECT_EQ(buildDepreciationVoucher(ctx).draft->lines[0].code, "1602002");

    // With 1602 and its children gone there is no credit account, and no draft is made.
    db().execute("DELETE FROM iteminfo WHERE itembm LIKE '1602%'");
    const DepreciationVoucherResult none = buildDepreciationVoucher(ctx);
    EXPECT_EQ(none.outcome.message, kMsgVoucherNoCreditAccount);
    EXPECT_FALSE(none.draft);
}

// A month whose records are all 0, here from a card booked in the month itself, is an ok outcome
// without a draft.
TEST_F(DepreciationRunTest, AMonthOfZerosMakesNoVoucher) {
    AssetCard booked = card("0001", kMethodStraightLine, "100", 0, 10);
    booked.date = "2026-01-05";
    saveNew(booked);
    run(kJan2026);
    EntryContext ctx = entry();
    const DepreciationVoucherResult r = buildDepreciationVoucher(ctx);
    EXPECT_TRUE(r.outcome.ok);
    EXPECT_FALSE(r.draft);
}

}  // namespace
}  // namespace chenglan::testing
