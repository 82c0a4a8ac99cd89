/*
 * Renders an exact decimal, held as a sign, a digit string and a scale, according to a
 * "pos;neg;zero" pattern. formatDecimal splits the pattern into at most three sections and chooses
 * one. parseSection breaks that section into literal prefix and suffix, grouping, and minimum and
 * maximum digit counts. roundTo rounds the magnitude to the section's decimals as a digit string,
 * and renderNumber lays it out. All the arithmetic works on characters, so no value passes through
 * floating point and digits of any length work. The int64 overload only turns its value into a
 * sign and digits.
 */
#include "core/ledgerdb/number_format.h"

#include <algorithm>
#include <vector>

namespace chenglan {
namespace {

// One section of a pattern, split into literal text and the number.
struct Section {
    std::string_view prefix, suffix;
    bool hasNumber = false;
    bool grouping = false;
    int minInt = 0;  // integer digits always shown
    int minDec = 0;  // decimals always shown
    int maxDec = 0;  // decimals shown at most
};

bool isNumberChar(char c) {
    return c == '0' || c == '#' || c == '.' || c == ',';
}

// The number runs from the first to the last number character. A section without any becomes pure
// prefix with hasNumber false. "#,##0.00" gives grouping, maxDec 2, minDec 2, and minInt 1,
// because the first '0' is the last of four integer places.
Section parseSection(std::string_view s) {
    Section sec;
    std::size_t first = 0;
    while (first < s.size() && !isNumberChar(s[first])) ++first;
    if (first == s.size()) {
        sec.prefix = s;
        return sec;
    }
    std::size_t last = s.size();
    while (!isNumberChar(s[last - 1])) --last;
    sec.hasNumber = true;
    sec.prefix = s.substr(0, first);
    sec.suffix = s.substr(last);
    bool afterPoint = false;
    int intCount = 0, firstZero = -1;
    for (char c : s.substr(first, last - first)) {
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            // A comma after the point does not turn on grouping.
            sec.grouping = sec.grouping || !afterPoint;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++sec.maxDec;
                if (c == '0') sec.minDec = sec.maxDec;
            } else {
                if (c == '0' && firstZero < 0) firstZero = intCount;
                ++intCount;
            }
        }
    }
    sec.minInt = firstZero < 0 ? 0 : intCount - firstZero;
    return sec;
}

// A magnitude: digits × 10^-scale.
struct Decimal {
    std::string_view digits;
    int scale = 0;
};

// The value times 10^decimals, halves rounded away from zero, as digits.
std::string roundTo(Decimal d, int decimals) {
    std::string units(d.digits);
    // Digits "12345" at scale 2 (123.45) rounded to 1 decimal: shift -1 cuts the '5', which rounds
    // "1234" up to "1235". A carry through nines grows the string: "999" rounded up becomes
    // "1000".
    const int shift = decimals - d.scale;
    if (shift >= 0) return units.append(static_cast<std::size_t>(shift), '0');
    const auto cut = static_cast<std::size_t>(-shift);
    // Cutting more digits than there are leaves less than half a unit, so the result is zero: "5"
    // at scale 3 rounded to 0 decimals gives "0". Cutting exactly all of them still rounds on the
    // first digit: "5" at scale 1 gives "1".
    if (cut > units.size()) return "0";
    const char roundDigit = units[units.size() - cut];
    units.resize(units.size() - cut);
    if (roundDigit >= '5') {
        std::size_t i = units.size();
        while (i > 0 && units[i - 1] == '9') units[--i] = '0';
        if (i == 0)
            units.insert(units.begin(), '1');
        else
            ++units[i - 1];
    }
    return units;
}

bool allZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// `units` is the rounded value times 10^sec.maxDec.
std::string renderNumber(std::string_view units, const Section& sec) {
    const auto decimals = static_cast<std::size_t>(sec.maxDec);
    std::string padded(units);
    // Padding ensures at least one integer position, so that "50" with 2 decimals splits into
    // whole "0" and fraction "50".
    if (padded.size() < decimals + 1) padded.insert(0, decimals + 1 - padded.size(), '0');
    std::string whole = padded.substr(0, padded.size() - decimals);
    std::string frac = padded.substr(padded.size() - decimals);

    // Leading zeros are stripped and then restored only up to minInt: with "#.##", 0.50 gives an
    // empty integer part and ".5".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (static_cast<int>(whole.size()) < sec.minInt)
        whole.insert(0, static_cast<std::size_t>(sec.minInt) - whole.size(), '0');
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Commas go where the digits remaining to the right are a multiple of three: "1234"
        // becomes "1,234".
        if (sec.grouping && i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    while (static_cast<int>(frac.size()) > sec.minDec && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) out += '.' + frac;
    return out;
}

std::string renderSection(Decimal magnitude, const Section& sec) {
    std::string out(sec.prefix);
    // A default Decimal has empty digits, so the zero section renders zeros at its own decimals.
    if (sec.hasNumber) out += renderNumber(roundTo(magnitude, sec.maxDec), sec);
    out += sec.suffix;
    return out;
}

}  // namespace

std::string formatDecimal(bool negative, std::string_view digits, int scale,
                          std::string_view pattern) {
    if (pattern.empty()) pattern = "0.##";
    std::vector<std::string_view> sections;
    // Stops after three sections. When no ';' follows, the substr takes the rest of the pattern.
    for (std::size_t start = 0; sections.size() < 3;) {
        const auto semi = pattern.find(';', start);
        sections.push_back(pattern.substr(start, semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    auto present = [&](std::size_t i) { return i < sections.size() && !sections[i].empty(); };

    const Decimal magnitude{digits, scale};
    // The zero section is chosen before the sign is known. Without a non-empty third section it is
    // the positive one.
    const Section zero = parseSection(sections[present(2) ? 2 : 0]);
    if (allZero(digits)) return renderSection({}, zero);

    const bool ownNegative = negative && present(1);
    const Section sec = parseSection(sections[ownNegative ? 1 : 0]);
    // -0.004 with "0.00" and no zero section renders the positive section on the magnitude and
    // gives "0.00", without the '-' added below.
    if (allZero(roundTo(magnitude, sec.maxDec))) {
        // Shown as zero: take the zero section, and never print "-0".
        return present(2) ? renderSection({}, zero) : renderSection(magnitude, sec);
    }
    // The '-' goes before the prefix as well, so with "$0.00" the value -5 gives "-$5.00".
    return (negative && !ownNegative ? "-" : "") + renderSection(magnitude, sec);
}

std::string formatDecimal(std::int64_t unscaled, int scale, std::string_view pattern) {
    const bool negative = unscaled < 0;
    // Unsigned negation: the smallest int64 has no positive counterpart.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(unscaled) : static_cast<std::uint64_t>(unscaled);
    return formatDecimal(negative, std::to_string(magnitude), scale, pattern);
}

}  // namespace chenglan
