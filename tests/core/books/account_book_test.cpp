// The running book of an account: rows, the first-month rule, openings from
// posted figures only, directions, summary accounts, expansion by
// counterpart account and quantities, checked against figures the test
// works out from its own lines.

#include <gtest/gtest.h>

#include <random>

#include "book_fixture.h"
#include "core/books/account_book.h"

namespace chenglan::testing {
namespace {

// Test amounts are written in cents, so cents(57500) is the 575.00 that the row text shows.
Money cents(std::int64_t c) {
    return Money::fromCents(c);
}

// The rows as "kind summary debit credit word balance" for compact checks.
std::vector<std::string> shape(const std::vector<BookRow>& rows) {
    // Each row becomes its date, summary, debit, credit, direction word and balance joined by
    // single spaces, so a whole book compares as one vector of strings.
    std::vector<std::string> out;
    for (const BookRow& r : rows)
        out.push_back(r.date + " " + r.summary + " " + r.debit.toString() + " " +
                      r.credit.toString() + " " + r.word + " " + r.balance.toString());
    return out;
}

// Runs one book request against the fixture's database for kYear and keeps whether the writer
// reported a book, for the check that follows.
class AccountBookTest : public BookTest {
  protected:
    // A fresh writer and an empty vector on every call, so rows from an earlier request never
    // carry over and written_ always reflects the latest call.
    std::vector<BookRow> book(BookRequest r) {
        BookWriter writer(db(), kYear);
        std::vector<BookRow> rows;
        written_ = writer.write(rows, r);
        return rows;
    }
    bool written_ = false;
};

// With no lines and no opening, the default request gives no rows and write returns false; setting
// the request's sixth member still yields an opening, a month total and a year total, all zero
// with the word 平.
TEST_F(AccountBookTest, AnEmptyAccountHasABookOnlyWhenAskedFor) {
    EXPECT_TRUE(book({"1001", 3, 12}).empty());
    EXPECT_FALSE(written_);
    EXPECT_EQ(shape(book({"1001", 3, 12, true, false, true})),
              (std::vector<std::string>{"2026-03-01 期初余额 0.00 0.00 平 0.00",
                                        "2026-03-31 本月合计 0.00 0.00 平 0.00",
                                        "2026-03-31 本年累计 0.00 0.00 平 0.00"}));
    EXPECT_TRUE(written_);
}

TEST_F(AccountBookTest, MonthsWithoutLinesHaveNoRowsButTheFirstMonthAlwaysHas) {
    setOpening("1001", 50000);
    add({1, 10, 1, "1001", 10000, 0});  // January and February: before the book
    add({1, 10, 1, "5001", 0, 10000});
    add({2, 3, 1, "1001", 0, 2500});
    add({2, 3, 1, "5401", 2500, 0});
    add({5, 8, 1, "1001", 700, 0, true, "收到货款"});
    add({5, 8, 1, "5001", 0, 700});
    add({5, 9, 2, "1001", 0, 300, true, "付费用"});
    add({5, 9, 2, "5401", 300, 0});
    // An opening of 500.00 plus January's 100.00 debit less February's 25.00 credit gives March's
    // opening of 575.00. March has no lines but still gets its rows, May gets its two lines and
    // totals, and the other months get no rows.
    const auto rows = book({"1001", 3, 12});
    EXPECT_EQ(shape(rows), (std::vector<std::string>{
                               "2026-03-01 期初余额 0.00 0.00 借 575.00",
                               "2026-03-31 本月合计 0.00 0.00 借 575.00",
                               // The year to date includes January and February.
                               "2026-03-31 本年累计 100.00 25.00 借 575.00",
                               "2026-05-08 收到货款 7.00 0.00 借 582.00",
                               "2026-05-09 付费用 0.00 3.00 借 579.00",
                               "2026-05-31 本月合计 7.00 3.00 借 579.00",
                               "2026-05-31 本年累计 107.00 28.00 借 579.00",
                           }));
    // rows[3] is the first May line, so its day, month and number come from voucher 1 of May 8.
    EXPECT_EQ(rows[3].dayText, "08");
    EXPECT_EQ(rows[3].monthText, "05");
    EXPECT_EQ(rows[3].number, 1);
    EXPECT_EQ(rows[0].longName, "1001  库存现金");
    // A month total row carries no voucher number.
    EXPECT_FALSE(rows[1].number);
}

TEST_F(AccountBookTest, OpeningsRestOnPostedVouchersOnly) {
    add({2, 5, 1, "1001", 9900, 0, false});  // unposted February
    add({2, 5, 1, "5001", 0, 9900, false});
    add({3, 5, 1, "1001", 100, 0, false});  // unposted March
    add({3, 5, 1, "5001", 0, 100, false});
    add({3, 6, 2, "1001", 200, 0});
    add({3, 6, 2, "5001", 0, 200});
    // Unposted lines included: opening, two March lines, month total and year total make five
    // rows. The opening still leaves out February's unposted 99.00, and the month debit is 1.00 +
    // 2.00 = 3.00.
    const auto all = book({"1001", 3, 3, false});
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].balance, Money{});
    EXPECT_EQ(all[3].debit, cents(300));
    // Posted only drops the unposted March line, leaving four rows.
    EXPECT_EQ(book({"1001", 3, 3, true}).size(), 4u);
}

