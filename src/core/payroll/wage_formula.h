#pragma once
// Wage-item formulas: the check that runs when a formula is typed, and the
// compiled form the monthly calculation evaluates for every employee.
//
// Item names are read as whole tokens, the longest name first, so "补贴10"
// is never "补贴1" followed by "0". A compiled formula refers to items by
// their position in the list it was compiled against; arithmetic is the
// program's exact evaluator, never SQL.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/periodend/decimal.h"

namespace chenglan {

inline constexpr const char* kMsgFormulaInvalid = "算式不合法,请重新输入公式。  ";
inline constexpr const char* kMsgFormulaAdjacentOperators = "两个运算符相邻出错,请重新输入公式。";
inline constexpr const char* kMsgFormulaDivideByZero = "被零除错误,请重新输入公式。";
inline constexpr const char* kMsgFormulaEmptyParentheses = "出现\"()\",请重新输入公式。";
inline constexpr const char* kMsgFormulaIllegalCharacter = "含有非法字符,请重新输入公式。";
inline constexpr const char* kMsgFormulaParentheses = "括号前后不匹配,请重新输入公式。";
inline constexpr const char* kMsgFormulaCorrect = "公式正确。   ";

// The check of a formula over the names of the items in use: nullopt when it
// passes, else the message of the first rule it breaks. An empty formula
// passes. Beyond the character rules the text must also read as arithmetic
// (so "1.2.3" is refused as 算式不合法).
std::optional<std::string> checkWageFormula(std::string_view formula,
                                            const std::vector<std::string>& names);

// The formula as stored: without leading and trailing blanks (a blank
// formula is no formula).
std::string trimmedFormula(std::string_view formula);

// A formula compiled once against a list of names; evaluate() takes the
// names' values in the same order.
class WageFormula {
  public:
    static WageFormula compile(std::string_view formula, const std::vector<std::string>& names);

    struct Result {
        std::optional<Decimal> value;
        std::string error;  // the evaluator's reason: "除数为零", "未知的名称：..."
    };
    Result evaluate(const std::vector<Decimal>& values) const;

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    // Positions of the names the formula uses.
    const std::vector<std::size_t>& uses() const { return uses_; }

  private:
    std::string text_;       // as typed
    std::string rewritten_;  // names replaced by " _<position> "
    std::vector<std::size_t> uses_;
};

// Whether `formula` names `name` as a token (longest names first among `names`).
bool formulaUsesName(std::string_view formula, std::string_view name,
                     const std::vector<std::string>& names);

}  // namespace chenglan
