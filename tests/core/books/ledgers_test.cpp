// The books built on the engine: the conditions every book checks, the
// account ranges, the general ledger, the balance table, the detail ledger
// and the journal, checked against sums the test keeps itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

#include "book_fixture.h"
#include "core/books/balance_table.h"
#include "core/books/detail_ledger.h"
#include "core/books/general_ledger.h"
#include "core/books/quantity_tools.h"
#include "core/books/summary_reports.h"
#include "core/shell/account_set_info.h"

namespace chenglan::testing {
namespace {

Money cents(std::int64_t c) {
    return Money::fromCents(c);
}

AccountSetInfo setStartedIn(int year, int month, int currentYear, int currentMonth) {
    AccountSetInfo info;
    info.startYear = year;
    info.startMonth = month;
    info.currentYear = currentYear;
    info.currentMonth = currentMonth;
    return info;
}

TEST(BookConditions, PeriodsAreCheckedAgainstTheSetsStartAndCurrentMonth) {
    const AccountSetInfo info = setStartedIn(2025, 3, 2026, 5);
    struct Case {
        int year, first, last;
        bool compareLast;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {2025, 2, 4, false, kMsgBeforeStart},
        {2024, 6, 6, false, kMsgBeforeStart},
        {2025, 3, 12, false, nullptr},
        {2026, 5, 12, false, nullptr},  // only the first month is compared
        {2026, 6, 6, false, kMsgFirstAfterCurrent},
        {2027, 1, 1, false, kMsgFirstAfterCurrent},
        {2026, 5, 6, true, kMsgLastAfterCurrent},
        {2026, 1, 5, true, nullptr},
        {2026, 0, 5, false, "月份应在1到12之间"},
        {2026, 4, 3, false, "起始月份不能大于终止月份"},
    };
    for (const Case& c : cases) {
        const auto r = periodRefusal(info, {c.year, c.first, c.last}, c.compareLast);
        EXPECT_EQ(r.value_or(""), c.refusal ? c.refusal : "") << c.year << "-" << c.first;
    }
    EXPECT_EQ(rangeRefusal("", "").value_or(""), kMsgChooseRange);
    EXPECT_EQ(rangeRefusal("1002", "1001").value_or(""), kMsgRangeOrder);
    EXPECT_FALSE(rangeRefusal("", "1001"));
}

class LedgersTest : public BookTest {
  protected:
    const AccountSetInfo info_ = setStartedIn(2026, 1, 2026, 12);
};

TEST_F(LedgersTest, RangesIncludeTheSubAccountsOfTheToAccountUnlessWholeCodesAreCompared) {
    const auto codes = [&](bool whole) {
        std::vector<std::string> out;
        for (const auto& a : accountsInRange(db(), "1001", "1002", whole)) out.push_back(a.code);
        return out;
    };
    EXPECT_EQ(codes(false), (std::vector<std::string>{"1001", "1002", "1002001"}));
    EXPECT_EQ(codes(true), (std::vector<std::string>{"1001", "1002"}));
}

TEST_F(LedgersTest, TheGeneralLedgerShowsEveryMonthOfThePostedFigures) {
    setOpening("1002", 100000);
    setOpening("1002001", 100000);
    add({3, 2, 1, "1002001", 5000, 0});
    add({3, 2, 1, "5001", 0, 5000});
    add({4, 2, 1, "1002001", 0, 1000, false});  // unposted: never shown
    add({4, 2, 1, "5001", 1000, 0, false});
    GeneralLedgerRequest r{{2026, 3, 5}, "1002", "1002"};
    const GeneralLedger gl = buildGeneralLedger(db(), info_, r);
    ASSERT_FALSE(gl.refusal) << *gl.refusal;
    ASSERT_EQ(gl.rows.size(), 14u);  // 1002 and 1002001: an opening and six rows each
    EXPECT_EQ(gl.rows[0].code, "1002");
    EXPECT_EQ(gl.rows[0].balance, cents(100000));
    EXPECT_EQ(gl.rows[1].debit, cents(5000));
    EXPECT_EQ(gl.rows[1].balance, cents(105000));
    EXPECT_EQ(gl.rows[3].debit, Money{});  // April: no posted movement
    EXPECT_EQ(gl.rows[6].summary, kRowYearToDate);
    EXPECT_EQ(gl.rows[6].monthText, "05");
    EXPECT_EQ(gl.rows[6].debit, cents(5000));
    EXPECT_EQ(gl.rows[7].code, "1002001");
    EXPECT_EQ(gl.rows[7].sequence, 1);
    EXPECT_EQ(gl.rows[8].account, "1002001");

    // An opening balance alone does not keep an idle account.
    r.skipIdle = true;
    r.period = {2026, 4, 5};
    EXPECT_EQ(buildGeneralLedger(db(), info_, r).rows.size(), 0u);
    r.maxLevel = 1;
    r.skipIdle = false;
    EXPECT_EQ(buildGeneralLedger(db(), info_, r).rows.size(), 5u);
    // The last month is compared with the current month here.
    EXPECT_EQ(buildGeneralLedger(db(), setStartedIn(2026, 1, 2026, 4), {{2026, 3, 5}, "1002", ""})
                  .refusal.value_or(""),
              kMsgLastAfterCurrent);
    EXPECT_EQ(buildGeneralLedger(db(), info_, {{2026, 3, 5}, "9", "9"}).refusal.value_or(""),
              kMsgNoAccountFigures);
    // The range rule of every book: an empty range is refused, not read as all.
    EXPECT_EQ(buildGeneralLedger(db(), info_, {{2026, 3, 5}, "", ""}).refusal.value_or(""),
              kMsgChooseRange);
}

TEST_F(LedgersTest, TheBalanceTableShowsBalancesOnTheSideWhereTheyLie) {
    // 1002001 owes 100 on the debit side; a second bank account is 30 over
    // drawn; the parent shows both, not 70 net.
    db().execute(
        "INSERT INTO iteminfo (itembm, itemmc, jhd, kmjc, id, parent) "
        "SELECT '1002002', '一般存款账户', 1, 2, 99002, id FROM iteminfo "
        "WHERE itembm = '1002'");
    add({3, 1, 1, "1002001", 10000, 0});
    add({3, 1, 1, "5001", 0, 10000});
    add({3, 2, 2, "1002002", 0, 3000});
    add({3, 2, 2, "5001", 3000, 0});
    BalanceTableRequest r{{2026, 3, 3}, "1002", "1002"};
    const BalanceTable t = buildBalanceTable(db(), info_, r);
    ASSERT_FALSE(t.refusal) << *t.refusal;
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].code, "1002");
    EXPECT_TRUE(t.rows[0].hasChildren);
    EXPECT_EQ(t.rows[0].closingDebit, cents(10000));
    EXPECT_EQ(t.rows[0].closingCredit, cents(3000));
    EXPECT_EQ(t.rows[2].closingCredit, cents(3000));  // a debit account turned negative
    EXPECT_EQ(t.rows[2].closingDebit, Money{});
    EXPECT_EQ(t.rows[2].parent, 0);
    EXPECT_EQ(t.rows[2].depth, 1);
    EXPECT_EQ(t.total.name, kBalanceTotalLabel);
    EXPECT_EQ(t.total.periodDebit, cents(10000));
    EXPECT_EQ(t.total.periodCredit, cents(3000));

