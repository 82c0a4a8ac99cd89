/*
 * Checks the period and account range that the book dialogs share, and lists the accounts of a
 * code range from iteminfo. periodRefusal and rangeRefusal each return the message to show, or
 * nothing when the input passes. accountsInRange runs one query whose filter depends on
 * wholeCodes. An empty end leaves that side of the range open.
 */
#include "core/books/book_conditions.h"

#include <cstdint>

#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"

namespace chenglan {

std::optional<std::string> periodRefusal(const AccountSetInfo& info, const BookPeriod& p,
                                         bool compareLast) {
    if (p.firstMonth < 1 || p.firstMonth > 12 || p.lastMonth < 1 || p.lastMonth > 12)
        return "月份应在1到12之间";
    if (p.firstMonth > p.lastMonth) return "起始月份不能大于终止月份";
    // Only the first month is held against the start. With a start in month 4 of year Y, a period
    // of Y from month 3 is refused here even if it runs past month 4.
    if (p.year < info.startYear || (p.year == info.startYear && p.firstMonth < info.startMonth))
        return kMsgBeforeStart;
    // With compareLast, a period of months 2..5 against current month 4 is refused on its last
    // month; without it, the same period passes because month 2 is not after month 4.
    const int compared = compareLast ? p.lastMonth : p.firstMonth;
    if (p.year > info.currentYear || (p.year == info.currentYear && compared > info.currentMonth))
        return compareLast ? kMsgLastAfterCurrent : kMsgFirstAfterCurrent;
    return std::nullopt;
}

std::optional<std::string> rangeRefusal(const std::string& from, const std::string& to) {
    if (from.empty() && to.empty()) return kMsgChooseRange;
    // Codes compare as text, so from "2" and to "1001" is refused, because "2" sorts after "1001".
    // One empty end passes.
    if (!from.empty() && !to.empty() && from > to) return kMsgRangeOrder;
    return std::nullopt;
}

std::string pastCodePrefix(std::string code) {
    while (!code.empty() && static_cast<unsigned char>(code.back()) == 0xFF) code.pop_back();
    if (!code.empty()) code.back() = static_cast<char>(code.back() + 1);
    return code;
}

std::vector<RangeAccount> accountsInRange(Database& db, const std::string& from,
                                          const std::string& to, bool wholeCodes) {
    // An empty end does not limit the range.
    const std::string where = wholeCodes ? "(?1 = '' OR itembm >= ?1) AND (?2 = '' OR itembm <= ?2)"
                                         : "(?1 = '' OR substr(itembm, 1, length(?1)) >= ?1) AND "
                                           "(?2 = '' OR substr(itembm, 1, length(?2)) <= ?2)";
    // In prefix mode, to "1002" keeps "100201" because its first four characters equal "1002".
    // With whole codes, "100201" sorts above "1002" and is left out.
    Statement st = db.prepare(
        "SELECT itembm, itemmc, COALESCE(kmjc, 0), COALESCE(id, 0), COALESCE(parent, -1) "
        "FROM iteminfo WHERE " +
        where + " ORDER BY itembm, kmjc");
    st.bindAll(from, to);
    std::vector<RangeAccount> out;
    while (st.step())
        out.push_back({st.text(0), st.text(1), st.integer(2), st.int64(3), st.int64(4)});
    return out;
}

}  // namespace chenglan
