#include "core/payroll/wage_formula.h"

#include <gtest/gtest.h>

#include <random>

#include "core/periodend/formula_evaluator.h"

namespace chenglan {
namespace {

const std::vector<std::string> kNames = {"应发合计", "基本工资", "奖金", "补贴1", "补贴10"};

TEST(WageFormulaCheck, GivesTheMessageOfTheFirstBrokenRule) {
    const struct {
        const char* formula;
        const char* message;  // nullptr: passes
    } cases[] = {
        {"", nullptr},
        {"基本工资*0.1", nullptr},
        {"(基本工资+奖金)*0.1-补贴10/2", nullptr},
        {"基本工资*.1", kMsgFormulaAdjacentOperators},  // the point counts as an operator
        {"基本工资/0", kMsgFormulaDivideByZero},
        {"基本工资/ 0.5", kMsgFormulaDivideByZero},
        {"(基本工资+奖金) *2", kMsgFormulaInvalid},  // a blank after ")"
        {"+基本工资", kMsgFormulaInvalid},
        {"基本工资-", kMsgFormulaInvalid},
        {"基本工资+*2", kMsgFormulaAdjacentOperators},
        {"基本工资+加班费", kMsgFormulaIllegalCharacter},  // no such item
        {"基本工资+abc", kMsgFormulaIllegalCharacter},
        {"2(基本工资)", kMsgFormulaParentheses},
        {"(基本工资+奖金", kMsgFormulaParentheses},
        {"基本工资+奖金)", kMsgFormulaParentheses},
        {"(*基本工资)", kMsgFormulaInvalid},
        {"1.2.3", kMsgFormulaInvalid},  // passes the character rules, no number
        {"2 基本工资", kMsgFormulaInvalid},
        // Names are values, not positions: the first item may be a divisor.
        {"基本工资/应发合计", nullptr},
    };
    for (const auto& c : cases) {
        const auto r = checkWageFormula(c.formula, kNames);
        if (c.message)
            EXPECT_EQ(r.value_or("(passes)"), c.message) << c.formula;
        else
            EXPECT_FALSE(r) << c.formula << ": " << *r;
    }
}

TEST(WageFormula, ReadsNamesAsTokensLongestFirst) {
    const WageFormula f = WageFormula::compile("补贴10+补贴1*2", kNames);
    std::vector<Decimal> values(kNames.size(), Decimal::fromInt(0));
    values[3] = Decimal::fromInt(1);   // 补贴1
    values[4] = Decimal::fromInt(10);  // 补贴10
    const auto r = f.evaluate(values);
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->toString(), "12");
    EXPECT_EQ(f.uses(), (std::vector<std::size_t>{4, 3}));
    EXPECT_TRUE(formulaUsesName("补贴10*2", "补贴10", kNames));
    EXPECT_FALSE(formulaUsesName("补贴10*2", "补贴1", kNames));
}

TEST(WageFormula, EvaluatesExactlyWithPrecedenceAndReportsZeroDivisors) {
    std::vector<Decimal> values = {Decimal::fromInt(0), *Decimal::parse("5000"),
                                   *Decimal::parse("0.1"), *Decimal::parse("0.2"),
                                   Decimal::fromInt(0)};
    const auto v = [&](const char* text) {
        return WageFormula::compile(text, kNames).evaluate(values);
    };
    EXPECT_EQ(v("奖金+补贴1").value->toString(), "0.3");
    EXPECT_EQ(v("基本工资-奖金*10").value->toString(), "4999");
    EXPECT_EQ(v("(基本工资-奖金)*10").value->toString(), "49999");
    EXPECT_EQ(v("基本工资/3").value->roundedToCents()->toString(), "1666.67");
    // A divisor that is zero only in this row: found when evaluating.
    const auto zero = v("基本工资/补贴10");
    EXPECT_FALSE(zero.value);
    EXPECT_EQ(zero.error, kFormulaDivisionByZero);
    // A name not in the list (an item not in use) is an error, not zero.
    EXPECT_FALSE(WageFormula::compile("基本工资+加班费", kNames).evaluate(values).value);
}

// Random text never crashes the check or the evaluator; whatever the check
// passes evaluates with every item 1 (or meets a zero divisor).
TEST(WageFormulaFuzz, RandomTextGivesAClearAnswer) {
    const std::vector<std::string> pieces = {"基本工资", "奖金", "补贴1", "补贴10",
                                             "应发合计", "0",    "1",     "2.5",
                                             ".",        "+",    "-",     "*",
                                             "/",        "(",    ")",     " ",
                                             "x",        "工",   "\xff",  "9999999999999999999999"};
    std::mt19937 random(20260314);
    const std::vector<Decimal> ones(kNames.size(), Decimal::fromInt(1));
    int passed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
        const auto refusal = checkWageFormula(text, kNames);
        if (refusal) {
            EXPECT_FALSE(refusal->empty()) << text;
            continue;
        }
        ++passed;
        const auto r = WageFormula::compile(text, kNames).evaluate(ones);
        if (!trimmedFormula(text).empty() && !r.value) {
            EXPECT_TRUE(r.error == kFormulaDivisionByZero || r.error == kFormulaOverflow)
                << text << ": " << r.error;
        }
    }
    EXPECT_GT(passed, 100);  // the generator reaches valid formulas too
}

}  // namespace
}  // namespace chenglan
