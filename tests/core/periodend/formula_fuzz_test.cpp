// Random text through the evaluator, the formula gate and the call parser:
// every input gives a value or a clear error, never a crash.

#include <gtest/gtest.h>

#include <random>

#include "core/periodend/check_formula.h"
#include "core/periodend/formula_call.h"
#include "core/periodend/formula_evaluator.h"

namespace chenglan {
namespace {

// Joins 0 to 40 fragments of real formula and call syntax. About one in ten is a random byte
// instead, so most inputs sit close to valid text.
std::string randomText(std::mt19937& rng) {
    static const std::vector<std::string> pieces = {"0",
                                                    "1",
                                                    "9",
                                                    "12",
                                                    ".",
                                                    "+",
                                                    "-",
                                                    "*",
                                                    "/",
                                                    "(",
                                                    ")",
                                                    " ",
                                                    ",",
                                                    "\"",
                                                    "'",
                                                    "ASC(",
                                                    "asc(",
                                                    "ZW",
                                                    "XJ",
                                                    "期末余额",
                                                    "帐套名称",
                                                    "期间",
                                                    "1001",
                                                    "99999999999999999999",
                                                    "0.000000000001",
                                                    "中",
                                                    "\xff",
                                                    "\x01",
                                                    "A",
                                                    "z",
                                                    "_",
                                                    "本年累计流入",
                                                    ",1"};
    // Both bounds are inclusive, so empty text is generated too.
    std::uniform_int_distribution<std::size_t> length(0, 40), pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255), coin(0, 9);
    std::string text;
    for (std::size_t n = length(rng); n > 0; --n)
        text += coin(rng) == 0 ? std::string(1, static_cast<char>(byte(rng))) : pieces[pick(rng)];
    return text;
}

TEST(FormulaFuzz, RandomTextNeverCrashesAndFailuresSayWhy) {
    // A fixed seed makes every run draw the same 20000 texts, so a failure reproduces.
    std::mt19937 rng(20261214);
    CallSources s;
    s.setName = "甲公司";
    s.period = *fillPeriod(2026, "上半年");
    // Every account and cash-flow query answers -1234.56, whatever the arguments.
    s.account = [](std::string_view, int, int, std::string_view, int) {
        return Money::fromCents(-123456);
    };
    // The same callable serves both sources because their signatures match.
    s.cashFlow = s.account;
    // Only "A" resolves, to 7, so texts containing it also reach the named-value path.
    const NameResolver names = [](std::string_view n) -> std::optional<Decimal> {
        if (n == "A") return Decimal::fromInt(7);
        return std::nullopt;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string text = randomText(rng);
        const FormulaValue v = evaluateFormula(text);
        // Exactly one of a value and a non-empty error must be present.
        EXPECT_TRUE(v.ok() != !v.error.empty()) << text;
        const FormulaValue named = evaluateFormula(text, names);
        EXPECT_TRUE(named.ok() != !named.error.empty()) << text;
        // Text the gate accepts either evaluates or says why not.
        if (checkFormula(text) && !v.ok()) {
            EXPECT_FALSE(v.error.empty()) << text;
        }
        (void)parseFormulaCall(text);
        const CellValue cell = evaluateStatementCell(text, s);
        if (cell.kind == CellValue::Kind::Number) {
            EXPECT_TRUE(cell.number.has_value()) << text;
        }
        // An error cell must carry its message in text.
        if (cell.kind == CellValue::Kind::Error) {
            EXPECT_FALSE(cell.text.empty()) << text;
        }
    }
}

}  // namespace
}  // namespace chenglan
