/*
 * Tests two things: how parseFormulaCall reads the ASC(...) call forms, and how
 * evaluateStatementCell answers a whole statement cell. Answers come from fixed CallSources built
 * by sources(), whose figures reveal which arguments each call passed. The cell helper turns the
 * CellValue into one string, so each expectation is a single comparison. A cell with calls becomes
 * a number when the call-filled text is plain arithmetic. It becomes text when calls sit among
 * other words, and an error when a call is malformed. A cell without a call comes back as kept.
 */
#include "core/periodend/formula_call.h"

#include <gtest/gtest.h>

namespace chenglan {
namespace {

// Figures that name what was asked, so that a test sees the arguments.
CallSources sources() {
    CallSources s;
    s.setName = "甲公司";
    s.period = *fillPeriod(2026, "一季度");
    // The arguments arrive as code, year, first month, keyword, last month. For 1001 the closing
    // balance is 1500.00 in 2026 and 900.00 in any other year, which makes the previous-year flag
    // visible. For 1122 the result encodes the months asked: first 1 and last 3 give 10000 + 300
    // cents, or 103.
    s.account = [](std::string_view code, int year, int first, std::string_view keyword, int last) {
        if (code == "1001" && keyword == "期末余额")
            return Money::fromCents(year == 2026 ? 150000 : 90000);
        if (code == "1002" && keyword == "期末余额") return Money::fromCents(-2000);
        if (code == "1122") return Money::fromCents(first * 10000 + last * 100);
        return Money{};
    };
    // Any keyword other than exactly 流入 counts as an outflow here. So the 300 expected for 本期流入
    // and 本年累计流入, and 0 for 别的, depend on what the evaluator passes through.
    s.cashFlow = [](std::string_view code, int year, int first, std::string_view keyword,
                    int last) {
        // 01: months first..last, inflow 100 per month, outflow 30 per month
        if (code != "01" || year != 2026) return Money{};
        // For 一季度, months 1..3 give 3 months: 300 for inflow, 90 for outflow.
        const int months = last - first + 1;
        return Money::fromCents((keyword == "流入" ? 10000 : 3000) * months);
    };
    return s;
}

// Renders the cell's kind and payload as one string so a table row can state the whole expected
// result.
std::string cell(std::string_view text) {
    const CellValue v = evaluateStatementCell(text, sources());
    switch (v.kind) {
        case CellValue::Kind::Kept:
            return "kept";
        case CellValue::Kind::Number:
            return "number " + v.number->toString();
        case CellValue::Kind::Text:
            return "text " + v.text;
        case CellValue::Kind::Error:
            return "error";
    }
    // Reached only if kind holds a value outside the four enumerators.
    return {};
}

TEST(FormulaCall, ParsesTheCallForms) {
    struct Case {
        const char* call;
        bool valid;
        // Defaults let invalid rows give just the call and false; for them only validity is
        // compared.
        FormulaCall::Kind kind = FormulaCall::Kind::Account;
        const char* code = "";
        const char* keyword = "";
        bool previousYear = false;
    } cases[] = {
        {R"(ASC("ZW,1001,期末余额"))", true, FormulaCall::Kind::Account, "1001", "期末余额"},
        {R"(ASC("ZW, 1001 , 期末余额 "))", true, FormulaCall::Kind::Account, "1001", "期末余额"},
        {R"(ASC("ZW,1001,期末余额,1"))", true, FormulaCall::Kind::Account, "1001", "期末余额",
         true},
        {R"(ASC('ZW,1001,年初余额'))", true, FormulaCall::Kind::Account, "1001", "年初余额"},
        {R"(ASC(ZW,1001,年初余额))", true, FormulaCall::Kind::Account, "1001", "年初余额"},
        {R"(ASC("XJ,01,本期流入"))", true, FormulaCall::Kind::CashFlow, "01", "本期流入"},
        {R"(ASC("XJ,0101,随便什么"))", true, FormulaCall::Kind::CashFlow, "0101", "随便什么"},
        {R"(ASC("ZWXJ,1001,期末余额"))", true, FormulaCall::Kind::Account, "1001", "期末余额"},
        {R"(ASC("帐套名称"))", true, FormulaCall::Kind::SetName},
        {R"(ASC("期间"))", true, FormulaCall::Kind::Period},
        {R"(ASC("期间,1"))", true, FormulaCall::Kind::Period, "", "", true},
        {R"(ASC("ZW,1001,期末余额,2"))", false},  // only ",1" marks the year before
        {R"(ASC("ZW,1001,期末余额,11"))", false},
        {R"(ASC("ZW,1001,期末余额"1))", false},
        {R"(ASC("ZW,10-01,期末余额"))", false},  // "-" in a code
        {R"(ASC("ZW,,期末余额"))", false},       // empty code
        {R"(ASC("ZW,1001,"))", false},           // empty keyword
        {R"(ASC("ZW,1001,余额"))", false},       // not an account keyword
        {R"(ASC("ZW,1001"))", false},
        {R"(ASC("AB,1001,期末余额"))", false},  // neither ZW nor XJ
        {R"(ASC("1001,ZW,期末余额"))", false},  // ZW after the first comma
        {R"(ASC())", false},
    };
    for (const Case& c : cases) {
        const auto call = parseFormulaCall(c.call);
        // ASSERT stops the test at the first row whose validity differs, so the field checks never
        // read an empty optional.
        ASSERT_EQ(call.has_value(), c.valid) << c.call;
        if (!call) continue;
        EXPECT_EQ(call->kind, c.kind) << c.call;
        EXPECT_EQ(call->code, c.code) << c.call;
        EXPECT_EQ(call->keyword, c.keyword) << c.call;
        EXPECT_EQ(call->previousYear, c.previousYear) << c.call;
    }
}

// Worked figures: 1500 + (-20) = 1480, and (1500 - (-20)) / 2 = 760. Code 9999 gets Money{}, which
// is zero, so the division fails. In the text row the call is replaced by 1500 but the remaining
// text is not accepted as a formula, so it is returned as text.
TEST(FormulaCall, CellsWithCallsAreAnsweredAndOthersKeptExactly) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {R"(ASC("ZW,1001,期末余额")+ASC("ZW,1002,期末余额"))", "number 1480"},
        {R"(asc("zw,1001,期末余额"))", "number 1500"},  // upper-cased before parsing
        {R"(ASC("ZW,1001,期末余额,1"))", "number 900"},
        {R"(ASC ("ZW,1122,本期借方累计"))", "number 103"},  // months 1..3 asked
        {R"((ASC("ZW,1001,期末余额")-ASC("ZW,1002,期末余额"))/2)", "number 760"},
        {R"(ASC("ZW,1001,期末余额")/ASC("ZW,9999,期末余额"))", "error"},  // division by zero
        {R"(ASC("ZW,10-01,期末余额"))", "error"},
        {R"(ASC("ZW,1001,期末余额")", "error"},                 // no ")"
        {R"((ASC("ZW,1001,期末余额")) *3)", "text (1500) *3"},  // the gate refuses it: text
        {R"(ASC("帐套名称"))", "text 甲公司"},
        {R"(编制单位：ASC("帐套名称"))", "text 编制单位：甲公司"},
        {R"(ASC("期间"))", "text 2026年一季度"},
        {R"(ASC("期间,1"))", "text 2025年一季度"},
        {R"(ASC("XJ,01,本期流入"))", "number 300"},
        {R"(ASC("XJ,01,流出"))", "number 90"},
        {R"(ASC("XJ,01,本年累计流入"))", "number 300"},  // months 1..3, never the whole year
        {R"(ASC("XJ,01,别的"))", "number 0"},
        {R"(asc("xj,0a,本期流入"))", "number 0"},  // a lower-case code is upper-cased: valid
        {"2013-12-31", "kept"},                    // a heading date stays text
        {"(1+2)*3", "kept"},
        {"资产负债表 Assets", "kept"},
        {"CASCADE", "kept"},
        {"", "kept"},
    };
    // Each row is labelled with its input so a failure names the cell.
    for (const Case& c : cases) EXPECT_EQ(cell(c.text), c.result) << c.text;
    // Matching ignores case and allows a space before the parenthesis.
    EXPECT_TRUE(containsFormulaCall(R"(x asc ("ZW"))"));
    EXPECT_FALSE(containsFormulaCall("BASIC"));
}

// With period 3月, first and last month are both 3. A result of 300 at 100 a month therefore shows
// that year-to-date starts in January and ends at month 3.
TEST(FormulaCall, YearToDateCashFlowStopsAtTheStatementsLastMonth) {
    CallSources s = sources();
    s.period = *fillPeriod(2026, "3月");
    const CellValue v = evaluateStatementCell(R"(ASC("XJ,01,本年累计流入"))", s);
    ASSERT_EQ(v.kind, CellValue::Kind::Number);
    EXPECT_EQ(v.number->toString(), "300");  // January to March, not to December
}

}  // namespace
}  // namespace chenglan
