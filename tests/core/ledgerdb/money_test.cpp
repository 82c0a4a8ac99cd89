/*
 * These tests cover Money, an amount stored as a signed 64-bit count of cents. Compile-time checks
 * keep floating-point values out of its integer constructors and multiplication. Arithmetic throws
 * MoneyOverflow instead of wrapping, and a failed compound assignment leaves the value untouched.
 * Money::parse rounds text to the cent, while parseExact refuses anything finer. Formatting
 * follows ';'-separated positive, negative and zero patterns. Rate helpers round half away from
 * zero, either on a double factor or exactly through a 128-bit multiply and divide.
 */
#include "core/ledgerdb/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace chenglan {
namespace {

// At two decimals these limits are 92233720368547758.07 and -92233720368547758.08, the bounds the
// parse and format cases test.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Short helper so that case tables read as plain cent counts.
Money c(std::int64_t cents) {
    return Money::fromCents(cents);
}

// A double must never slip into a Money through an integer overload.
template <class T>
concept Multipliable = requires(Money m, T t) {
    // The requires-expression only asks whether m * t compiles. The static_asserts below then
    // prove at compile time that float and double find no viable overload.
    m* t;
};
template <class T>
concept MakesMoney = requires(T t) {
    Money::fromCents(t);
};
static_assert(Multipliable<int> && Multipliable<std::int64_t>);
static_assert(!Multipliable<double> && !Multipliable<float>);
static_assert(MakesMoney<int> && !MakesMoney<double>);
// A default Money equals zero cents, and this is checked in a constant expression.
static_assert(Money{} == Money::fromCents(0));

TEST(MoneyBasics, OrderingSignAndAbs) {
    EXPECT_LT(c(-1), c(0));
    EXPECT_GT(c(100), c(99));
    EXPECT_TRUE(Money{}.isZero());
    EXPECT_TRUE(c(-1).isNegative());
    EXPECT_FALSE(c(0).isNegative());
    EXPECT_EQ(c(-250).abs(), c(250));
    EXPECT_EQ(-c(250), c(-250));
    // kMax negates and takes abs within range. kMin cannot, because its magnitude is one more than
    // kMax.
    EXPECT_EQ(c(kMax).abs(), c(kMax));
    EXPECT_EQ(c(150) + c(-200) - c(25), c(-75));
    EXPECT_EQ(c(-150) * 3, c(-450));
    EXPECT_EQ(3 * c(-150), c(-450));
}

// The range is asymmetric. Any result beyond either end throws, while kMax + kMin = -1 and -kMax =
// kMin + 1 both fit.
TEST(MoneyArithmetic, ThrowsInsteadOfWrapping) {
    EXPECT_THROW(c(kMax) + c(1), MoneyOverflow);
    EXPECT_THROW(c(kMin) + c(-1), MoneyOverflow);
    EXPECT_THROW(c(kMin) - c(1), MoneyOverflow);
    EXPECT_THROW(c(kMax) - c(-1), MoneyOverflow);
    EXPECT_THROW(c(kMax) * 2, MoneyOverflow);
    EXPECT_THROW(c(kMin) * -1, MoneyOverflow);
    EXPECT_THROW(-c(kMin), MoneyOverflow);
    EXPECT_THROW(c(kMin).abs(), MoneyOverflow);
    EXPECT_EQ(c(kMax) + c(kMin), c(-1));
    EXPECT_EQ(c(kMin) - c(kMin), c(0));
    EXPECT_EQ(-c(kMax), c(kMin + 1));
}

// Each statement starts from kMax - 5, and each would overflow. Ending equal to kMax - 5 shows
// that a throw never commits a partial result.
TEST(MoneyArithmetic, FailedCompoundAssignmentLeavesValueUnchanged) {
    Money m = c(kMax - 5);
    EXPECT_THROW(m += c(10), MoneyOverflow);
    EXPECT_THROW(m -= c(-10), MoneyOverflow);
    EXPECT_THROW(m *= 3, MoneyOverflow);
    EXPECT_EQ(m, c(kMax - 5));
}

struct ParseCase {
    const char* text;
    std::optional<std::int64_t> cents;
};

// Surrounding whitespace, a sign, a bare leading or trailing point and groups of three digits are
// all accepted. Digits past the cent round half away from zero on the exact decimal, so "2.675"
// gives 268 where a double would not. At the top edge, .065 rounds to kMax, but .075 rounds past
// it and is refused.
TEST(MoneyParse, AcceptsTypedAndStoredForms) {
    const ParseCase cases[] = {
        {"0", 0},
        {"12.5", 1250},
        {" 1,234.56 ", 123456},
        {"\t7\r\n", 700},
        {"+3", 300},
        {"-3.1", -310},
        {".5", 50},
        {"-.5", -50},
        {"5.", 500},
        {"007.10", 710},
        {"12,345,678", 1234567800},
        {"-0", 0},
        // Half-way and near-half-way decimals beyond the cent.
        {"1.005", 101},
        {"-1.005", -101},
        {"1.00499999", 100},
        {"0.0049", 0},
        {"-0.005", -1},
        {"2.675", 268},
        {"0.9999999999999999999999", 100},
        // Range limits.
        {"92233720368547758.07", kMax},
        {"92,233,720,368,547,758.07", kMax},
        {"-92233720368547758.08", kMin},
        {"92233720368547758.065", kMax},
        {"-92233720368547758.075", kMin},
        {"92233720368547758.075", std::nullopt},
        {"-92233720368547758.085", std::nullopt},
        {"92233720368547758.08", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"100000000000000000000000000000", std::nullopt},
    };
    for (const auto& [text, cents] : cases) {
        const auto got = Money::parse(text);
        // ASSERT stops the case before got is dereferenced when no value came back.
        ASSERT_EQ(got.has_value(), cents.has_value()) << '"' << text << '"';
        if (cents) {
            EXPECT_EQ(got->cents(), *cents) << '"' << text << '"';
        }
    }
}

// Refused inputs include: commas not in groups of exactly three, a comma after the point, inner
// spaces, doubled or trailing signs, exponents, hex, nan/inf and full-width digits.
TEST(MoneyParse, RejectsGarbage) {
    for (const char* text : {"",         "  ",    ".",    "-",    "+",      "1a",     "a1",
                             "1..2",     "--1",   "+-1",  "1-",   "- 1",    "1 000",  "1,2.3.4",
                             "1,50",     "1,2",   ",100", "100,", "1,,000", "1,0000", "1,22,333",
                             "1234,567", "1.2,3", "1e5",  "0x10", "nan",    "inf",    "１２"}) {
        EXPECT_FALSE(Money::parse(text).has_value()) << '"' << text << '"';
    }
}

// What is typed or imported is taken exactly or refused, never rounded.
TEST(MoneyParse, ExactRefusesMoreThanCents) {
    // parseExact refuses any third decimal, even "1.000", whose extra digit is zero.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"1.01", 101}, {" -1,234.5 ", -123450}, {"7", 700},     {"5.", 500}, {"1.005", {}},
        {"0.004", {}}, {"1.000", {}},           {"-2.675", {}}, {"12a", {}}, {"", {}},
    };
    for (const auto& [text, cents] : cases) {
        const auto got = Money::parseExact(text);
        EXPECT_EQ(got, cents ? std::optional(c(*cents)) : std::nullopt) << '"' << text << '"';
        // hasMoreThanCents is true exactly for the rejected cases that contain a point. "12a" and
        // "" are refused for other reasons and report false, and "5." is accepted.
        EXPECT_EQ(Money::hasMoreThanCents(text),
                  !cents && std::string_view(text).find('.') != std::string_view::npos)
            << '"' << text << '"';
    }
    // Display and conversions keep their rounding.
    EXPECT_EQ(Money::parse("1.005"), c(101));
}

