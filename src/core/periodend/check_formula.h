#pragma once
// The gate a statement cell passes before it is evaluated as arithmetic: only
// digits, blanks, parentheses and + - * / . in a shape that can be a sum.
// A text it refuses is stored as text; one it accepts still has to evaluate
// (evaluateFormula), which catches what the gate lets through ("1 2").

#include <string_view>

namespace chenglan {

bool checkFormula(std::string_view text);

}  // namespace chenglan
