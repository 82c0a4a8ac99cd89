/*
 * Helpers for voucher lines: totals that report overflow instead of throwing, the counterpart
 * account of each line, blank trimming, parsing of typed amounts, and stepping a month back or
 * forward.
 */
#include "core/vouchers/voucher.h"

#include "core/ledgerdb/amount_limits.h"

namespace chenglan {

bool VoucherLine::empty() const {
    return trimBlanks(code).empty();
}

std::optional<VoucherTotals> sumLines(const std::vector<VoucherLine>& lines) {
    VoucherTotals t;
    try {
        for (const auto& l : lines) {
            t.debit += l.debit;
            t.credit += l.credit;
        }
    } catch (const MoneyOverflow&) {
        return std::nullopt;
    }
    return t;
}

std::vector<std::string> counterpartCodes(const std::vector<VoucherLine>& lines) {
    std::string firstDebit, firstCredit;
    for (const auto& l : lines) {
        // Lines with neither amount take no part in picking the first codes, and they get an empty
        // counterpart below.
        if (l.debit.isZero() && l.credit.isZero()) continue;
        std::string& first = l.onDebitSide() ? firstDebit : firstCredit;
        // Only the first non-blank code on each side is kept. E.g. debit 1001, debit 1002, credit
        // 2001 gives 2001, 2001, 1001. With no credit line, the debit lines get empty text.
        if (first.empty()) first = trimBlanks(l.code);
    }
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines) {
        if (l.debit.isZero() && l.credit.isZero())
            out.emplace_back();
        else
            out.push_back(l.onDebitSide() ? firstCredit : firstDebit);
    }
    return out;
}

std::string trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::optional<Money> parseAmount(std::string_view text, std::string* error) {
    const auto fail = [error](const char* why) -> std::optional<Money> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string t = trimBlanks(text);
    // Decimals are counted on the text before parsing, so 1.234 is refused here.
    if (const auto point = t.find('.'); point != std::string::npos && t.size() - point - 1 > 2)
        return fail("金额最多两位小数");
    static const std::string tooLarge =
        "金额的整数部分最多" + std::to_string(kMaxAmountIntegerDigits) + "位";
    const auto m = Money::parse(t);
    if (!m) {
        // Text made only of digits, signs, points and commas that still fails to parse is taken as
        // too long. Anything else, including empty text, is invalid.
        const bool digitsOnly =
            !t.empty() && t.find_first_not_of("+-0123456789.,") == std::string::npos;
        if (!digitsOnly) return fail("金额无效");
        if (error) *error = tooLarge;
        return std::nullopt;
    }
    if (!amountWithinLimit(*m)) {
        if (error) *error = tooLarge;
        return std::nullopt;
    }
    return m;
}

VoucherKey previousMonth(int year, int month) {
    // Month 1 or less steps to month 12 of the year before, and the voucher number is always 0.
    return month <= 1 ? VoucherKey{year - 1, 12, 0} : VoucherKey{year, month - 1, 0};
}

VoucherKey nextMonth(int year, int month) {
    // Month 12 or more steps to month 1 of the next year.
    return month >= 12 ? VoucherKey{year + 1, 1, 0} : VoucherKey{year, month + 1, 0};
}

}  // namespace chenglan
