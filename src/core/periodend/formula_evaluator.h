#pragma once
// The program's one arithmetic evaluator, for statement cells and wage-item
// formulas: numbers, + - * / with the usual precedence, parentheses, chains
// of unary signs (1500+-20, --3) and blanks between tokens. Arithmetic is
// exact (see Decimal); quotients carry 12 decimals, rounded half away from
// zero. Division by zero, overflow and malformed text are reported, never
// thrown or crashed on.
//
// Names: when a resolver is given, a word (letters, CJK text, digits and '_',
// not starting with a digit) is a named value, looked up through it; a name
// the resolver does not know is an error. Without a resolver every word is
// malformed text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/periodend/decimal.h"

namespace chenglan {

struct FormulaValue {
    std::optional<Decimal> value;
    std::string error;  // why there is no value: "除数为零", "公式不完整" ...

    bool ok() const { return value.has_value(); }
};

using NameResolver = std::function<std::optional<Decimal>(std::string_view name)>;

FormulaValue evaluateFormula(std::string_view text, const NameResolver& names = {});

// The error texts, for callers that tell them apart.
inline constexpr const char* kFormulaDivisionByZero = "除数为零";
inline constexpr const char* kFormulaOverflow = "数值超出范围";
inline constexpr const char* kFormulaIncomplete = "公式不完整";
inline constexpr const char* kFormulaTooDeep = "括号嵌套过深";

}  // namespace chenglan
