#pragma once
// An exact decimal number for formulas: a signed 128-bit mantissa and a count
// of decimal places (value = mantissa / 10^scale). No binary floating point is
// involved anywhere, so 0.1 + 0.2 is 0.3.
//
// Limits and rounding:
//   - at most 38 significant digits; a result beyond that is an overflow,
//     reported, never wrapped (so is a product whose exact digits exceed 38
//     before it is rounded to 12 places, e.g. two 20-digit operands);
//   - at most kMaxScale (12) decimal places: a product with more places and
//     every quotient are rounded to 12 places, half away from zero;
//   - roundedToCents() rounds to two places, half away from zero, for callers
//     that store money.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/money.h"

namespace chenglan {

// GCC/Clang builtin; no portable 128-bit type yet.
__extension__ using DecimalMantissa = __int128;

class Decimal {
  public:
    static constexpr int kMaxScale = 12;
    static constexpr int kMaxDigits = 38;

    enum class Error { None, Overflow, DivisionByZero };

    constexpr Decimal() = default;
    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
    static Decimal fromMoney(Money m) { return Decimal(m.cents(), 2).normalized(); }
    // Plain decimal text: optional sign, digits, an optional point with
    // digits ("12", "-3.50", ".5", "5."); at most 12 decimals and 38 digits.
    // No blanks, no grouping, no exponent.
    static std::optional<Decimal> parse(std::string_view text);

    bool isZero() const { return mantissa_ == 0; }
    bool isNegative() const { return mantissa_ < 0; }
    int scale() const { return scale_; }

    // Arithmetic that reports instead of overflowing: on error the result is
    // nullopt and `error` (when given) says why.
    static std::optional<Decimal> add(Decimal a, Decimal b, Error* error = nullptr);
    static std::optional<Decimal> subtract(Decimal a, Decimal b, Error* error = nullptr);
    static std::optional<Decimal> multiply(Decimal a, Decimal b, Error* error = nullptr);
    static std::optional<Decimal> divide(Decimal a, Decimal b, Error* error = nullptr);
    Decimal negated() const { return Decimal(-mantissa_, scale_); }

    // Two places, half away from zero; nullopt beyond Money's range.
    std::optional<Money> roundedToCents() const;
    // The shortest form: "1234.5", "-80", "0"; no grouping, no exponent.
    std::string toString() const;

    friend bool operator==(const Decimal& a, const Decimal& b) {
        return a.normalized().mantissa_ == b.normalized().mantissa_ &&
               a.normalized().scale_ == b.normalized().scale_;
    }

  private:
    Decimal(DecimalMantissa mantissa, int scale) : mantissa_(mantissa), scale_(scale) {}
    // Trailing zero decimals dropped.
    Decimal normalized() const;
    // Rounded to `places` decimals (places < scale_), half away from zero.
    Decimal roundedTo(int places) const;

    DecimalMantissa mantissa_ = 0;
    int scale_ = 0;
};

}  // namespace chenglan
