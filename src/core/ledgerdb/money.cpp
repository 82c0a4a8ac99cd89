/*
 * Implements Money's arithmetic, rounding and parsing on int64 cents. The integer operators use
 * checked builtins and throw MoneyOverflow instead of wrapping, and mulDiv works exactly on a
 * 128-bit intermediate. mulRounded and divRounded compute in long double, and roundCents prints
 * that value to 15 significant digits and hands the digit text to roundDecimal. parse trims, takes
 * a sign and validates the grouping and the digits, then calls the same roundDecimal with a shift
 * of two, so both paths share one half-away-from-zero rule. Formatting is left to formatDecimal
 * with scale 2.
 */
#include "core/ledgerdb/money.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/ledgerdb/number_format.h"

namespace chenglan {

namespace {

// Used only by mulDiv, so that the product of two int64 values cannot overflow.
__extension__ using Int128 = __int128;  // GCC/Clang builtin; no portable 128-bit type yet

// Negative values may reach this magnitude; positive ones stop one below it.
constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;  // |INT64_MIN|

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void throwOverflow(const char* op) {
    throw MoneyOverflow(std::string("money overflow in ") + op);
}

// Value of intDigits.fracDigits scaled by 10^shift, rounded half away from
// zero to an integer; nullopt outside int64. Both views hold digits only.
std::optional<std::int64_t> roundDecimal(std::string_view intDigits, std::string_view fracDigits,
                                         std::size_t shift, bool negative) {
    // Digits accumulate in mag, and each push checks the multiply, the add and the sign's limit.
    // shift further digits come from fracDigits, padded with '0', and the first digit beyond them
    // decides the rounding: "1" and "005" with shift 2 give 100, and the next digit '5' makes it
    // 101.
    const std::uint64_t limit = negative ? kMaxMagnitude : kMaxMagnitude - 1;
    std::uint64_t mag = 0;
    auto push = [&](char c) {
        return !__builtin_mul_overflow(mag, 10u, &mag) &&
               !__builtin_add_overflow(mag, static_cast<unsigned>(c - '0'), &mag) && mag <= limit;
    };
    for (char c : intDigits)
        if (!push(c)) return std::nullopt;
    for (std::size_t i = 0; i < shift; ++i)
        if (!push(i < fracDigits.size() ? fracDigits[i] : '0')) return std::nullopt;
    if (shift < fracDigits.size() && fracDigits[shift] >= '5' && ++mag > limit) return std::nullopt;
    // Negation in unsigned arithmetic, so a magnitude of 2^63 converts to the smallest int64.
    return negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
}

// Rounds a product expressed in cents. Cutting it to 15 significant digits
// first removes the noise of binary factors, so 10000 * 0.175 (really
// 1749.99999999999988...) is treated as the half-way 1750.0 it stands for.
Money roundCents(long double value, const char* op) {
    if (!std::isfinite(value)) throw std::domain_error(std::string("non-finite factor in ") + op);
    // A value of 2^63 cents or more would not fit even before rounding.
    if (std::fabs(value) >= 0x1p63L) throwOverflow(op);
    // Integer digits of the value: 1749.9999... has floor(log10) 3, so 4 digits and 11 decimals,
    // which prints "1750.00000000000". Values below 1 get more decimals, capped at 20.
    const int intDigits =
        value == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    const int precision = std::clamp(15 - intDigits, 0, 20);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Lf", precision, std::fabs(value));
    const std::string_view text(buf);
    // The C locale may have been changed by the GUI: accept any decimal mark.
    const auto point = text.find_first_not_of("0123456789");
    const auto intPart = text.substr(0, point);
    const auto fracPart =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // signbit makes -0.0 negative, but a magnitude of 0 still gives 0 cents.
    const auto cents = roundDecimal(intPart, fracPart, 0, std::signbit(value));
    if (!cents) throwOverflow(op);
    return Money::fromCents(*cents);
}

}  // namespace

Money Money::operator-() const {
    std::int64_t r;
    // Only the smallest int64 has no negation, and it throws.
    if (__builtin_sub_overflow(std::int64_t{0}, cents_, &r)) throwOverflow("negation");
    return Money(r);
}

Money& Money::operator+=(Money other) {
    std::int64_t r;
    if (__builtin_add_overflow(cents_, other.cents_, &r)) throwOverflow("addition");
    cents_ = r;
    return *this;
}

Money& Money::operator-=(Money other) {
    std::int64_t r;
    if (__builtin_sub_overflow(cents_, other.cents_, &r)) throwOverflow("subtraction");
    cents_ = r;
    return *this;
}

Money& Money::operator*=(std::int64_t factor) {
    std::int64_t r;
    if (__builtin_mul_overflow(cents_, factor, &r)) throwOverflow("multiplication");
    cents_ = r;
    return *this;
}

Money Money::mulRounded(double factor) const {
    // The cents are widened before the multiply: 10000 cents times 0.175 gives 1750 cents.
    return roundCents(static_cast<long double>(cents_) * factor, "mulRounded");
}

Money Money::divRounded(double divisor) const {
    if (divisor == 0) throw std::domain_error("money divided by zero");
    return roundCents(static_cast<long double>(cents_) / divisor, "divRounded");
}

Money Money::mulDiv(std::int64_t num, std::int64_t den) const {
    if (den == 0) throw std::domain_error("money divided by zero");
    const Int128 product = static_cast<Int128>(cents_) * num;  // |product| <= 2^126
    // Division truncates toward zero, and the remainder takes the product's sign. When twice the
    // remainder's magnitude reaches the divisor's, q moves one step away from zero in the
    // direction of the true quotient's sign: 5 × 1 / 2 gives q 2, r 1, and then 3; -5 × 1 / 2
    // gives -2, then -3.
    Int128 q = product / den;
    const Int128 r = product % den;
    const Int128 absR = r < 0 ? -r : r;
    const Int128 absDen = den < 0 ? -static_cast<Int128>(den) : den;
    if (2 * absR >= absDen) q += (product < 0) != (den < 0) ? -1 : 1;
    // Rounding can push q just outside int64, so the range is checked after it.
    if (q > std::numeric_limits<std::int64_t>::max() ||
        q < std::numeric_limits<std::int64_t>::min())
        throwOverflow("mulDiv");
    return Money(static_cast<std::int64_t>(q));
}

std::optional<Money> Money::parse(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const auto intText = text.substr(0, point);
    const auto fracText =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Text with no digits at all ("", "-", ".") is refused, while "5." and ".5" pass.
    if (intText.empty() && fracText.empty()) return std::nullopt;

    // Integer part: digits, optionally grouped "1,234,567" (groups of three).
    std::string intDigits;
    std::size_t groupLen = 0;
    bool grouped = false;
    for (char c : intText) {
        if (isDigit(c)) {
            intDigits += c;
            ++groupLen;
        } else if (c == ',' && groupLen > 0 && (!grouped || groupLen == 3) && groupLen <= 3) {
            grouped = true;
            groupLen = 0;
        } else {
            return std::nullopt;
        }
    }
    if (grouped && groupLen != 3) return std::nullopt;
    for (char c : fracText)
        if (!isDigit(c)) return std::nullopt;

    // A shift of two turns the text into cents, rounding on the third decimal: "1.005" gives 101.
    const auto cents = roundDecimal(intDigits, fracText, 2, negative);
    if (!cents) return std::nullopt;
    return Money(*cents);
}

Money Money::parseOrThrow(std::string_view text) {
    if (auto m = parse(text)) return *m;
    throw std::invalid_argument("invalid money amount: '" + std::string(text) + "'");
}

std::optional<Money> Money::parseExact(std::string_view text) {
    // The check runs before parse so that extra decimals are refused instead of rounded.
    if (hasMoreThanCents(text)) return std::nullopt;
    return parse(text);
}

bool Money::hasMoreThanCents(std::string_view text) {
    const auto point = text.find('.');
    if (point == std::string_view::npos) return false;
    std::size_t digits = 0;
    // Counts the digits that directly follow the first '.', stopping at the first non-digit:
    // "1.000" has 3.
    for (std::size_t i = point + 1; i < text.size() && isDigit(text[i]); ++i) ++digits;
    return digits > 2;
}

std::string Money::format(std::string_view pattern) const {
    return formatDecimal(cents_, 2, pattern);
}

std::string Money::toString() const {
    return format("0.00");
}

}  // namespace chenglan
