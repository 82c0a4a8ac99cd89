/*
 * Checks a voucher against the amount limits at three levels. First, each line's amounts, rate,
 * quantities and price are checked against digit limits and against what its account allows.
 * Second, the voucher's debit and credit totals are checked. Third, for each top-level account in
 * a month, the saved lines plus the new ones are checked. Month sums are built as MonthLoad
 * values, from lines with add, from other loads with +=, or from the database by storedMonthLoad,
 * and monthBoundsRefusal judges them. A refusal is a message naming the line or month and the
 * limit; nullopt means in bounds.
 */
#include "core/vouchers/voucher_bounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "core/ledgerdb/database.h"
#include "core/vouchers/currency.h"

namespace chenglan {
namespace {

// Magnitudes are summed up to one cent past the limit: enough to refuse,
// and never near an overflow.
constexpr std::int64_t kPastLimit = kMaxAmountCents + 1;

// Returns the absolute value in cents, but any value beyond kPastLimit in either direction becomes
// kPastLimit, so llabs only ever sees values within ±kPastLimit.
std::int64_t magnitude(Money m) {
    const std::int64_t c = m.cents();
    return c > kPastLimit || c < -kPastLimit ? kPastLimit : std::llabs(c);
}

// With both sum and more in 0..kPastLimit the result stays in that range: more is clamped first,
// then the sum. For example, sum = kPastLimit - 5 and more = 10 gives kPastLimit.
void addCapped(std::int64_t& sum, std::int64_t more) {
    sum = std::min(sum + std::min(more, kPastLimit), kPastLimit);
}

constexpr double kRateLimit = 1e9;  // nine integer digits, as the currency editor allows

}  // namespace

std::optional<std::string> lineBoundsRefusal(const VoucherLine& l, int n,
                                             const LineAccount& account) {
    const std::pair<Money, const char*> amounts[] = {
        {l.debit, "借方金额"}, {l.credit, "贷方金额"}, {l.foreignAmount, "外币金额"}};
    for (const auto& [amount, name] : amounts)
        if (!amountWithinLimit(amount))
            return fmt::format("第{}行 {}的整数部分最多{}位", n, name, kMaxAmountIntegerDigits);
    // Written as a negated conjunction so that a NaN rate, which fails both comparisons, is
    // refused as well.
    if (!(l.rate > -kRateLimit && l.rate < kRateLimit))
        return fmt::format("第{}行 汇率的整数部分最多{}位", n, kMaxRateIntegerDigits);
    // This check comes after the digit checks, so even an in-range rate or foreign amount is
    // refused on an account that does not carry foreign currency.
    if (!account.foreign && (l.rate != 0 || !l.foreignAmount.isZero()))
        return fmt::format("第{}行 科目{}不核算外币,不能有外币金额和汇率", n, trimBlanks(l.code));
    const std::pair<double, const char*> figures[] = {
        {l.debitQuantity, "借方数量"}, {l.creditQuantity, "贷方数量"}, {l.unitPrice, "单价"}};
    for (const auto& [value, name] : figures)
        if (!quantityWithinLimit(value))
            return fmt::format("第{}行 {}的整数部分最多{}位", n, name, kMaxQuantityIntegerDigits);
    if (!account.quantity && (l.debitQuantity != 0 || l.creditQuantity != 0 || l.unitPrice != 0))
        return fmt::format("第{}行 科目{}不是数量核算科目,不能有数量和单价", n, trimBlanks(l.code));
    return std::nullopt;
}

std::optional<std::string> totalBoundsRefusal(const VoucherTotals& totals) {
    if (!amountWithinLimit(totals.debit))
        return fmt::format("凭证的借方合计超过{}", amountLimitText());
    if (!amountWithinLimit(totals.credit))
        return fmt::format("凭证的贷方合计超过{}", amountLimitText());
    return std::nullopt;
}

// Lines count by magnitude, so a negative amount raises its column's load rather than lowering it.
void MonthLoad::add(const VoucherLine& l) {
    addCapped(debit, magnitude(l.debit));
    addCapped(credit, magnitude(l.credit));
    addCapped(foreign, magnitude(l.foreignAmount));
}

MonthLoad& MonthLoad::operator+=(const MonthLoad& o) {
    addCapped(debit, o.debit);
    addCapped(credit, o.credit);
    addCapped(foreign, o.foreign);
    return *this;
}

// Because the sums are capped at kPastLimit, a combined total past the limit still reads as
// greater than kMaxAmountCents without overflowing. Only the first column over the limit, in the
// order debit, credit, foreign, is reported.
std::optional<std::string> monthBoundsRefusal(int year, int month, std::string_view root,
                                              const MonthLoad& stored, const MonthLoad& adding) {
    MonthLoad total = stored;
    total += adding;
    const std::pair<std::int64_t, const char*> sides[] = {
        {total.debit, "借方"}, {total.credit, "贷方"}, {total.foreign, "外币"}};
    for (const auto& [sum, side] : sides)
        if (sum > kMaxAmountCents)
            return fmt::format("{}年{}月科目{}的{}金额合计将超过{}", year, month, root, side,
                               amountLimitText());
    return std::nullopt;
}

MonthLoad storedMonthLoad(Database& db, int year, int month, std::string_view root,
                          const std::optional<VoucherKey>& except) {
    // Codes are digits, so '~' sorts after every code that begins with root.
    Statement st = db.prepare(
        "SELECT jfje, dfje, wbjf FROM account WHERE itembm >= ?3 AND itembm <= ?3 || '~' AND "
        "kjnf = ?1 AND kjyf = ?2 AND NOT (kjnf = ?4 AND kjyf = ?5 AND pzbh = ?6)");
    // When except is empty, a zero key fills the last three parameters so the same statement
    // serves both cases.
    const VoucherKey none{0, 0, 0};
    const VoucherKey& skip = except ? *except : none;
    st.bindAll(year, month, std::string(root), skip.year, skip.month, skip.number);
    MonthLoad load;
    while (st.step()) {
        addCapped(load.debit, magnitude(st.money(0)));
        addCapped(load.credit, magnitude(st.money(1)));
        addCapped(load.foreign, magnitude(st.money(2)));
        // Once all three columns reach the cap, no further row can change the result, so reading
        // stops early.
        if (load.debit >= kPastLimit && load.credit >= kPastLimit && load.foreign >= kPastLimit)
            break;
    }
    return load;
}

}  // namespace chenglan
