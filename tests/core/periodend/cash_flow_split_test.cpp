/*
 * Checks the cash-flow split of vouchers. closeCashFlowSplit refuses rows that aren't leaf codes
 * or repeat, compares the sheet's net with the voucher's net on cash-flow accounts and asks when
 * they differ. It then writes the rows to xjll_gzdg and marks the voucher's lines in xjllcf, and
 * openCashFlowSplit reads them back against every leaf. Also covered are openings (voucher number
 * 0), a write that fails midway, splits following voucher deletion and renumbering, and
 * checkSplitOpening's gate. The file ends with typed amounts, the pending list and its month
 * conditions.
 */
#include "core/periodend/cash_flow_split.h"

#include "core/periodend/cash_flow_fixture.h"
#include "core/periodend/cash_flow_pending.h"
#include "core/shell/account_set_info.h"
#include "core/vouchers/renumber.h"

namespace chenglan::testing {
namespace {

class CashFlowSplit : public CashFlowTest {
  protected:
    // Cash 500 received against revenue.
    VoucherKey cashSale(const char* amount = "500") {
        // Debits cash 1001, a cash-flow account in the fixture, against revenue 5001, so the
        // voucher's cash difference equals amount.
        return save(ymd(2026, 3, 5), {line("1001", amount, "0"), line("5001", "0", amount)});
    }
    // Counts the stored split rows under one voucher key.
    std::int64_t rowsOf(const VoucherKey& k) {
        return count("SELECT count(*) FROM xjll_gzdg WHERE kjnf = " + std::to_string(k.year) +
                     " AND kjyf = " + std::to_string(k.month) +
                     " AND pzbh = " + std::to_string(k.number));
    }
};

// 300 + 200 + 0 equals the voucher's 500, so no question is asked. The zero row for 0201 isn't
// stored (two rows), and both voucher lines get mark 1.
TEST_F(CashFlowSplit, ABalancedSplitStoresItsRowsAndMarksTheVoucher) {
    const VoucherKey k = cashSale();
    questions_.clear();
    const SplitClosed r = closeCashFlowSplit(
        db(), k, {row("0101", "300"), row("0102", "200"), row("0201", "0")}, yes_);
    EXPECT_TRUE(r.written) << r.outcome.message;
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(r.mark, 1);
    EXPECT_EQ(rowsOf(k), 2);
    EXPECT_EQ(marks(k), (std::vector<int>{1, 1}));

    // Reopening shows the stored amounts against their items, every leaf listed.
    const auto sheet = openCashFlowSplit(db(), k);
    // Reopening lists every leaf in code order, not only the stored rows, so 0201 shows zero.
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_EQ(sheet[0].code, "0101");
    EXPECT_EQ(sheet[0].name, "销售收到");
    EXPECT_EQ(sheet[0].inflow, Money::fromCents(30000));
    EXPECT_EQ(sheet[1].inflow, Money::fromCents(20000));
    EXPECT_EQ(sheet[2].code, "0201");
    EXPECT_TRUE(sheet[2].inflow.isZero());
}

// The sheet's 300 against the voucher's 500 brings the question. No keeps the sheet open and
// writes nothing, not even marks. The question prints cents without trailing zeros, so -50001
// becomes -500.01 and 1250 becomes 12.5.
TEST_F(CashFlowSplit, ASplitShortOfTheVoucherAsksAndNoKeepsTheSheetOpen) {
    const VoucherKey k = cashSale();
    questions_.clear();
    SplitClosed r = closeCashFlowSplit(db(), k, {row("0101", "300")}, no_);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0],
              "凭证的借方、贷方差值为(500),与\r工作底稿的流入、流出差值(300)不等,是否继续?");
    EXPECT_FALSE(r.closes);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(rowsOf(k), 0);
    EXPECT_EQ(marks(k), (std::vector<int>{0, 0}));

    // Yes accepts the short sheet, storing its one row and marking the voucher split.
    r = closeCashFlowSplit(db(), k, {row("0101", "300")}, yes_);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(rowsOf(k), 1);
    EXPECT_EQ(marks(k), (std::vector<int>{1, 1}));