TEST_F(AccountBookTest, ACreditAccountCrossingOverShowsANegativeBalanceWithItsOwnWord) {
    add({3, 1, 1, "5001", 0, 1000});
    add({3, 1, 1, "1001", 1000, 0});
    add({3, 2, 2, "5001", 2500, 0});
    add({3, 2, 2, "1001", 0, 2500});
    add({3, 3, 3, "5001", 0, 0});  // both zero: a credit line of 0
    // Rows are opening, three lines, month total and year total. On the credit side 10.00 credited
    // less 25.00 debited gives −15.00, and the word stays 贷 rather than flipping to 借.
    const auto rows = book({"5001", 3, 3});
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].balance, cents(-1500));
    EXPECT_EQ(rows[2].word, "贷");
    EXPECT_EQ(rows[3].credit, Money{});
    EXPECT_EQ(rows[3].debit, Money{});
}

TEST_F(AccountBookTest, ASummaryAccountsBookHoldsItsDetailAccountsLines) {
    add({3, 1, 1, "1002001", 40000, 0, true, "存入", 6000});
    add({3, 1, 1, "1001", 0, 40000});
    add({3, 2, 2, "1002001", 0, 1000, true, "取出", 150});
    add({3, 2, 2, "1001", 1000, 0});
    // The detail account's lines appear in the 1002 book: the foreign balance runs 60.00 − 1.50 =
    // 58.50, and the month total's balance is 400.00 − 10.00 = 390.00.
    const auto rows = book({"1002", 3, 3});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].code, "1002");
    EXPECT_EQ(rows[1].name, "银行存款");
    // The fixture stores 结算 followed by the line's position in its voucher, so the first line of
    // voucher 1 gives 结算1.
    EXPECT_EQ(rows[1].settlement, "结算1");
    EXPECT_EQ(rows[1].foreignDebit, cents(6000));
    // A credit line's foreign amount comes from its wbjf.
    EXPECT_EQ(rows[2].foreignCredit, cents(150));
    EXPECT_EQ(rows[2].foreignBalance, cents(5850));
    EXPECT_EQ(rows[3].balance, cents(39000));
    // The detail account's own book leaves the settlement text empty.
    EXPECT_EQ(book({"1002001", 3, 3})[1].settlement, "");
    EXPECT_EQ(book({"1002001", 3, 3})[1].longName, "1002001  银行存款/基本存款账户");
}

TEST_F(AccountBookTest, ExpansionShowsTheCounterpartLinesOfALineAloneOnItsSide) {
    // Cash received 1,000 against sales 800 and tax 200.
    add({3, 1, 1, "1001", 100000, 0, true, "销售"});
    add({3, 1, 1, "5001", 0, 80000, true, "收入"});
    add({3, 1, 1, "2221001", 0, 20000, true, "销项"});
    // Two debit lines against one cash credit: the cash line is split.
    add({3, 2, 2, "5401", 3000, 0, true, "办公"});
    add({3, 2, 2, "1403", 2000, 0, true, "材料"});
    add({3, 2, 2, "1001", 0, 5000, true, "付款"});
    BookRequest cash{"1001", 3, 3, true, true};
    const auto rows = book(cash);
    // Rows are opening, the 1,000.00 debit split into 800.00 and 200.00 by counterpart, the 50.00
    // credit split into 30.00 and 20.00, month total and year total. The balance after the last
    // split is 1,000.00 − 50.00 = 950.00.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1].debit, cents(80000));
    EXPECT_EQ(rows[1].counterpart, "5001");
    EXPECT_EQ(rows[1].summary, "收入");
    EXPECT_EQ(rows[2].debit, cents(20000));
    EXPECT_EQ(rows[2].counterpart, "2221001");
    EXPECT_EQ(rows[3].credit, cents(3000));
    EXPECT_EQ(rows[4].credit, cents(2000));
    EXPECT_EQ(rows[4].balance, cents(95000));
    EXPECT_EQ(rows[5].debit, cents(100000));  // totals stay the book line's
    EXPECT_EQ(rows[5].credit, cents(5000));
    // 5602 shares its side with 1403: not split.
    const auto expense = book({"5401", 3, 3, true, true});
    // The 5401 book keeps its one line whole, under its own summary: opening, line, month total
    // and year total.
    ASSERT_EQ(expense.size(), 4u);
    EXPECT_EQ(expense[1].summary, "办公");
}

