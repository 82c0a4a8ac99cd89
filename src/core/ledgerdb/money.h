// Money: an exact amount in integer cents (two decimals, as in the books).
//
// Rounding policy: every rounding is half away from zero on the decimal value
// (1.005 -> 1.01, -1.005 -> -1.01). Rounding happens only in
//   - parse(), when the text has more than two decimals (parseExact(), which
//     every input path uses, refuses such text instead: an amount typed or
//     imported is never rounded);
//   - mulRounded() / divRounded(), whose product is first reduced to 15
//     significant decimal digits, so that binary noise of the double factor
//     (0.175 is stored as 0.17499999...) does not move a half-way result;
//   - mulDiv(), exactly, on a 128-bit intermediate;
//   - format(), when a pattern shows fewer than two decimals.
//
// Error policy: results outside the int64 range of cents (including negating
// the smallest value) throw MoneyOverflow and never wrap; division by zero and
// non-finite factors throw std::domain_error; parse() returns nullopt for
// malformed or out-of-range text and parseOrThrow() throws
// std::invalid_argument.
//
// There is deliberately no way to build a Money from a double: the floating
// overloads below are deleted so that `m * 1.5` cannot silently truncate.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace chenglan {

class MoneyOverflow : public std::overflow_error {
  public:
    using std::overflow_error::overflow_error;
};

class Money {
  public:
    constexpr Money() = default;

    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    template <std::floating_point F>
    static Money fromCents(F) = delete;

    constexpr std::int64_t cents() const { return cents_; }
    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isNegative() const { return cents_ < 0; }

    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

    Money abs() const { return cents_ < 0 ? -*this : *this; }
    Money operator-() const;

    Money& operator+=(Money other);
    Money& operator-=(Money other);
    Money& operator*=(std::int64_t factor);
    template <std::floating_point F>
    Money& operator*=(F) = delete;

    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend Money operator*(Money a, std::int64_t factor) { return a *= factor; }
    friend Money operator*(std::int64_t factor, Money a) { return a *= factor; }
    template <std::floating_point F>
    friend Money operator*(Money, F) = delete;
    template <std::floating_point F>
    friend Money operator*(F, Money) = delete;

    // For exchange rates and unit prices, which the program keeps as doubles.
    Money mulRounded(double factor) const;
    Money divRounded(double divisor) const;
    // this * num / den, exact up to the final rounding.
    Money mulDiv(std::int64_t num, std::int64_t den) const;

    // Accepts "1,234.56", " -12.5 ", "+3", ".5", "5."; thousands separators
    // must group by three so that a decimal comma ("1,50") is refused rather
    // than read as 150. Empty text is nullopt, not zero.
    static std::optional<Money> parse(std::string_view text);
    static Money parseOrThrow(std::string_view text);
    // As parse(), but nullopt for more than two decimals ("1.005", "1.000").
    static std::optional<Money> parseExact(std::string_view text);
    // The text has more than two digits after its decimal point, so that a
    // caller can say why parseExact() refused it.
    static bool hasMoreThanCents(std::string_view text);

    // Display patterns "pos;neg;zero" built from 0 # , . and literal text.
    // - A negative value without its own section gets a '-' before the whole
    //   section (prefix included); a negative section prints the magnitude
    //   with only its own sign text. A missing or empty zero section falls
    //   back to the positive one; a value that rounds to zero uses the zero
    //   section when there is one and never shows a minus sign.
    // - Integer digits: '0' from the first '0' onwards forces a digit, '#'
    //   prints none ("#.##" gives ".5" and "" for zero). Any ',' before the
    //   point groups by three.
    // - Decimals: as many as placeholders after the point, trailing zeros
    //   dropped down to the last '0'; the point only shows with a digit.
    // - Text before the first / after the last number character is copied
    //   as is; other characters inside the number are ignored; sections past
    //   the third are ignored; quotes are not special. An empty pattern
    //   behaves as "0.##".
    std::string format(std::string_view pattern) const;
    // "-1234.50": the form used for storage and CSV.
    std::string toString() const;

  private:
    constexpr explicit Money(std::int64_t cents) : cents_(cents) {}
    std::int64_t cents_ = 0;
};

}  // namespace chenglan