// The message of the thrown invalid_argument must contain the offending text.
TEST(MoneyParse, ParseOrThrowNamesTheText) {
    EXPECT_EQ(Money::parseOrThrow("1,000.01"), c(100001));
    try {
        Money::parseOrThrow("12x");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("12x"), std::string::npos);
    }
}

struct FormatCase {
    const char* pattern;
    std::int64_t cents;
    const char* expected;
};

TEST(MoneyFormat, DisplayPatterns) {
    // Book pattern: the zero section "#" prints 0 as an empty string, and a leading '#' hides a
    // zero integer part, so 50 cents prints ".50".
    const char* const book = "##,###.00;-##,###.00;#;#";
    // Sections are positive;negative;zero. A negative section without '-' drops the sign. With no
    // negative section, '-' goes before literal text, as in "-¥1,234.56". An empty zero section
    // falls back to the positive one. A value that rounds to zero uses the zero section and never
    // prints "-0", so -40 under "#,##0;-#,##0;零" gives "零".
    const FormatCase cases[] = {
        {"0.##", 1250, "12.5"},
        {"0.##", 1200, "12"},
        {"0.##", 0, "0"},
        {"0.##", -5, "-0.05"},
        {"0.##", -123456789, "-1234567.89"},
        {"#,0.00", 123456780, "1,234,567.80"},
        {"#,0.00", 0, "0.00"},
        {"#,0.00", -123450, "-1,234.50"},
        {"#,##0.00", 99999, "999.99"},
        {"#,##0.00", 100000, "1,000.00"},
        {"#,##0.00", -12, "-0.12"},
        {"#,##0.00", kMax, "92,233,720,368,547,758.07"},
        {"#,##0.00", kMin, "-92,233,720,368,547,758.08"},
        {"0.00", 123456780, "1234567.80"},
        {"0.00", -1, "-0.01"},
        {"0.00", kMin, "-92233720368547758.08"},
        {book, 50, ".50"},
        {book, -50, "-.50"},
        {book, 0, ""},
        {book, 123456, "1,234.56"},
        {book, -12345678, "-123,456.78"},
        {"#,0.00;#,0.00", -123456, "1,234.56"},
        {"#.##", 50, ".5"},
        {"#.##", 100, "1"},
        {"#.##", 0, ""},
        {"#.##", -5, "-.05"},
        {"¥#,##0.00", 123456, "¥1,234.56"},
        {"¥#,##0.00", -123456, "-¥1,234.56"},
        {"#,##0.00元", 5, "0.05元"},
        {"#,##0.00;(#,##0.00)", -123456, "(1,234.56)"},
        {"#,##0.00;-#,##0.00;", 0, "0.00"},
        {"#,##0.00;-#,##0.00;零", 0, "零"},
        // Fewer decimals than a cent: half away from zero, never "-0".
        {"0", 50, "1"},
        {"0", -150, "-2"},
        {"0", 49, "0"},
        {"0", -49, "0"},
        {"0.0", 5, "0.1"},
        {"0.0", -5, "-0.1"},
        {"0.0", -4, "0.0"},
        {"#,##0;-#,##0;零", -40, "零"},
        {"0", kMax, "92233720368547758"},
        {"0.0", kMin, "-92233720368547758.1"},
        // Padding placeholders.
        {"0.000", 1, "0.010"},
        {"000,000", 500, "000,005"},
        {"#0.0#", 1230, "12.3"},
        {"", -1250, "-12.5"},
        {"n/a", 1250, "n/a"},
    };
    for (const auto& [pattern, cents, expected] : cases)
        EXPECT_EQ(c(cents).format(pattern), expected) << pattern << " / " << cents;
}

