#pragma once
// bb_xjll_result: the cash-flow figures the statement formulas of type XJ
// read from the voucher splits. A code stands for itself and every code
// below it.

#include <optional>
#include <string_view>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/periodend/fill_period.h"

namespace chenglan {

class Database;

// The inflow ("流入") or outflow ("流出") sum of months first..last of the
// year; 0 for no rows or another keyword. A database failure is reported
// as "bb_xjll_result--" + message and gives 0.
Money cashFlowResult(Database& db, std::string_view code, int year, int firstMonth,
                     std::string_view keyword, int lastMonth, const ErrorSink& onError = {});

// The statement keywords: "流入"/"本期流入" and "流出"/"本期流出" over the
// period's months; "本年累计流入"/"本年累计流出" from January to the
// period's last month, so that a statement of March never shows April.
bool isCashFlowKeyword(std::string_view keyword);
Money cashFlowValue(Database& db, std::string_view code, std::string_view keyword,
                    const FillPeriod& period, const ErrorSink& onError = {});
Money cashFlowValue(Database& db, std::string_view code, std::string_view keyword, int year,
                    int firstMonth, int lastMonth, const ErrorSink& onError = {});

}  // namespace chenglan