    // Idle accounts go, unless something below them moved.
    r.skipIdle = true;
    r.from = "1001";
    const BalanceTable idle = buildBalanceTable(db(), info_, r);
    ASSERT_EQ(idle.rows.size(), 3u);
    EXPECT_EQ(idle.rows[0].code, "1002");
}

TEST_F(LedgersTest, TheBalanceTableAgreesWithTheTestsOwnSums) {
    setOpening("1001", 20000);
    setOpening("5001", 7000);  // credit direction
    const struct {
        int month;
        const char* debitCode;
        const char* creditCode;
        std::int64_t amount;
        bool posted;
    } moves[] = {{1, "1001", "5001", 1500, true},
                 {2, "5001", "1001", 9000, true},
                 {3, "1001", "5001", 400, true},
                 {3, "5001", "1001", 250, false},
                 {4, "1001", "5001", 99, true}};
    int number = 0;
    for (const auto& m : moves) {
        add({m.month, 1, ++number, m.debitCode, m.amount, 0, m.posted});
        add({m.month, 1, number, m.creditCode, 0, m.amount, m.posted});
    }
    for (bool postedOnly : {true, false}) {
        BalanceTableRequest r{{2026, 3, 3}, "1001", "1001", postedOnly};
        const BalanceRecord cash = buildBalanceTable(db(), info_, r).rows.at(0);
        // Opening: 200.00 + 15.00 - 90.00 (posted before March).
        EXPECT_EQ(cash.openingDebit, cents(20000 + 1500 - 9000));
        const std::int64_t period = 400 - (postedOnly ? 0 : 250);
        EXPECT_EQ(cash.periodDebit, cents(400));
        EXPECT_EQ(cash.periodCredit, cents(postedOnly ? 0 : 250));
        EXPECT_EQ(cash.yearDebit, cents(1500 + 400));
        EXPECT_EQ(cash.closingDebit, cents(20000 + 1500 - 9000 + period));
        r.from = r.to = "5001";
        const BalanceRecord sales = buildBalanceTable(db(), info_, r).rows.at(0);
        // 70.00 + 15.00 - 90.00 = -5.00 on a credit account: 5.00 on the debit side.
        EXPECT_EQ(sales.openingDebit, cents(-(7000 + 1500 - 9000)));
        EXPECT_EQ(sales.openingCredit, Money{});
    }
}

