// Amounts in words as a voucher's total is written on its form.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/vouchers/amount_in_words.h"

namespace chenglan {
namespace {

struct WordsCase {
    int mode;
    const char* value;
    const char* words;
};

TEST(AmountInWords, WritesEveryValueAsOnTheForm) {
    const WordsCase cases[] = {
        {0, "0", "零元整"},
        {0, "10", "拾元整"},
        {0, "15", "拾伍元整"},
        {0, "1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {0, "1000.05", "壹仟元零伍分"},
        {0, "0.5", "伍角"},
        {0, "0.05", "伍分"},
        {0, "2.999", "叁元整"},
        {0, "100000", "拾万元整"},
        {0, "10500", "壹万零伍佰元整"},
        {0, "100001000", "壹亿零壹仟元整"},
        {0, "110000000", "壹亿壹仟万元整"},
        {0, "-5", "负伍元整"},
        {1, "3.25", "叁点贰伍"},
        // A bare 拾 only opens the amount; after 零 the ten is 壹拾.
        {0, "10010", "壹万零壹拾元整"},
        {0, "100100000", "壹亿零壹拾万元整"},
        {0, "1000000010", "拾亿零壹拾元整"},
        {0, "1010", "壹仟零壹拾元整"},
        {1, "10.5", "拾点伍"},
        // Half a cent and more rounds away from zero, less rounds down.
        {0, "2.005", "贰元零壹分"},
        {0, "-2.005", "负贰元零壹分"},
        {0, "2.004", "贰元整"},
        {0, "9999.995", "壹万元整"},
        {0, "-0.001", "零元整"},
        {0, "1.50", "壹元伍角"},
        {1, "1.50", "壹点伍"},
        {1, "-0.25", "负零点贰伍"},
        {0, "1234567890123.45", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分"},
        {2, "5", ""},
        {-1, "5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(amount_in_words(c.mode, c.value), c.words) << c.mode << " " << c.value;
}

TEST(AmountInWords, ExactMoneyAndRefusedText) {
    EXPECT_EQ(amount_in_words(kWordsMoney, Money::fromCents(123456)), "壹仟贰佰叁拾肆元伍角陆分");
    EXPECT_EQ(amount_in_words(kWordsMoney, Money::fromCents(-500)), "负伍元整");
    EXPECT_EQ(amount_in_words(kWordsPlain, Money::fromCents(325)), "叁点贰伍");
    for (const char* bad : {"", "-", "1,000", "1e3", "abc", "1.2.3", " 5"})
        EXPECT_THROW(amount_in_words(kWordsMoney, bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace chenglan