TEST_F(AccountBookTest, AQuantityBookCarriesQuantitiesAndPrices) {
    setOpening("1403", 1000);
    db().execute("UPDATE accountcount SET yl4 = 1, yl3 = '4' WHERE itembm = '1403'");
    add({1, 5, 1, "1403", 500, 0, true, "购入", 0, 2});  // January: before the book
    add({1, 5, 1, "1001", 0, 500});
    add({3, 5, 1, "1403", 0, 600, true, "领用", 0, 0, 3});
    add({3, 5, 1, "5401", 600, 0});
    const auto rows = book({"1403", 3, 3});
    // An opening of 10.00 plus January's 5.00 gives 15.00. The March credit price is 6.00 / 3 =
    // 2.0, and the quantity falls from 6 to 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].quantityBalanceText, "6.0000");
    EXPECT_DOUBLE_EQ(rows[0].balancePrice, 2.5);  // 15.00 / 6
    EXPECT_DOUBLE_EQ(rows[1].creditPrice, 2.0);
    EXPECT_EQ(rows[1].quantityBalanceText, "3.0000");
    EXPECT_DOUBLE_EQ(rows[3].debitQuantity, 2);  // the year so far
    EXPECT_DOUBLE_EQ(rows[3].creditQuantity, 3);
    // The price is rounded to four decimals, with the sign kept.
    EXPECT_DOUBLE_EQ(roundPrice(-1.23456), -1.2346);
}

TEST_F(AccountBookTest, MonthEndBalancesFollowThePostedMonths) {
    setOpening("5001", 1000);  // credit direction
    add({2, 1, 1, "5001", 0, 500});
    add({2, 1, 1, "1001", 500, 0});
    add({5, 1, 1, "5001", 2000, 0});
    add({5, 1, 1, "1001", 0, 2000});
    add({6, 1, 1, "5001", 0, 99, false});  // unposted: not in the figures
    add({6, 1, 1, "1001", 99, 0, false});
    const YearFigures f = YearFigures::load(db(), kYear);
    // Index 0 is January with the 10.00 opening. February's 5.00 credit makes 15.00 from index 1,
    // and May's 20.00 debit takes it to −5.00, which holds to December because June's lines are
    // unposted.
    const auto sales = monthEndBalances(f.find("5001"), Direction::Credit);
    EXPECT_EQ(sales[0], cents(1000));
    EXPECT_EQ(sales[1], cents(1500));
    EXPECT_EQ(sales[4], cents(-500));
    EXPECT_EQ(sales[11], cents(-500));
    // Cash has no opening: +5.00 in February and −20.00 in May give −15.00 at May's end.
    EXPECT_EQ(monthEndBalances(f.find("1001"), Direction::Debit)[4], cents(-1500));
    // With no figures for the account, the month-end balance is zero, here checked for April.
    EXPECT_EQ(monthEndBalances(nullptr, Direction::Debit)[3], Money{});
}

// Random posted vouchers: every month-end balance of every account of the
// tree equals the sum the test keeps itself.
TEST_F(AccountBookTest, BalancesAgreeWithAnIndependentSum) {
    const std::vector<std::string> leaves{"1001", "1002001", "1403", "5001", "5401", "222100101"};
    const CodeStructure codes = CodeStructure::read(db());
    // The fixed seed makes the same 60 vouchers on every run, so a failure repeats.
    std::mt19937 random(7);
    std::map<std::pair<std::string, int>, std::int64_t> moves;  // (code, month) -> debit - credit
    // All 120 inserts go in one transaction, committed before any book reads them.
    Transaction tx(db());
    for (int n = 1; n <= 60; ++n) {
        const int month = 1 + static_cast<int>(random() % 12);
        const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % 1'000'000);
        const auto& a = leaves[random() % leaves.size()];
        const auto& b = leaves[random() % leaves.size()];
        // The debit falls on a random day and the matching credit on day 1 of the same month and
        // voucher, so each voucher balances.
        add({month, 1 + static_cast<int>(random() % 28), n, a, amount, 0});
        add({month, 1, n, b, 0, amount});
        // Debits count positive and credits negative for the code and each of its ancestors up to
        // the top, the same walk the fixture makes for the posted figures.
        for (auto [c, signedAmount] : {std::pair{a, amount}, std::pair{b, -amount}})
            for (; !c.empty(); c = codes.parentOf(c)) moves[{c, month}] += signedAmount;
    }
    tx.commit();
    // 1002 and 2221 are summary accounts, checked against the sums of their subtrees.
    for (const std::string code : {"1001", "1002", "1002001", "5001", "2221", "222100101"}) {
        // Codes starting with 1 are read as debit accounts; the others show debit minus credit
        // with its sign reversed.
        const bool debitAccount = code[0] == '1';
        std::int64_t expected = 0;
        int lastMonthSeen = 0;
        // Months without lines have no total row, so each total first adds the moves of any
        // skipped months. For example, totals in months 1 and 4 make month 4 add the moves of
        // months 2, 3 and 4. No opening is set, so the sum starts at zero.
        for (const BookRow& r : book({code, 1, 12, true, false, true})) {
            if (r.kind != BookRowKind::MonthTotal) continue;
            const int month = std::stoi(r.monthText);
            for (int m = lastMonthSeen + 1; m <= month; ++m)
                expected += (debitAccount ? 1 : -1) * moves[{code, m}];
            lastMonthSeen = month;
            EXPECT_EQ(r.balance, cents(expected)) << code << " month " << month;
        }
    }
}

}  // namespace
}  // namespace chenglan::testing