TEST_F(LedgersTest, DetailLedgerAndJournal) {
    add({3, 1, 1, "1002001", 10000, 0});
    add({3, 1, 1, "1001", 0, 10000});
    const DetailLedger dl = buildDetailLedger(db(), info_, {{2026, 3, 3}, "1001", "1002"});
    ASSERT_FALSE(dl.refusal);
    ASSERT_EQ(dl.accounts.size(), 3u);
    // Three books of four rows: 1001, the parent 1002 from its children, 1002001.
    ASSERT_EQ(dl.rows.size(), 12u);
    EXPECT_EQ(dl.rows[5].code, "1002");
    EXPECT_EQ(dl.rows[5].debit, cents(10000));
    EXPECT_EQ(buildDetailLedger(db(), info_, {{2026, 3, 3}, "1001", "1002", true, true, true})
                  .rows.size(),
              8u);  // the idle parent of 1002001 has its own lines via its children
    // A journal of a bank account with sub-accounts shows its subtree, so
    // its closing balance moves with the period.
    const Journal j = buildJournal(db(), info_, {{2026, 3, 3}, "1002"});
    ASSERT_EQ(j.rows.size(), 4u);
    EXPECT_EQ(j.rows[1].debit, cents(10000));
    EXPECT_EQ(j.rows[3].balance, cents(10000));
    EXPECT_EQ(buildJournal(db(), info_, {{2026, 3, 3}, ""}).refusal.value_or(""),
              kMsgChooseAccount);
    const auto cashAndBank = journalAccounts(db());
    ASSERT_GE(cashAndBank.size(), 2u);
    EXPECT_EQ(cashAndBank[0].code, "1001");
}