// toString uses a plain form with no grouping and always two decimals. Parsing it gives back the
// same cents, even at both range limits.
TEST(MoneyFormat, ToStringRoundTripsThroughParse) {
    for (std::int64_t cents :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{123450}, kMax, kMin}) {
        const std::string text = c(cents).toString();
        EXPECT_EQ(Money::parse(text), c(cents)) << text;
    }
    EXPECT_EQ(c(-123450).toString(), "-1234.50");
}

struct RateCase {
    std::int64_t cents;
    double factor;
    std::int64_t expected;
};

TEST(MoneyRates, MulRoundedRoundsTheDecimalValueHalfAway) {
    const RateCase cases[] = {
        {10000, 0.175, 1750},  // 0.175 is 0.17499999... in binary
        {-10000, 0.175, -1750},
        {100, 0.285, 29},  // 28.4999999... cents in binary, 28.5 in decimal
        {-100, 0.285, -29},
        {100, 1.005, 101},
        {100, 0.125, 13},
        {1, 0.5, 1},
        {-1, 0.5, -1},
        {1, 0.49, 0},
        {1, -0.5, -1},
        {1200000, 0.015833, 19000},  // straight-line depreciation figures
        {1200000, 0.041667, 50000},
        {1200000, 0.027778, 33334},
        {1200000, 0.013889, 16667},
        {12345, 6.8312, 84331},  // foreign amount times an exchange rate
        {0, 1e300, 0},
    };
    for (const auto& [cents, factor, expected] : cases)
        EXPECT_EQ(c(cents).mulRounded(factor), c(expected)) << cents << " * " << factor;
}