    // Outflows count against inflows, cents exactly.
    EXPECT_EQ(splitDifferenceQuestion(Money::fromCents(-50001), Money::fromCents(1250)),
              "凭证的借方、贷方差值为(-500.01),与\r工作底稿的流入、流出差值(12.5)不等,是否继续?");
}

// The transfer debits 1001 and credits 1002001, both cash-flow accounts, so the voucher nets to 0.
// A sheet of zeros matches it without a question and counts as split.
TEST_F(CashFlowSplit, TheMarkFollowsTheRowsOrTheBalance) {
    // A transfer between two cash accounts nets to 0: nothing entered, no
    // question, no row, and the voucher counts as split.
    const VoucherKey transfer =
        save(ymd(2026, 3, 6), {line("1001", "100", "0"), line("1002001", "0", "100")});
    questions_.clear();
    SplitClosed r = closeCashFlowSplit(db(), transfer, {row("0101", "0")}, yes_);
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(rowsOf(transfer), 0);
    EXPECT_EQ(marks(transfer), (std::vector<int>{1, 1}));

    // Nothing entered against a real movement, answered Yes: stored unsplit,
    // and the earlier rows are gone.
    const VoucherKey sale = cashSale();
    // First stores 500 on 0101, so the next close must replace rather than add.
    closeCashFlowSplit(db(), sale, {row("0101", "500")}, yes_);
    // A zero sheet against 500 asks, and Yes writes an empty split: the old row goes and the mark
    // falls to 0.
    r = closeCashFlowSplit(db(), sale, {row("0101", "0")}, yes_);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.mark, 0);
    EXPECT_EQ(rowsOf(sale), 0);
    EXPECT_EQ(marks(sale), (std::vector<int>{0, 0}));
}

// Number 0 makes the key an opening, so no voucher is looked up and no difference is compared. No
// question is asked even with a No answerer, the account table stays empty, and amounts are stored
// in cents (1234.56 as 123456).
TEST_F(CashFlowSplit, OpeningsAreStoredWithoutAVoucher) {
    const VoucherKey opening{2026, 1, 0};
    questions_.clear();
    const SplitClosed r =
        closeCashFlowSplit(db(), opening, {row("0101", "1234.56"), row("0201", "0", "7")}, no_);
    EXPECT_TRUE(r.written) << r.outcome.message;
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(rowsOf(opening), 2);
    EXPECT_EQ(count("SELECT count(*) FROM account"), 0);
    EXPECT_EQ(count("SELECT lrje FROM xjll_gzdg WHERE bm = '0101'"), 123456);
}

TEST_F(CashFlowSplit, RowsOutsideTheSheetOrOfAMissingVoucherAreRefused) {
    const VoucherKey k = cashSale();
    // A voucher without a cash-flow account has nothing to split, whoever asks.
    const VoucherKey noCash =
        save(ymd(2026, 3, 7), {line("5001", "30", "0"), line("2202", "0", "30")});
    // Each case is refused before anything is written. 01 is a summary code, 09 doesn't exist,
    // 0101 is repeated, voucher 9 doesn't exist, and a voucher with no cash-flow line is refused
    // whether rows are given or not.
    struct Case {
        VoucherKey key;
        std::vector<CashFlowSplitRow> rows;
        std::string message;
    } cases[] = {
        {k, {row("01", "500")}, "现金流量代码\"01\"不存在或不是明细代码。"},
        {k, {row("09", "500")}, "现金流量代码\"09\"不存在或不是明细代码。"},
        {k, {row("0101", "300"), row("0101", "200")}, "现金流量代码\"0101\"重复。"},
        {{2026, 3, 9}, {row("0101", "500")}, kMsgSplitVoucherGone},
        {noCash, {row("0101", "30")}, "该凭证没有要拆分的科目"},
        {noCash, {}, "该凭证没有要拆分的科目"},
    };
    for (const Case& c : cases) {
        const SplitClosed r = closeCashFlowSplit(db(), c.key, c.rows, yes_);
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.outcome.message, c.message);
    }
    // No refused case stored a row or marked the voucher without cash lines.
    EXPECT_EQ(count("SELECT count(*) FROM xjll_gzdg"), 0);
    EXPECT_EQ(marks(noCash), (std::vector<int>{0, 0}));
}