TEST_F(LedgersTest, TheAccountSummaryAddsUpLinesByLevelOneAccount) {
    add({3, 5, 4, "1002001", 10000, 0});
    add({3, 5, 4, "1001", 0, 10000});
    add({3, 20, 5, "1002001", 0, 2500, false});
    add({3, 20, 5, "5001", 2500, 0, false});
    add({4, 1, 6, "1001", 700, 0});  // outside the dates
    add({4, 1, 6, "5001", 0, 700});
    AccountSummaryRequest r{BookTest::date(3, 1), BookTest::date(3, 31)};
    auto rows = accountSummary(db(), r);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].code, "1002");
    EXPECT_EQ(rows[1].name, "银行存款");
    EXPECT_EQ(rows[1].debit, cents(10000));
    EXPECT_EQ(rows[1].credit, cents(2500));
    r.fromNumber = 5;  // voucher 5 and above
    EXPECT_EQ(accountSummary(db(), r).size(), 2u);
    r.fromNumber = 0;
    r.posted = MarkFilter::Yes;
    EXPECT_EQ(accountSummary(db(), r)[1].credit, Money{});
    r.fromDate = r.toDate = BookTest::date(2, 1);
    EXPECT_TRUE(accountSummary(db(), r).empty());
}

TEST_F(LedgersTest, TheTrialBalanceKeepsTheAccountsSignAndTotalsLevelOne) {
    setOpening("1001", 50000);
    setOpening("5001", 1000);  // credit direction
    add({3, 1, 1, "5001", 3000, 0});
    add({3, 1, 1, "1002001", 0, 3000});
    const TrialBalance level1 = trialBalance(db(), info_, 2026, 3, 1);
    ASSERT_FALSE(level1.refusal);
    const auto find = [](const TrialBalance& t, const std::string& code) {
        for (const auto& r : t.rows)
            if (r.code == code) return r;
        return TrialBalanceRow{};
    };
    EXPECT_EQ(find(level1, "1001").openingDebit, cents(50000));
    EXPECT_EQ(find(level1, "1001").closingDebit, cents(50000));
    // 10.00 credit less 30.00 debit: -20.00 in the credit column.
    EXPECT_EQ(find(level1, "5001").closingCredit, cents(-2000));
    EXPECT_EQ(find(level1, "1002").closingDebit, cents(-3000));
    EXPECT_EQ(find(level1, "1002001").code, "");  // level 2 is not listed
    const TrialBalanceRow total = level1.rows.back();
    EXPECT_EQ(total.code, kTrialBalanceTotal);
    EXPECT_EQ(total.monthDebit, cents(3000));
    EXPECT_EQ(total.monthCredit, cents(3000));
    EXPECT_EQ(total.closingDebit, cents(50000 - 3000));
    // Running numbers count every account within the level, listed or not.
    EXPECT_GT(total.sequence, static_cast<int>(level1.rows.size()));

    const TrialBalance level2 = trialBalance(db(), info_, 2026, 3, 2);
    EXPECT_EQ(find(level2, "1002001").monthCredit, cents(3000));
    EXPECT_EQ(level2.rows.back().monthCredit, cents(3000));  // still level 1 only

    EXPECT_EQ(trialBalance(db(), setStartedIn(2026, 1, 2026, 2), 2026, 3, 1).refusal.value_or(""),
              kMsgMonthAfterCurrent);
    EXPECT_EQ(trialBalance(db(), setStartedIn(2026, 4, 2026, 5), 2026, 3, 1).refusal.value_or(""),
              kMsgMonthBeforeStart);
}

// Balances keep their own sign in their account's column, so the columns of
// the level-1 total agree whenever the books do, crossed balances included.
TEST_F(LedgersTest, TheTrialBalanceTotalsBalanceWhenTheBooksDo) {
    const std::vector<std::string> leaves{"1001", "1002001", "1403", "5001", "5401", "222100101"};
    std::mt19937 random(11);
    Transaction tx(db());
    for (int n = 1; n <= 40; ++n) {
        const int month = 1 + static_cast<int>(random() % 3);
        const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % 500000);
        add({month, 1, n, leaves[random() % leaves.size()], amount, 0});
        add({month, 1, n, leaves[random() % leaves.size()], 0, amount});
    }
    tx.commit();
    for (int month = 1; month <= 3; ++month) {
        const TrialBalanceRow total = trialBalance(db(), info_, 2026, month, 1).rows.back();
        EXPECT_EQ(total.openingDebit, total.openingCredit) << month;
        EXPECT_EQ(total.monthDebit, total.monthCredit) << month;
        EXPECT_EQ(total.closingDebit, total.closingCredit) << month;
        EXPECT_EQ(total.yearDebit, total.yearCredit) << month;
    }
}

