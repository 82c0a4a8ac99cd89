// The quantity dialog's figures: the proposed unit price from the month-end
// balance, and issuing the whole stock taking the whole remaining value.

#include <gtest/gtest.h>

#include "core/vouchers/quantity_entry.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

class QuantityEntryTest : public VoucherTest {
  protected:
    void SetUp() override {
        VoucherTest::SetUp();
        // 1403 (raw materials, debit direction): 3 units worth 10.00 at the
        // start of the year, 1 more bought for 5.00 in February, 1 issued in
        // March for 3.00; 3 on hand.
        db().execute("UPDATE iteminfo SET yl4 = 1, yl1 = '件' WHERE itembm = '1403'");
        db().execute("DELETE FROM accountcount WHERE itembm = '1403' AND kjnf = 2026");
        db().execute(
            "INSERT INTO accountcount(kjnf, itembm, ncye, jf2, df3, yl5) "
            "VALUES (2026, '1403', 1000, 500, 300, 3)");
    }
    QuantityStart start(int month, bool debitSide, double lineQuantity = 0) {
        return startQuantityEntry(db(), "1403", 2026, month, lineQuantity, debitSide, 2);
    }
};

TEST_F(QuantityEntryTest, ProposesThePriceOfTheMonthEndBalance) {
    EXPECT_TRUE(isQuantityAccount(db(), "1403"));
    EXPECT_FALSE(isQuantityAccount(db(), "1001"));

    const QuantityStart march = start(3, false, 2);
    EXPECT_EQ(march.unit, "件");
    EXPECT_EQ(march.quantityText, "2.00");
    ASSERT_TRUE(march.balance);
    EXPECT_EQ(*march.balance, Money::fromCents(1000 + 500 - 300));
    EXPECT_EQ(march.priceText, "4.00");  // 12.00 / 3
    EXPECT_FALSE(march.receipt);         // a credit line of a debit account issues
    EXPECT_TRUE(start(3, true).receipt);
    // February's balance does not know March's issue yet.
    EXPECT_EQ(*start(2, false).balance, Money::fromCents(1500));
}

TEST_F(QuantityEntryTest, IssuingTheWholeStockTakesTheWholeBalance) {
    db().execute("UPDATE accountcount SET ncye = 1001 WHERE itembm = '1403'");
    const QuantityStart issue = start(3, false);
    EXPECT_EQ(issue.priceText, "4.00");  // 12.01 / 3, shown rounded
    struct Case {
        double quantity, price;
        const char* amount;
    };
    for (const Case& c : {Case{3, 4.0, "12.01"}, Case{2, 4.0, "8.00"}, Case{1.5, 4.005, "6.01"}})
        EXPECT_EQ(quantityAmount(issue, c.quantity, c.price), Money::parseOrThrow(c.amount))
            << c.quantity;
    // A receipt of minus the stock takes the negated balance.
    EXPECT_EQ(quantityAmount(start(3, true), -3, 4.0), Money::parseOrThrow("-12.01"));
    EXPECT_EQ(quantityAmount(start(3, true), 3, 4.0), Money::parseOrThrow("12.00"));
}

TEST_F(QuantityEntryTest, WithoutFiguresTheQuantityStartsAtOneAndNoPriceIsProposed) {
    db().execute("DELETE FROM accountcount WHERE itembm = '1403'");
    const QuantityStart s = start(3, true, 7);
    EXPECT_EQ(s.quantityText, "1");
    EXPECT_TRUE(s.priceText.empty());
    EXPECT_FALSE(s.balance);
    EXPECT_EQ(quantityAmount(s, 3, 2.5), Money::parseOrThrow("7.50"));
}

TEST_F(QuantityEntryTest, TheOpeningShowsItsFiguresAndProposesNothingFromTheBalance) {
    const QuantityStart opening = startOpeningQuantity(db(), "1403", 3, Money::fromCents(1000));
    EXPECT_TRUE(opening.opening);
    EXPECT_EQ(opening.unit, "件");
    EXPECT_EQ(opening.quantityText, "3");
    EXPECT_EQ(opening.amountText, "10.00");
    EXPECT_EQ(opening.priceText, "3.3333");  // to four decimals
    EXPECT_FALSE(opening.balance);
    // Price times quantity, also for a quantity equal to the stock on hand.
    EXPECT_EQ(quantityAmount(opening, 3, 3.3333), Money::parseOrThrow("10.00"));
    EXPECT_EQ(quantityAmount(opening, 6, 3.3333), Money::parseOrThrow("20.00"));
    const QuantityStart none = startOpeningQuantity(db(), "1403", 0, Money());
    EXPECT_EQ(none.priceText, "0");
    EXPECT_EQ(none.quantityText, "");
    EXPECT_EQ(none.amountText, "");
}

TEST(PriceFormat, DecimalsComeFromTheSetting) {
    for (auto [format, decimals] : {std::pair{"0", 0},
                                    {"0.", 2},
                                    {"0.0", 1},
                                    {"0.00", 2},
                                    {"0.0000", 4},
                                    {"0.00000", 2},
                                    {"#.00", 2},
                                    {"", 2}})
        EXPECT_EQ(priceDecimals(format), decimals) << format;
    EXPECT_EQ(formatDecimals(-0.001, 2), "0.00");
    EXPECT_EQ(formatDecimals(2.5, 0), "3");
}

}  // namespace
}  // namespace chenglan::testing
