/*
 * Runs checkFormula over a table of typed formulas, each group marked with the rule of the gate it
 * meets, and compares acceptance case by case. Only the form of the text is judged: "1 2" passes
 * though evaluation refuses it, while a blank after ")" fails.
 */
#include "core/periodend/check_formula.h"

#include <gtest/gtest.h>

namespace chenglan {
namespace {

TEST(CheckFormula, FollowsEachRuleOfTheGate) {
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {
        {"1500+-20", true},
        {"(1+2)*3", true},
        {"(1+2) *3", false},  // a blank after ")"
        {"-5", true},
        {"+5", true},
        {"1 2", true},  // the gate lets it through;
                        // evaluation refuses it
        {"  ", false},  // rule 1
        {"", false},
        {"1,5", false},  // rule 2
        {"1a", false},
        {"2013-12-31", true},
        {"*5", false},  // rule 3
        {".5", false},
        {"/5", false},
        {"5*", false},
        {"5+", false},
        {"5-", false},
        {"5.", false},
        {"5/", false},
        {"5**2", false},  // rule 4
        {"5*/2", false},
        {"5..2", false},
        {"5*-2", true},
        {"5--2", true},
        {"5+(-2)", true},
        {"()", false},  // rule 5
        {"1+()", false},
        {"2(3)", false},  // rule 6
        {"(*2)", false},
        {"(/2)", false},
        {"(-2)", true},
        {"((2))", true},
        {"(2+)", false},  // rule 7
        {"(2)3", false},
        {"(2)-(3)", true},
        {"(2)", true},
        {")2(", false},  // rule 8
        {"(2", false},
        {"2)", false},
        {"((2)", false},
    };
    // The streamed text names the failing formula.
    for (const Case& c : cases) EXPECT_EQ(checkFormula(c.text), c.accepted) << c.text;
}

}  // namespace
}  // namespace chenglan