// The trial balance keeps a crossed balance in its account's column with a
// minus sign, the balance table moves it to the side where it lies: their
// totals agree in every movement column and in the net of each balance pair,
// and the total row says which form it sums. Both forms are computed here
// from the vouchers themselves.
TEST_F(LedgersTest, TheTrialBalanceAndTheBalanceTableTotalsAgree) {
    struct Leaf {
        const char* code;
        bool debitDirection;
        std::int64_t opening;  // in the account's direction
    };
    const Leaf leaves[] = {{"1001", true, 800000},  {"1002001", true, 0},
                           {"1122", true, 0},       {"1403", true, 0},
                           {"222100101", false, 0}, {"222100105", false, 0},
                           {"3001", false, 800000}, {"5001", false, 0}};
    const struct {
        int month, number;
        const char* code;
        std::int64_t debit, credit;
    } lines[] = {
        {2, 1, "1403", 1000000, 0},    {2, 1, "222100101", 130000, 0},  // bought on the bank:
        {2, 1, "1002001", 0, 1130000},                                  // overdrawn
        {3, 2, "1002001", 50000, 0},   {3, 2, "1001", 0, 50000},        // cash paid in
        {3, 3, "1122", 226000, 0},     {3, 3, "5001", 0, 200000},       // a sale on credit
        {3, 3, "222100105", 0, 26000}, {3, 4, "1403", 30000, 0},        // input tax exceeds output
        {3, 4, "222100101", 3900, 0},  {3, 4, "1001", 0, 33900},
    };
    for (const Leaf& l : leaves)
        if (l.opening) setOpening(l.code, l.opening);
    for (const auto& l : lines) add({l.month, 1, l.number, l.code, l.debit, l.credit});

    // Net (debit less credit) after March per leaf and per level-1 account.
    std::map<std::string, std::int64_t> leafNet, topNet;
    std::map<std::string, bool> topDebit;
    for (const Leaf& l : leaves) {
        const std::int64_t opening = l.debitDirection ? l.opening : -l.opening;
        leafNet[l.code] += opening;
        topNet[std::string(l.code, 4)] += opening;
        topDebit[std::string(l.code, 4)] = l.debitDirection;
    }
    std::int64_t monthDebit = 0, monthCredit = 0, yearDebit = 0, yearCredit = 0;
    for (const auto& l : lines) {
        leafNet[l.code] += l.debit - l.credit;
        topNet[std::string(l.code, 4)] += l.debit - l.credit;
        yearDebit += l.debit;
        yearCredit += l.credit;
        if (l.month != 3) continue;
        monthDebit += l.debit;
        monthCredit += l.credit;
    }
    std::int64_t signedDebit = 0, signedCredit = 0, splitDebit = 0, splitCredit = 0;
    for (const auto& [code, net] : topNet)
        (topDebit[code] ? signedDebit : signedCredit) += topDebit[code] ? net : -net;
    for (const auto& [code, net] : leafNet) (net > 0 ? splitDebit : splitCredit) += std::abs(net);
    ASSERT_EQ(leafNet["222100101"], 133900);  // the crossed balances the books differ by
    ASSERT_EQ(leafNet["1002001"], -1080000);

    const TrialBalance trial = trialBalance(db(), info_, 2026, 3, 3);
    ASSERT_FALSE(trial.refusal);
    const TrialBalanceRow& t = trial.rows.back();
    EXPECT_EQ(t.code, kTrialBalanceTotal);
    EXPECT_EQ(t.name, kTrialBalanceTotalNote);
    const BalanceTable table = buildBalanceTable(db(), info_, {{2026, 3, 3}, "1001", "5999"});
    ASSERT_FALSE(table.refusal);
    const BalanceRecord& b = table.total;

    EXPECT_EQ(t.monthDebit, cents(monthDebit));
    EXPECT_EQ(t.monthCredit, cents(monthCredit));
    EXPECT_EQ(b.periodDebit, t.monthDebit);
    EXPECT_EQ(b.periodCredit, t.monthCredit);
    EXPECT_EQ(t.yearDebit, cents(yearDebit));
    EXPECT_EQ(b.yearDebit, t.yearDebit);
    EXPECT_EQ(b.yearCredit, t.yearCredit);

    EXPECT_EQ(t.closingDebit, cents(signedDebit));
    EXPECT_EQ(t.closingCredit, cents(signedCredit));
    EXPECT_EQ(b.closingDebit, cents(splitDebit));
    EXPECT_EQ(b.closingCredit, cents(splitCredit));
    EXPECT_EQ(t.closingDebit - t.closingCredit, b.closingDebit - b.closingCredit);
    EXPECT_EQ(t.openingDebit - t.openingCredit, b.openingDebit - b.openingCredit);

    // One account in both: 进项税额 under its credit column with a minus sign
    // here, under the debit column there.
    const auto inTrial = std::find_if(trial.rows.begin(), trial.rows.end(),
                                      [](const auto& r) { return r.code == "222100101"; });
    const auto inTable = std::find_if(table.rows.begin(), table.rows.end(),
                                      [](const auto& r) { return r.code == "222100101"; });
    ASSERT_TRUE(inTrial != trial.rows.end() && inTable != table.rows.end());
    EXPECT_EQ(inTrial->closingCredit, cents(-133900));
    EXPECT_EQ(inTable->closingDebit, cents(133900));
}