// 200 / 3 = 66.67 gives 67, 2850 / 100 = 28.5 gives 29, and a negative divisor carries its sign:
// 100 / -8 = -12.5 gives -13.
TEST(MoneyRates, DivRoundedRoundsHalfAway) {
    const RateCase cases[] = {
        {100, 3, 33}, {200, 3, 67}, {-200, 3, -67},  {1, 2, 1},
        {-1, 2, -1},  {100, 8, 13}, {2850, 100, 29}, {100, -8, -13},
    };
    for (const auto& [cents, divisor, expected] : cases)
        EXPECT_EQ(c(cents).divRounded(divisor), c(expected)) << cents << " / " << divisor;
}

// Zero divisors, NaN and infinity raise domain_error. A finite result that leaves the cent range
// raises MoneyOverflow instead.
TEST(MoneyRates, DoubleFormsRejectBadInput) {
    EXPECT_THROW(c(100).divRounded(0.0), std::domain_error);
    EXPECT_THROW(c(100).mulRounded(std::nan("")), std::domain_error);
    EXPECT_THROW(c(100).mulRounded(INFINITY), std::domain_error);
    EXPECT_THROW(c(100).mulRounded(1e300), MoneyOverflow);
    EXPECT_THROW(c(kMax).mulRounded(2.0), MoneyOverflow);
    EXPECT_THROW(c(-100).divRounded(1e-300), MoneyOverflow);
}

struct MulDivCase {
    std::int64_t cents, num, den, expected;
};

// cents * num is formed exactly in 128 bits before dividing, so kMax * kMax / kMax comes back as
// kMax. The sign follows all three operands, and ties round away from zero. kMax / kMin is
// -0.99999..., which rounds to -1.
TEST(MoneyRates, MulDivIsExactThenRoundsHalfAway) {
    const MulDivCase cases[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {1, -1, 2, -1},
        {1, 1, -2, -1},
        {-1, -1, 2, 1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {5, 1, 3, 2},
        {4, 1, 3, 1},
        {-5, 1, 3, -2},
        {10000, 175, 1000, 1750},
        {kMax, kMax, kMax, kMax},  // the product only fits in 128 bits
        {kMin, 3, 3, kMin},
        {kMin, 1, -2, std::int64_t{1} << 62},
        {kMax, 1, kMin, -1},
    };
    for (const auto& [cents, num, den, expected] : cases)
        EXPECT_EQ(c(cents).mulDiv(num, den), c(expected)) << cents << " * " << num << " / " << den;
}

// A zero denominator raises domain_error. kMax * 3 / 2 and kMin / -1 are exact results outside the
// 64-bit range, so both overflow.
TEST(MoneyRates, MulDivErrors) {
    EXPECT_THROW(c(1).mulDiv(1, 0), std::domain_error);
    EXPECT_THROW(c(kMax).mulDiv(3, 2), MoneyOverflow);
    EXPECT_THROW(c(kMin).mulDiv(1, -1), MoneyOverflow);
}

}  // namespace
}  // namespace chenglan
