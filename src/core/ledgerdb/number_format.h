#pragma once
// Display patterns for exact decimal numbers: the one renderer behind
// Money::format and the report's number columns, so amounts and quantities
// read a pattern the same way.
//
// A pattern is "pos;neg;zero" built from 0 # , . and literal text:
// - A negative value without its own section gets a '-' before the whole
//   section (prefix included); a negative section prints the magnitude with
//   only its own sign text. A missing or empty zero section falls back to the
//   positive one; a value that rounds to zero uses the zero section when there
//   is one and never shows a minus sign.
// - Integer digits: '0' from the first '0' onwards forces a digit, '#' prints
//   none ("#.##" gives ".5" and "" for zero). Any ',' before the point groups
//   by three.
// - Decimals: as many as placeholders after the point, rounded half away from
//   zero, trailing zeros dropped down to the last '0'; the point only shows
//   with a digit.
// - Text before the first / after the last number character is copied as is;
//   other characters inside the number are ignored; sections past the third
//   are ignored; quotes are not special. An empty pattern behaves as "0.##".

#include <cstdint>
#include <string>
#include <string_view>

namespace chenglan {

// The value is `digits` (the magnitude's decimal digits, leading zeros
// allowed, empty = 0) times 10^-scale; scale may be negative.
std::string formatDecimal(bool negative, std::string_view digits, int scale,
                          std::string_view pattern);

// unscaled × 10^-scale: amounts in cents pass scale 2, whole numbers 0.
std::string formatDecimal(std::int64_t unscaled, int scale, std::string_view pattern);

}  // namespace chenglan
