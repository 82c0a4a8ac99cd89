/*
 * Implements Decimal as an integer mantissa with a scale, so the value is mantissa / 10^scale,
 * with the mantissa capped at kLimit and the scale at kMaxScale. Each operation aligns or
 * multiplies mantissas with overflow-checked builtins. It returns a normalized result without
 * trailing fractional zeros. On failure it returns nullopt and, when an Error pointer is given,
 * records the reason. roundedToCents converts a value to Money in whole cents.
 */
#include "core/periodend/decimal.h"

#include <algorithm>
#include <limits>

namespace chenglan {
namespace {

using Int = DecimalMantissa;

// 10^n for n in 0..38.
Int pow10(int n) {
    Int p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The largest magnitude a mantissa may have: 38 nines.
const Int kLimit = pow10(Decimal::kMaxDigits) - 1;

bool fits(Int v) {
    return v <= kLimit && v >= -kLimit;
}

// Aligns a mantissa to a larger scale. 1.5, held as (15, 1), raised by 2 places becomes 1500;
// overflow or a result past kLimit fails.
bool scaleUp(Int v, int places, Int& out) {
    return !__builtin_mul_overflow(v, pow10(places), &out) && fits(out);
}

// a / b rounded half away from zero; b != 0, |a|,|b| within kLimit.
Int divideRounded(Int a, Int b) {
    // Rounds half away from zero. 25/10 gives 3, -25/10 gives -3, and 24/10 gives 2.
    Int q = a / b, r = a % b;
    if (r < 0) r = -r;
    const Int absB = b < 0 ? -b : b;
    if (r >= absB - r) q += ((a < 0) != (b < 0)) ? -1 : 1;
    return q;
}

void setError(Decimal::Error* error, Decimal::Error e) {
    if (error) *error = e;
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    Int m = 0;
    int digits = 0, scale = 0;
    bool point = false, any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        any = true;
        // Fractional digits past kMaxScale are rejected, not rounded.
        if (point && ++scale > kMaxScale) return std::nullopt;
        // Leading zeros do not count toward the digit limit, so "000123" counts 3 digits.
        if (m != 0 || c != '0') ++digits;
        if (digits > kMaxDigits) return std::nullopt;
        m = m * 10 + (c - '0');
    }
    // An input of "", "-" or "." is rejected, while "5." and ".5" are accepted.
    if (!any) return std::nullopt;
    return Decimal(negative ? -m : m, scale).normalized();
}

Decimal Decimal::normalized() const {
    Decimal d = *this;
    // 1.2300, held as (12300, 4), becomes (123, 2).
    while (d.scale_ > 0 && d.mantissa_ % 10 == 0) {
        d.mantissa_ /= 10;
        --d.scale_;
    }
    if (d.mantissa_ == 0) d.scale_ = 0;
    return d;
}

Decimal Decimal::roundedTo(int places) const {
    // Callers pass places no larger than the scale. For example, 1.235 rounds to 2 places by
    // 1235/10, giving 124, so 1.24.
    return Decimal(divideRounded(mantissa_, pow10(scale_ - places)), places).normalized();
}

std::optional<Decimal> Decimal::add(Decimal a, Decimal b, Error* error) {
    // Both operands are brought up to the larger scale before adding.
    const int scale = std::max(a.scale_, b.scale_);
    Int x, y, sum;
    if (!scaleUp(a.mantissa_, scale - a.scale_, x) || !scaleUp(b.mantissa_, scale - b.scale_, y) ||
        __builtin_add_overflow(x, y, &sum) || !fits(sum)) {
        setError(error, Error::Overflow);
        return std::nullopt;
    }
    return Decimal(sum, scale).normalized();
}

std::optional<Decimal> Decimal::subtract(Decimal a, Decimal b, Error* error) {
    return add(a, b.negated(), error);
}

std::optional<Decimal> Decimal::multiply(Decimal a, Decimal b, Error* error) {
    // Stripping trailing zeros first keeps the mantissas small, so fewer products overflow.
    a = a.normalized();
    b = b.normalized();
    Int product;
    if (__builtin_mul_overflow(a.mantissa_, b.mantissa_, &product)) {
        setError(error, Error::Overflow);
        return std::nullopt;
    }
    Decimal d(product, a.scale_ + b.scale_);
    // A product with more than kMaxScale places is rounded half away from zero.
    if (d.scale_ > kMaxScale) d = d.roundedTo(kMaxScale);
    if (!fits(d.mantissa_)) {
        setError(error, Error::Overflow);
        return std::nullopt;
    }
    return d.normalized();
}

std::optional<Decimal> Decimal::divide(Decimal a, Decimal b, Error* error) {
    if (b.mantissa_ == 0) {
        setError(error, Error::DivisionByZero);
        return std::nullopt;
    }
    a = a.normalized();
    b = b.normalized();
    // a/b = (ma / mb) * 10^(sb - sa), carried to kMaxScale places; the last
    // place rounds on the exact remainder.
    const int shift = kMaxScale + b.scale_ - a.scale_;
    Int numerator;
    if (__builtin_mul_overflow(a.mantissa_, pow10(shift), &numerator)) {
        setError(error, Error::Overflow);
        return std::nullopt;
    }
    const Int q = divideRounded(numerator, b.mantissa_);
    if (!fits(q)) {
        setError(error, Error::Overflow);
        return std::nullopt;
    }
    return Decimal(q, kMaxScale).normalized();
}

std::optional<Money> Decimal::roundedToCents() const {
    // 12.345 rounds to 12.35, or 1235 cents. 3.5 is scaled up to 350 cents.
    const Decimal d = scale_ > 2 ? roundedTo(2) : *this;
    Int cents;
    // A cent count outside the int64 range yields nullopt.
    if (!scaleUp(d.mantissa_, 2 - d.scale_, cents) ||
        cents > std::numeric_limits<std::int64_t>::max() ||
        cents < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Money::fromCents(static_cast<std::int64_t>(cents));
}

std::string Decimal::toString() const {
    const Decimal d = normalized();
    Int m = d.mantissa_ < 0 ? -d.mantissa_ : d.mantissa_;
    std::string digits;
    // Runs at least once, so zero prints as "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (d.scale_ > 0) {
        // Pads so that a digit stands before the point: (5, 3) gives "0005", which becomes
        // "0.005".
        if (static_cast<int>(digits.size()) <= d.scale_)
            digits.insert(0, static_cast<std::size_t>(d.scale_ + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(d.scale_), 1, '.');
    }
    return d.mantissa_ < 0 ? "-" + digits : digits;
}

}  // namespace chenglan
