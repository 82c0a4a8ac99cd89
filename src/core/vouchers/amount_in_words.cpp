/*
 * Writes a decimal text in capital numerals. parseDecimal splits the sign, the integer digits and
 * the fraction digits. In money mode roundToCents rounds on the digit string itself. integerWords
 * splits the integer into four-digit groups under 亿 and 万, and fourDigits spells each group,
 * putting 零 into the gaps. All the arithmetic works on digit strings, so an amount of any length
 * keeps every digit.
 */
#include "core/vouchers/amount_in_words.h"

#include <stdexcept>

namespace chenglan {
namespace {

constexpr const char* kDigits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};

// Expects d to be '0' to '9'; every caller passes digits that parseDecimal has already checked.
std::string digitWord(char d) {
    return kDigits[d - '0'];
}

// An empty or all-zero text gives "0", so later code always has at least one digit.
std::string stripLeadingZeros(std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

bool allZeros(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// Up to four digits, d1 d2 d3 d4. `leading` is true only for the group that
// opens the whole amount: there a ten stands as a bare "拾".
std::string fourDigits(std::string_view digits, bool leading) {
    // The caller passes at most four digits; the padding lets each position be read as d1 to d4.
    std::string padded(4 - digits.size(), '0');
    padded += digits;
    const char d1 = padded[0], d2 = padded[1], d3 = padded[2], d4 = padded[3];
    std::string thousands, hundreds, tens, units;
    // Trace "1001": 壹仟, hundreds becomes 零 because d1 is set, tens stays empty because d2 is zero,
    // and units is 壹, giving 壹仟零壹.
    if (d1 != '0') thousands = digitWord(d1) + "仟";
    if (d2 != '0')
        hundreds = digitWord(d2) + "佰";
    else if (d1 != '0')
        hundreds = "零";
    if (d3 != '0')
        tens = (leading && d1 == '0' && d2 == '0' && d3 == '1') ? "拾" : digitWord(d3) + "拾";
    else if (d2 != '0')
        tens = "零";
    if (d4 != '0') units = digitWord(d4);
    // Trailing zeros cut off the pending 零: "2000" gives 贰仟 and "2300" gives 贰仟叁佰, not 贰仟叁佰零.
    if (padded.ends_with("000")) return thousands;
    if (padded.ends_with("00")) return thousands + hundreds;
    if (d4 == '0') return thousands + hundreds + tens;
    return thousands + hundreds + tens + units;
}

// The integer part, digits without leading zeros.
std::string integerWords(const std::string& digits, bool leading) {
    if (digits == "0") return "零";
    const std::size_t n = digits.size();
    if (n <= 4) return fourDigits(digits, leading);
    const std::string low = digits.substr(n - 4);
    // A group whose first digit is 0 is below 1000, so the group above it and this group need a 零
    // between them.
    const auto below1000 = [](const std::string& four) { return four[0] == '0'; };
    if (n <= 8) {
        // Trace "10010": the upper part "1" gives 壹万. The low group "0010" is below 1000, so it
        // adds 零 followed by fourDigits("10", false), which is 壹拾: 壹万零壹拾.
        std::string text = integerWords(stripLeadingZeros(digits.substr(0, n - 4)), leading) + "万";
        if (!allZeros(low))
            text += below1000(low) ? "零" + fourDigits(stripLeadingZeros(low), false)
                                   : fourDigits(low, false);
        return text;
    }
    const std::string mid = digits.substr(n - 8, 4);
    std::string text = integerWords(stripLeadingZeros(digits.substr(0, n - 8)), leading) + "亿";
    // Trace "100001000": 壹亿 comes first. The middle group is zero and the low group is 1000 or
    // more, so 零 is added here, then 壹仟. A low group below 1000 brings its own 零 instead.
    if (!allZeros(mid))
        text += (below1000(mid) ? "零" : "") + fourDigits(stripLeadingZeros(mid), false) + "万";
    else if (!below1000(low))
        text += "零";
    if (!allZeros(low))
        text += (below1000(low) ? "零" : "") + fourDigits(stripLeadingZeros(low), false);
    return text;
}

struct Decimal {
    bool negative = false;
    std::string integer;   // digits without leading zeros, "0" at least
    std::string fraction;  // digits after the point, trailing zeros kept
};

Decimal parseDecimal(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    // Only the first character may be a sign, and only '-' makes the number negative.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
    std::string integer;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') integer += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') d.fraction += text[i++];
    }
    // Any character left over, or no digits at all ("-", "."), is rejected. ".5" passes with
    // integer "0".
    if (i != text.size() || (integer.empty() && d.fraction.empty()))
        throw std::invalid_argument("not a decimal number: \"" + std::string(text) + "\"");
    d.integer = stripLeadingZeros(integer);
    return d;
}

// Adds one to a digit string, carrying ("99" -> "100").
std::string increment(std::string digits) {
    // Scans from the last digit; each 9 becomes 0 and carries to the next digit. A string of all
    // nines gains a leading 1.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// Two decimals, half away from zero (on the magnitude, the sign stays apart).
void roundToCents(Decimal& d) {
    if (d.fraction.size() <= 2) return;
    // Only the third decimal decides. For 2.999, "299" becomes "300", giving integer "3" and
    // fraction "00"; 2.005 gives "201", so 2 and "01".
    const bool up = d.fraction[2] >= '5';
    std::string cents = d.integer + d.fraction.substr(0, 2);
    if (up) cents = increment(cents);
    // cents always has at least three characters because integer is at least "0".
    d.integer = stripLeadingZeros(cents.substr(0, cents.size() - 2));
    d.fraction = cents.substr(cents.size() - 2);
}

}  // namespace

std::string amount_in_words(int mode, std::string_view value) {
    if (mode != kWordsMoney && mode != kWordsPlain) return {};
    Decimal d = parseDecimal(value);
    if (mode == kWordsMoney) roundToCents(d);
    // An all-zero fraction is cleared, so 2.00 becomes 贰元整 and not a string of zero 角 and 分.
    if (allZeros(d.fraction)) d.fraction.clear();
    if (mode == kWordsPlain)  // a plain number has no trailing zeros after its point
        while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    // A value that rounds to zero gets no 负, so "-0.001" in money mode has no sign.
    const bool zero = d.integer == "0" && d.fraction.empty();
    const std::string sign = d.negative && !zero ? "负" : "";
    const std::string integer = integerWords(d.integer, true);

    if (mode == kWordsPlain) {
        std::string text = sign + integer;
        if (!d.fraction.empty()) {
            text += "点";
            for (char c : d.fraction) text += digitWord(c);
        }
        return text;
    }
    if (d.fraction.empty()) return sign + integer + "元整";
    // A single decimal is padded to two, so "5" becomes "50" for 伍角.
    const std::string cents = (d.fraction + "0").substr(0, 2);
    std::string decimals;
    if (cents[0] != '0')
        decimals = digitWord(cents[0]) + "角";
    else if (integer != "零")
        decimals = "零";
    if (cents[1] != '0') decimals += digitWord(cents[1]) + "分";
    // With a zero integer only the decimals are written: 0.56 gives 伍角陆分.
    if (integer == "零") return sign + decimals;
    return sign + integer + "元" + decimals;
}

std::string amount_in_words(int mode, Money value) {
    // Goes through Money's text form, so the result follows whatever digits toString writes.
    return amount_in_words(mode, value.toString());
}

}  // namespace chenglan
