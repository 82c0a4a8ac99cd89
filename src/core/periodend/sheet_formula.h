#pragma once
// The values of a filled statement sheet as the program shows them: numbers
// and texts as stored, and the sheet's own simple formulas (=B5+B6,
// =SUM(B5:B9), + - * / of references and numbers) computed with the formula
// evaluator. A formula beyond that shows as its text.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/periodend/decimal.h"
#include "core/periodend/xlsx_workbook.h"

namespace chenglan {

struct SheetValue {
    int row = 0, column = 0;
    std::string text;  // the number in its shortest form, or the text
    bool isNumber = false;
};

// Every non-empty cell of the sheet with its shown value, in row order.
std::vector<SheetValue> sheetValues(const std::vector<XlsxCell>& cells);

}  // namespace chenglan