// The trigger lets the new 0101 row in but aborts the 0102 row. The result is not written though
// the sheet still closes, and one logged line carries the window's prefix. The split stored
// before, 500 on 0101, stands rather than the new 300, and so do the marks.
TEST_F(CashFlowSplit, AFailedWriteLeavesTheEarlierSplitAndMarks) {
    const VoucherKey k = cashSale();
    closeCashFlowSplit(db(), k, {row("0101", "500")}, yes_);
    db().exec(
        "CREATE TRIGGER refuse_0102 BEFORE INSERT ON xjll_gzdg WHEN NEW.bm = '0102' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    std::vector<std::string> logged;
    const SplitClosed r =
        closeCashFlowSplit(db(), k, {row("0101", "300"), row("0102", "200")}, yes_,
                           [&](const std::string& t) { logged.push_back(t); });
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.closes);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Txjllcf.FormClose.data:--", 0), 0u) << logged[0];
    EXPECT_EQ(count("SELECT lrje FROM xjll_gzdg WHERE bm = '0101'"), 50000);
    EXPECT_EQ(rowsOf(k), 1);
    EXPECT_EQ(marks(k), (std::vector<int>{1, 1}));
}

// Only the second and third sales are split, so after deleting the first two vouchers one row
// remains, the third's.
TEST_F(CashFlowSplit, SplitRowsFollowTheirVoucher) {
    const VoucherKey first = cashSale("100");
    const VoucherKey second = cashSale("200");
    const VoucherKey third = cashSale("300");
    closeCashFlowSplit(db(), second, {row("0101", "200")}, yes_);
    closeCashFlowSplit(db(), third, {row("0102", "300")}, yes_);

    // Deleting a voucher deletes its split.
    VoucherDraft d = *openVoucher(db(), first).draft;
    ASSERT_TRUE(deleteVoucher(ctx(), d, yes_).deleted);
    d = *openVoucher(db(), second).draft;
    ASSERT_TRUE(deleteVoucher(ctx(), d, yes_).deleted);
    EXPECT_EQ(count("SELECT count(*) FROM xjll_gzdg"), 1);

    // Renumbering moves the split with the voucher: number 3 becomes 1.
    ASSERT_TRUE(renumberVouchers(db(), 2026, 3, "张三", yes_).ok);
    const auto moved = storedCashFlowSplit(db(), {2026, 3, 1});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].code, "0102");
    EXPECT_EQ(moved[0].inflow, Money::fromCents(30000));
    EXPECT_EQ(rowsOf(third), 0);
}

// checkSplitOpening gives Nothing for a draft of blank lines and refuses a voucher that isn't
// saved. It also refuses a saved voucher without a cash-flow line. A saved sale opens under its
// key even with an extra empty line, but any changed amount counts as unsaved.
TEST_F(CashFlowSplit, TheVoucherWindowOpensOnlyASavedVoucherWithCashLines) {
    VoucherDraft empty = draft(ymd(2026, 3, 5), {VoucherLine{}, VoucherLine{}});
    EXPECT_EQ(checkSplitOpening(db(), empty).start, SplitStart::Nothing);

    VoucherDraft typed = draft(ymd(2026, 3, 5), {line("1001", "5", "0"), line("5001", "0", "5")});
    SplitOpening o = checkSplitOpening(db(), typed);
    EXPECT_EQ(o.start, SplitStart::Refused);
    EXPECT_EQ(o.message, "修改保存后再拆分");

    const VoucherKey noCash =
        save(ymd(2026, 3, 5), {line("5001", "5", "0"), line("2202", "0", "5")});
    VoucherDraft stored = *openVoucher(db(), noCash).draft;
    o = checkSplitOpening(db(), stored);
    EXPECT_EQ(o.start, SplitStart::Refused);
    EXPECT_EQ(o.message, "该凭证没有要拆分的科目");

    const VoucherKey sale = cashSale();
    stored = *openVoucher(db(), sale).draft;
    stored.lines.push_back(VoucherLine{});  // an empty line is no change
    o = checkSplitOpening(db(), stored);
    EXPECT_EQ(o.start, SplitStart::Open);
    EXPECT_EQ(o.key, sale);
    stored.lines[0].debit = Money::fromCents(1);
    EXPECT_EQ(checkSplitOpening(db(), stored).message, "修改保存后再拆分");
}

