// A small year kept by hand: openings, a sale, an expense, a cash
// withdrawal, one unposted voucher and the December carry-forward. Every
// figure the books show for it is written out below as an accountant would
// work it out on paper.

#include <gtest/gtest.h>

#include "book_fixture.h"
#include "core/books/balance_table.h"
#include "core/books/detail_ledger.h"
#include "core/books/general_ledger.h"
#include "core/books/summary_reports.h"
#include "core/shell/account_set_info.h"

namespace chenglan::testing {
namespace {

// Holds one year of vouchers in the fixture's database; each test reads one book of it and
// compares every shown figure with values worked out by hand.
class HandYearTest : public BookTest {
  protected:
    // BookTest::SetUp runs first so the database exists before openings and lines are written.
    void SetUp() override {
        BookTest::SetUp();
        info_.startYear = info_.currentYear = kYear;
        info_.startMonth = 1;
        info_.currentMonth = 12;
        // Openings lie in each account's own direction: 1002 and its one sub-account 1002001 carry
        // the same 5,000.00, and 3001's credit 6,000.00 balances cash and bank.
        setOpening("1001", 100000);     // 库存现金 1,000.00 借
        setOpening("1002", 500000);     // 银行存款 5,000.00 借
        setOpening("1002001", 500000);  //   基本存款账户
        setOpening("3001", 600000);     // 实收资本 6,000.00 贷
        // Each voucher balances: the January sale of 2,000.00, January office costs of 300.00, the
        // March withdrawal of 500.00, the unposted March voucher of 10.00 and the December
        // carry-forward.
        add({1, 5, 1, "1002001", 200000, 0, true, "销售收款"});
        add({1, 5, 1, "5001", 0, 200000, true, "销售收款"});
        add({1, 20, 2, "5602001", 30000, 0, true, "付办公费"});
        add({1, 20, 2, "1001", 0, 30000, true, "付办公费"});
        add({3, 3, 1, "1001", 50000, 0, true, "提现"});
        add({3, 3, 1, "1002001", 0, 50000, true, "提现"});
        add({3, 9, 2, "1001", 1000, 0, false, "未记帐"});
        add({3, 9, 2, "5001", 0, 1000, false, "未记帐"});
        // The carry-forward empties 5001 and 5602001 and puts the difference, 2,000.00 - 300.00 =
        // 1,700.00, on the credit of 3103.
        add({12, 31, 1, "5001", 200000, 0, true, "结转损益"});
        add({12, 31, 1, "5602001", 0, 30000, true, "结转损益"});
        add({12, 31, 1, "3103", 0, 170000, true, "结转损益"});
    }
    AccountSetInfo info_;
};

// Flattens each row to one string of date, summary, debit, credit, direction word and balance, so
// a whole book is checked at once and a failure shows the row that differs.
std::vector<std::string> bookShape(const std::vector<BookRow>& rows) {
    std::vector<std::string> out;
    for (const BookRow& r : rows)
        out.push_back(r.date + " " + r.summary + " " + r.debit.toString() + " " +
                      r.credit.toString() + " " + r.word + " " + r.balance.toString());
    return out;
}

// 1001 has no lines in February or December, so no rows show for them; the March year-to-date
// debit of 500.00 adds January's 0.00, and the unposted 10.00 is left out.
TEST_F(HandYearTest, TheCashBookOfTheYear) {
    DetailLedgerRequest r{{kYear, 1, 12}, "1001", "1001"};
    EXPECT_EQ(bookShape(buildDetailLedger(db(), info_, r).rows),
              (std::vector<std::string>{
                  "2026-01-01 期初余额 0.00 0.00 借 1000.00",
                  "2026-01-20 付办公费 0.00 300.00 借 700.00",
                  "2026-01-31 本月合计 0.00 300.00 借 700.00",
                  "2026-01-31 本年累计 0.00 300.00 借 700.00",
                  "2026-03-03 提现 500.00 0.00 借 1200.00",
                  "2026-03-31 本月合计 500.00 0.00 借 1200.00",
                  "2026-03-31 本年累计 500.00 300.00 借 1200.00",
              }));
    // With the unposted voucher.
    r.postedOnly = false;
    // With the unposted line, March's debit is 510.00 and the balance 1,200.00 + 10.00 = 1,210.00.
    EXPECT_EQ(bookShape(buildDetailLedger(db(), info_, r).rows),
              (std::vector<std::string>{
                  "2026-01-01 期初余额 0.00 0.00 借 1000.00",
                  "2026-01-20 付办公费 0.00 300.00 借 700.00",
                  "2026-01-31 本月合计 0.00 300.00 借 700.00",
                  "2026-01-31 本年累计 0.00 300.00 借 700.00",
                  "2026-03-03 提现 500.00 0.00 借 1200.00",
                  "2026-03-09 未记帐 10.00 0.00 借 1210.00",
                  "2026-03-31 本月合计 510.00 0.00 借 1210.00",
                  "2026-03-31 本年累计 510.00 300.00 借 1210.00",
              }));
}

TEST_F(HandYearTest, TheSalesBookCrossesToNothingAtTheCarryForward) {
    // 5001 from March on: the opening holds January's sale.
    EXPECT_EQ(bookShape(buildDetailLedger(db(), info_, {{kYear, 3, 12}, "5001", "5001"}).rows),
              (std::vector<std::string>{
                  "2026-03-01 期初余额 0.00 0.00 贷 2000.00",
                  "2026-03-31 本月合计 0.00 0.00 贷 2000.00",
                  "2026-03-31 本年累计 0.00 2000.00 贷 2000.00",
                  "2026-12-31 结转损益 2000.00 0.00 平 0.00",
                  "2026-12-31 本月合计 2000.00 0.00 平 0.00",
                  "2026-12-31 本年累计 2000.00 2000.00 平 0.00",
              }));
}

// Every month of the period shows, February with no movement; 1002's January debit comes from
// 1002001, so 5,000.00 + 2,000.00 = 7,000.00, and March's 500.00 credit leaves 6,500.00.
TEST_F(HandYearTest, TheGeneralLedgerOfTheBank) {
    const GeneralLedger g =
        buildGeneralLedger(db(), info_, {{kYear, 1, 3}, "1002", "1002", 1, false});
    std::vector<std::string> shape;
    for (const auto& r : g.rows)
        shape.push_back(r.monthText + " " + r.summary + " " + r.debit.toString() + " " +
                        r.credit.toString() + " " + r.word + " " + r.balance.toString());
    EXPECT_EQ(shape, (std::vector<std::string>{
                         "01 期初余额 0.00 0.00 借 5000.00",
                         "01 本月合计 2000.00 0.00 借 7000.00",
                         "01 本年累计 2000.00 0.00 借 7000.00",
                         "02 本月合计 0.00 0.00 借 7000.00",
                         "02 本年累计 2000.00 0.00 借 7000.00",
                         "03 本月合计 0.00 500.00 借 6500.00",
                         "03 本年累计 2000.00 500.00 借 6500.00",
                     }));
}

// The period is the whole year from January, so the period and year columns agree; the unposted
// 10.00 is not in 1001's 500.00 debit, and 5602 shows its sub-account's figures.
TEST_F(HandYearTest, TheBalanceTableOfTheYear) {
    const BalanceTable t =
        buildBalanceTable(db(), info_, {{kYear, 1, 12}, "1001", "5602", true, true});
    ASSERT_FALSE(t.refusal);
    std::vector<std::string> shape;
    const auto line = [](const BalanceRecord& r) {
        return r.code + " " + r.openingDebit.toString() + "/" + r.openingCredit.toString() + " " +
               r.periodDebit.toString() + "/" + r.periodCredit.toString() + " " +
               r.yearDebit.toString() + "/" + r.yearCredit.toString() + " " +
               r.closingDebit.toString() + "/" + r.closingCredit.toString();
    };
    for (const auto& r : t.rows) shape.push_back(line(r));
    // Worked for the total: openings 1,000.00 + 5,000.00 against 3001's 6,000.00; period debits
    // 500.00 + 2,000.00 + 2,000.00 + 300.00 = 4,800.00; closings 1,200.00 + 6,500.00 = 7,700.00
    // against 6,000.00 + 1,700.00.
    EXPECT_EQ(shape, (std::vector<std::string>{
                         "1001 1000.00/0.00 500.00/300.00 500.00/300.00 1200.00/0.00",
                         "1002 5000.00/0.00 2000.00/500.00 2000.00/500.00 6500.00/0.00",
                         "1002001 5000.00/0.00 2000.00/500.00 2000.00/500.00 6500.00/0.00",
                         "3001 0.00/6000.00 0.00/0.00 0.00/0.00 0.00/6000.00",
                         "3103 0.00/0.00 0.00/1700.00 0.00/1700.00 0.00/1700.00",
                         "5001 0.00/0.00 2000.00/2000.00 2000.00/2000.00 0.00/0.00",
                         "5602 0.00/0.00 300.00/300.00 300.00/300.00 0.00/0.00",
                         "5602001 0.00/0.00 300.00/300.00 300.00/300.00 0.00/0.00",
                     }));
    // The total adds the top rows: both sides agree at every point.
    EXPECT_EQ(line(t.total), " 6000.00/6000.00 4800.00/4800.00 4800.00/4800.00 7700.00/7700.00");
}

TEST_F(HandYearTest, TheTrialBalanceOfDecember) {
    // December's openings are the balances at the end of November, so 5001's 2,000.00 credit and
    // 5602's 300.00 debit still stand before the carry-forward; at level 1, 1002001 and 5602001
    // are not listed.
    const TrialBalance t = trialBalance(db(), info_, kYear, 12, 1);
    ASSERT_FALSE(t.refusal);
    std::vector<std::string> shape;
    for (const auto& r : t.rows)
        shape.push_back(r.code + " " + r.openingDebit.toString() + "/" +
                        r.openingCredit.toString() + " " + r.monthDebit.toString() + "/" +
                        r.monthCredit.toString() + " " + r.closingDebit.toString() + "/" +
                        r.closingCredit.toString() + " " + r.yearDebit.toString() + "/" +
                        r.yearCredit.toString());
    // Total worked: opening debits 1,200.00 + 6,500.00 + 300.00 = 8,000.00 against 6,000.00 +
    // 2,000.00; the month columns hold only the carry-forward, 2,000.00 each side; the year
    // columns match the balance table's 4,800.00.
    EXPECT_EQ(shape, (std::vector<std::string>{
                         "1001 1200.00/0.00 0.00/0.00 1200.00/0.00 500.00/300.00",
                         "1002 6500.00/0.00 0.00/0.00 6500.00/0.00 2000.00/500.00",
                         "3001 0.00/6000.00 0.00/0.00 0.00/6000.00 0.00/0.00",
                         "3103 0.00/0.00 0.00/1700.00 0.00/1700.00 0.00/1700.00",
                         "5001 0.00/2000.00 2000.00/0.00 0.00/0.00 2000.00/2000.00",
                         "5602 300.00/0.00 0.00/300.00 0.00/0.00 300.00/300.00",
                         "合计 8000.00/8000.00 2000.00/2000.00 7700.00/7700.00 4800.00/4800.00",
                     }));
}

}  // namespace
}  // namespace chenglan::testing