TEST_F(LedgersTest, TheTAccountReportListsTheBusiestAccountsFirst) {
    EXPECT_EQ(tAccountReport(db(), "甲", 2026, 3, false).summary,
              "借：0.00 贷：0.00  提示：借贷相等");
    add({3, 1, 7, "1002001", 120000, 0});
    add({3, 1, 7, "5001", 0, 120000});
    add({3, 2, 8, "1001", 0, 500});
    add({3, 2, 8, "1002001", 0, 300, false});  // unposted: only when asked for
    add({3, 2, 8, "5401", 800, 0});
    const TAccountReport posted = tAccountReport(db(), "甲公司", 2026, 3, false);
    EXPECT_EQ(posted.title, "甲公司丁字帐  会计期间:2026-3");
    ASSERT_EQ(posted.accounts.size(), 4u);
    EXPECT_EQ(posted.summary, "借：1,208.00 贷：1,205.00  警告：借贷不等, 差额：3.00");
    const TAccountReport all = tAccountReport(db(), "甲公司", 2026, 3, true);
    EXPECT_EQ(all.accounts[0].code, "1002");  // two lines
    EXPECT_EQ(all.accounts[0].debits.size(), 1u);
    EXPECT_EQ(all.accounts[0].debits[0].number, 7);
    EXPECT_EQ(all.accounts[0].credits[0].amount, cents(300));
    EXPECT_EQ(all.summary, "借：1,208.00 贷：1,208.00  提示：借贷相等");
}

TEST_F(LedgersTest, QuantityAccountsShowTheirOpeningPrice) {
    setOpening("1403", 1000);
    db().execute("UPDATE accountcount SET yl4 = 1, yl3 = '3', yl5 = 5 WHERE itembm = '1403'");
    setOpening("1405", 700);
    db().execute("UPDATE accountcount SET yl4 = 1, yl3 = '' WHERE itembm = '1405'");
    const auto rows = quantityAccounts(db(), 2026);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].directionWord, "借");
    EXPECT_DOUBLE_EQ(rows[0].openingPrice, 3.3333);
    EXPECT_DOUBLE_EQ(rows[0].quantity, 5);
    EXPECT_DOUBLE_EQ(rows[1].openingPrice, 0);
}

}  // namespace
}  // namespace chenglan::testing