// A blank entry is zero with no refusal, thousands separators are accepted and the sign is kept.
// Any third decimal is refused, even a trailing zero as in 1.000, and text that isn't a number is
// quoted back.
TEST(CashFlowAmount, TypedAmountsAreExactCents) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> cents;
        const char* refusal;
    } cases[] = {{"", 0, ""},
                 {"  ", 0, ""},
                 {"1,234.56", 123456, ""},
                 {"-7.5", -750, ""},
                 {"1.005", std::nullopt, "金额最多两位小数。"},
                 {"1.000", std::nullopt, "金额最多两位小数。"},
                 {"abc", std::nullopt, "金额不是有效的数字：\"abc\""}};
    for (const Case& c : cases) {
        const AmountInput a = parseCashAmount(c.text);
        EXPECT_EQ(a.amount ? std::optional(a.amount->cents()) : std::nullopt, c.cents) << c.text;
        EXPECT_EQ(a.refusal, c.refusal) << c.text;
    }
}

// Only vouchers with a line on a cash-flow account are listed, every line of each, so c brings its
// 5001 line too. The ordinal numbers vouchers rather than lines: a's lines are 1, c's are 2.
// Including split vouchers adds d with ordinal 3, and April to December has none.
TEST_F(CashFlowSplit, PendingListsOnlyVouchersOnCashFlowAccounts) {
    const VoucherKey a = cashSale("100");
    save(ymd(2026, 3, 5), {line("5001", "5", "0"), line("2202", "0", "5")});  // no cash line
    const VoucherKey c = save(ymd(2026, 3, 7), {line("5001", "8", "0"), line("1002001", "0", "8")});
    const VoucherKey d = cashSale("40");
    closeCashFlowSplit(db(), d, {row("0101", "40")}, yes_);

    auto lines = pendingSplits(db(), {2026, 3, 3, false});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].key, a);
    EXPECT_EQ(lines[1].key, a);
    EXPECT_EQ(lines[2].key, c);
    EXPECT_EQ(lines[2].account, "5001");
    EXPECT_EQ(lines[0].ordinal, 1);
    EXPECT_EQ(lines[3].ordinal, 2);
    EXPECT_EQ(lines[0].date, "2026-03-05");

    lines = pendingSplits(db(), {2026, 3, 3, true});
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5].key, d);
    EXPECT_TRUE(lines[5].split);
    EXPECT_EQ(lines[5].ordinal, 3);
    EXPECT_TRUE(pendingSplits(db(), {2026, 4, 12, true}).empty());
}

// With the set started in March 2026, a first month before that is refused, in any earlier year
// too, while later years pass. The third value is refused with kMsgSplitMonths when it is below
// the first month or above 12.
TEST(CashFlowPending, ConditionsStartAtTheAccountSetsStart) {
    AccountSetInfo info;
    info.startYear = 2026;
    info.startMonth = 3;
    struct Case {
        PendingConditions c;
        std::optional<std::string> refusal;
    } cases[] = {{{2026, 3, 5}, std::nullopt},
                 {{2027, 1, 1}, std::nullopt},
                 {{2026, 2, 5}, "起始月份不能小于开帐日期"},
                 {{2025, 11, 12}, "起始月份不能小于开帐日期"},
                 {{2026, 5, 4}, kMsgSplitMonths},
                 {{2026, 3, 13}, kMsgSplitMonths}};
    for (const Case& c : cases)
        EXPECT_EQ(pendingRefusal(info, c.c), c.refusal) << c.c.year << "-" << c.c.firstMonth;
}

}  // namespace
}  // namespace chenglan::testing
