#pragma once
// An amount in Chinese capital numerals, as a voucher's total is written
// (壹仟贰佰叁拾肆元伍角陆分) or a plain number (叁点贰伍).

#include <string>
#include <string_view>

#include "core/ledgerdb/money.h"

namespace chenglan {

inline constexpr int kWordsMoney = 0;  // 元, 角, 分
inline constexpr int kWordsPlain = 1;  // 点 and digits

// `value` is a decimal text: an optional sign, digits, optionally a point and
// more digits ("1234.56", "-5", ".5"). In money mode a value with more than two
// decimals is first rounded half away from zero (2.999 -> 叁元整, 2.005 ->
// 贰元零壹分). A bare "拾" stands only at the very start of the amount
// (10 -> 拾元整, 100000 -> 拾万元整); after 零 it is "壹拾" (10010 ->
// 壹万零壹拾元整). Any other mode gives an empty text. Throws
// std::invalid_argument for a text that is no decimal number.
std::string amount_in_words(int mode, std::string_view value);

// The same for an exact amount of money; mode 1 writes it as a plain number.
std::string amount_in_words(int mode, Money value);

}  // namespace chenglan
