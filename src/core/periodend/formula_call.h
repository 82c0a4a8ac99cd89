#pragma once
// The formula calls of a statement cell: ASC("ZW,1001,期末余额") for an
// account's figure, ASC("XJ,01,本期流入") for a cash-flow figure,
// ASC("帐套名称") and ASC("期间") for the heading texts, each with an optional
// trailing ",1" for the same figure of the year before.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/money.h"
#include "core/periodend/decimal.h"
#include "core/periodend/fill_period.h"

namespace chenglan {

struct FormulaCall {
    enum class Kind { SetName, Period, Account, CashFlow };
    Kind kind = Kind::Account;
    std::string code, keyword;
    bool previousYear = false;
};

// Parses one call, the text from "ASC" up to and including the first ")"
// after it, already upper-cased; nullopt for an invalid call.
std::optional<FormulaCall> parseFormulaCall(std::string_view call);

// A figure: code, year, first month, keyword, last month -> amount.
using FigureSource = std::function<Money(std::string_view code, int year, int firstMonth,
                                         std::string_view keyword, int lastMonth)>;

// What the calls of a fill are answered from.
struct CallSources {
    std::string setName;  // the account set's name as the account-set list shows it
    FillPeriod period;
    FigureSource account;   // ZW: the account figures
    FigureSource cashFlow;  // XJ: the cash-flow work sheet, keyword "流入" or "流出"
};

// The value of one parsed call as the text that replaces it.
std::string formulaCallValue(const FormulaCall& call, const CallSources& sources);

// True when the text holds a call: "ASC" (in any case) followed by "(".
bool containsFormulaCall(std::string_view text);

// A statement cell after its calls are answered.
struct CellValue {
    enum class Kind { Kept, Number, Text, Error };
    Kind kind = Kind::Kept;
    std::optional<Decimal> number;  // Number
    std::string text;               // Text: the cell's new text; Error: why
};

// A cell without a call is kept exactly as it is. Otherwise the text is
// upper-cased, each call is replaced by its value left to right, and the
// result is a number when checkFormula accepts it (then it must evaluate),
// else text. An invalid call or arithmetic that fails is an Error.
CellValue evaluateStatementCell(std::string_view text, const CallSources& sources);

}  // namespace chenglan
