/*
 * Tests evaluateFormula, which computes exact decimal arithmetic with +, -, *, /, unary signs and
 * parentheses. It reports each failure as a message in FormulaValue instead of throwing. Names are
 * looked up through an optional NameResolver. Results round half away from zero at twelve decimal
 * places. Decimal's parsing, shortest printing and rounding to Money cents are checked as well.
 */
#include "core/periodend/formula_evaluator.h"

#include <gtest/gtest.h>

#include <map>

namespace chenglan {
namespace {

// Folds success and failure into one string, prefixing failures with "error: " so the two cannot
// be confused.
std::string eval(std::string_view text) {
    const FormulaValue v = evaluateFormula(text);
    return v.ok() ? v.value->toString() : "error: " + v.error;
}

// Worked rounding: 2/3 is 0.6666… and rounds up at the 12th place. 0.0000005 × 0.000001 = 5e-13,
// which rounds to 1e-12, while 4e-13 rounds to 0.
TEST(FormulaEvaluator, ArithmeticIsExactWithPrecedenceAndSigns) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"1500+-20", "1480"},
        {"0.1+0.2", "0.3"},
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"10-4-3", "3"},   // left to right
        {"100/4/5", "5"},  // left to right
        {"2*3/4", "1.5"},
        {"--3", "3"},
        {"-+-+-3", "-3"},
        {"- ( -2 ) * 3", "6"},
        {"1 - -1", "2"},
        {"  12.50 ", "12.5"},
        {".5+5.", "5.5"},
        {"1234.50-0.5", "1234"},
        {"-80.00", "-80"},
        {"0-0", "0"},
        {"1/3", "0.333333333333"},
        {"2/3", "0.666666666667"},  // the 12th place rounds half away from zero
        {"-2/3", "-0.666666666667"},
        {"1/8", "0.125"},
        {"99999999999999999999.99*100", "9999999999999999999999"},
        {"0.000001*0.000001", "0.000000000001"},
        {"0.0000005*0.000001", "0.000000000001"},  // half away from zero at 12 places
        {"0.0000004*0.000001", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.text), c.result) << c.text;
}

// The last overflow row multiplies by 10^12 four times, reaching 10^48. The 300 nested parentheses
// are refused for depth.
TEST(FormulaEvaluator, FailuresAreReportedNotThrown) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"1/0", kFormulaDivisionByZero},
        {"5/(2-2)", kFormulaDivisionByZero},
        {"", kFormulaIncomplete},
        {"   ", kFormulaIncomplete},
        {"1+", kFormulaIncomplete},
        {"(1+2", "缺少右括号"},
        {"1+2)", "多余的右括号"},
        {"1 2", "无法识别的内容：2"},
        {"1.2.3", "数字有误：1.2.3"},
        {"1,5", "无法识别的内容：,"},
        {"abc", "无法识别的内容：a"},
        {"收入*2", "无法识别的内容：收"},
        {"99999999999999999999999999999999999999+1", kFormulaOverflow},
        {"99999999999999999999*99999999999999999999", kFormulaOverflow},
        {"1/0.000000000001/0.000000000001/0.000000000001/0.000000000001", kFormulaOverflow},
        {"0.0000000000001", "数字有误：0.0000000000001"},  // more than 12 decimals
        {std::string(300, '(') + "1" + std::string(300, ')'), kFormulaTooDeep},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.text), "error: " + c.error) << c.text;
    // A long chain of signs or terms is not deep.
    EXPECT_EQ(eval(std::string(100000, '-') + "1"), "1");
    std::string sum = "1";
    for (int i = 0; i < 10000; ++i) sum += "+1";
    EXPECT_EQ(eval(sum), "10001");
}

TEST(FormulaEvaluator, NamedValuesComeFromTheResolver) {
    // std::less<> lets find take the string_view name without building a std::string.
    const std::map<std::string, std::string, std::less<>> items{
        {"基本工资", "3000"}, {"岗位津贴", "450.5"}, {"days_2", "21.75"}};
    const NameResolver names = [&](std::string_view n) -> std::optional<Decimal> {
        auto it = items.find(n);
        if (it == items.end()) return std::nullopt;
        return Decimal::parse(it->second);
    };
    EXPECT_EQ(evaluateFormula("基本工资+岗位津贴", names).value->toString(), "3450.5");
    // 3000 / 21.75 = 137.9310344827586…, rounded to 137.931034482759, and doubled to
    // 275.862068965518. The quotient is rounded before the multiplication.
    EXPECT_EQ(evaluateFormula("基本工资/days_2*2", names).value->toString(), "275.862068965518");
    EXPECT_EQ(evaluateFormula("-(基本工资 - 岗位津贴)", names).value->toString(), "-2549.5");
    // A name the resolver does not know fails with the name in the message.
    EXPECT_EQ(evaluateFormula("奖金+1", names).error, "未知的名称：奖金");
}

// Cents round half away from zero: 0.005 gives 1 and -0.005 gives -1, while 0.0049 gives 0.
// INT64_MAX cents is 92233720368547758.07, the largest amount that fits.
TEST(Decimal, ShortestFormAndRoundingToCents) {
    struct Case {
        const char* text;
        const char* shortest;
        std::int64_t cents;
    } cases[] = {
        {"1234.50", "1234.5", 123450},  {"-80", "-80", -8000},
        {"0.005", "0.005", 1},          {"-0.005", "-0.005", -1},
        {"0.0049", "0.0049", 0},        {"-0", "0", 0},
        {"000120.100", "120.1", 12010}, {"92233720368547758.07", "92233720368547758.07", INT64_MAX},
    };
    for (const Case& c : cases) {
        const auto d = Decimal::parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->toString(), c.shortest) << c.text;
        EXPECT_EQ(d->roundedToCents()->cents(), c.cents) << c.text;
    }
    // One cent past INT64_MAX parses as a Decimal but cannot become Money.
    EXPECT_FALSE(Decimal::parse("92233720368547758.08")->roundedToCents());  // past Money
    // Parsing accepts no exponent, grouping comma, leading space, explicit plus sign, bare sign or
    // bare point.
    for (const char* bad : {"", "-", ".", "1e5", "1,000", " 1", "+-1", "1.2.3"})
        EXPECT_FALSE(Decimal::parse(bad)) << bad;
    // Negative cents print with a leading zero and two decimals.
    EXPECT_EQ(Decimal::fromMoney(Money::fromCents(-2)).toString(), "-0.02");
}

}  // namespace
}  // namespace chenglan
