/*
 * Computes the cash-flow amounts that statement cells ask for, by summing the stored split rows of
 * a code and every code below it over a range of months. cashFlowValue maps each statement keyword
 * to one cashFlowResult call with the right month range and direction.
 */
#include "core/periodend/cash_flow_value.h"

#include "core/ledgerdb/database.h"

namespace chenglan {

Money cashFlowResult(Database& db, std::string_view code, int year, int firstMonth,
                     std::string_view keyword, int lastMonth, const ErrorSink& onError) {
    const bool inflow = keyword == "流入";
    // Any keyword other than the two directions gives zero without touching the database.
    if (!inflow && keyword != "流出") return {};
    // The code is compared as a bound prefix, so no text of it reaches the SQL.
    constexpr const char* kSql =
        "SELECT sum(lrje), sum(lcje) FROM xjll_gzdg WHERE kjnf = ?1 AND kjyf >= ?2 AND "
        "kjyf <= ?3 AND substr(bm, 1, length(?4)) = ?4";
    try {
        Statement st = db.prepare(kSql);
        st.bindAll(year, firstMonth, lastMonth, code);
        if (!st.step()) return {};
        const int column = inflow ? 0 : 1;
        // SUM over no rows is NULL, which reads as zero.
        return st.isNull(column) ? Money() : st.money(column);
    } catch (const DbError& e) {
        report(onError, "bb_xjll_result--" + e.engineMessage());
        return {};
    }
}

bool isCashFlowKeyword(std::string_view k) {
    return k == "流入" || k == "本期流入" || k == "流出" || k == "本期流出" ||
           k == "本年累计流入" || k == "本年累计流出";
}

Money cashFlowValue(Database& db, std::string_view code, std::string_view keyword, int year,
                    int firstMonth, int lastMonth, const ErrorSink& onError) {
    if (keyword == "流入" || keyword == "本期流入")
        return cashFlowResult(db, code, year, firstMonth, "流入", lastMonth, onError);
    if (keyword == "流出" || keyword == "本期流出")
        return cashFlowResult(db, code, year, firstMonth, "流出", lastMonth, onError);
    if (keyword == "本年累计流入")
        return cashFlowResult(db, code, year, 1, "流入", lastMonth, onError);
    if (keyword == "本年累计流出")
        return cashFlowResult(db, code, year, 1, "流出", lastMonth, onError);
    return {};
}

Money cashFlowValue(Database& db, std::string_view code, std::string_view keyword,
                    const FillPeriod& period, const ErrorSink& onError) {
    return cashFlowValue(db, code, keyword, period.year, period.firstMonth, period.lastMonth,
                         onError);
}

}  // namespace chenglan
