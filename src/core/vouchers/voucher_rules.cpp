/*
 * Reads the chart's detail accounts once, then runs a voucher's save-time checks over its lines
 * and header, stopping at the first refusal. DetailAccounts::load finds each leaf code and its
 * top-level root from the code order of iteminfo. checkVoucher looks up each line's trimmed code
 * there and groups the lines per root through monthLoadsOf for the monthly bound. It reaches the
 * database only through the RuleQueries callbacks and the user only through the Asker. The
 * refusals it returns carry the 0-based line and the grid column to focus.
 */
#include "core/vouchers/voucher_rules.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/shell/text_encoding.h"
#include "core/vouchers/aux_codes.h"

namespace chenglan {

DetailAccounts DetailAccounts::load(Database& db) {
    DetailAccounts d;
    Statement st = db.prepare("SELECT itembm, wbhs, yl4 FROM iteminfo ORDER BY itembm");
    // Codes with a given prefix follow that code directly in text order, so a
    // code is a leaf when the next code does not start with it, and a code
    // that does not start with the current top-level code begins the next.
    std::string previous, root;
    LineAccount previousAccount;
    bool havePrevious = false;
    while (st.step()) {
        std::string code = st.text(0);
        // A code is a leaf when the next code does not extend it. Worked: for 1001, 100101,
        // 100102, 1002, the codes 100101 and 100102 are stored under root 1001 and 1002 under
        // itself at the end. 1001 is skipped because 100101 extends it.
        if (havePrevious && !(code.size() > previous.size() && code.starts_with(previous)))
            d.leaves_.emplace(previous, previousAccount);
        if (root.empty() || !code.starts_with(root)) root = code;
        previousAccount = {root, st.integer(1) == 1, st.integer(2) == 1};
        previous = std::move(code);
        // An empty code never becomes a candidate, so it is never stored as a leaf.
        havePrevious = !previous.empty();
    }
    if (havePrevious) d.leaves_.emplace(previous, previousAccount);
    return d;
}

const LineAccount* DetailAccounts::find(std::string_view code) const {
    const auto it = leaves_.find(code);
    return it == leaves_.end() ? nullptr : &it->second;
}

std::string DetailAccounts::rootOf(std::string_view code) const {
    const LineAccount* a = find(code);
    return a ? a->root : std::string(code);
}

MonthLoads monthLoadsOf(const std::vector<VoucherLine>& lines, const DetailAccounts& accounts) {
    MonthLoads loads;
    for (const VoucherLine& l : lines) {
        // Codes are trimmed as in checkVoucher's lookup. A line whose code is not a detail account
        // is grouped under the code itself.
        const std::string root = accounts.rootOf(trimBlanks(l.code));
        auto it = loads.find(root);
        if (it == loads.end()) it = loads.emplace(root, MonthLoad{}).first;
        it->second.add(l);
    }
    return loads;
}

Money localAmount(Money foreignAmount, double rate) {
    return foreignAmount.mulRounded(rate);
}

namespace {

std::string lineText(int n, const char* text) {
    return fmt::format("第{}行 {}", n, text);
}

RuleResult refuse(std::string message, int line = -1, FocusColumn focus = FocusColumn::None) {
    RuleResult r;
    r.outcome = Outcome::failure(std::move(message));
    r.line = line;
    r.focus = focus;
    return r;
}

// A No to a question: a failure with an empty message and asked set, so the caller has nothing
// more to show.
RuleResult declined(int line = -1) {
    RuleResult r;
    r.outcome = Outcome::failure({});
    r.line = line;
    r.asked = true;
    return r;
}

bool foreignMatches(const VoucherLine& l) {
    // Debit and credit are summed because checkVoucher has already refused lines with both sides
    // non-zero. An exception from the multiplication counts as a mismatch, so the user is asked
    // instead of the check aborting.
    try {
        return localAmount(l.foreignAmount, l.rate) == l.debit + l.credit;
    } catch (const std::exception&) {
        return false;
    }
}

// A default-constructed date; a header date equal to it counts as missing.
std::chrono::year_month_day noDate{};

}  // namespace

std::optional<std::string> checkLineTexts(const VoucherLine& l, int n) {
    struct Field {
        const std::string& value;
        const char* name;
        std::size_t maxChars;
    };
    const Field fields[] = {
        {l.summary, "摘要", 0},
        {l.code, "科目编码", 20},
        {l.department, "部门编码", kAuxCodeChars},
        {l.project, "项目编码", kAuxCodeChars},
        {l.partner, "往来单位编码", kAuxCodeChars},
        {l.statistics, "统计编码", kAuxCodeChars},
    };
    // Per field the order is encoding, then control characters, then length; the first failing
    // field gives the message. maxChars 0 means no length limit, which the summary uses because it
    // is cut when written.
    for (const auto& f : fields) {
        if (!isValidUtf8(f.value)) return fmt::format("第{}行 {}不是有效的UTF-8文字", n, f.name);
        if (hasControlCharacter(f.value))
            return fmt::format("第{}行 {}不能含有换行等控制字符", n, f.name);
        if (f.maxChars != 0 && characterCount(f.value) > f.maxChars)
            return fmt::format("第{}行 {}最多{}个字符", n, f.name, f.maxChars);
    }
    return std::nullopt;
}

RuleResult checkVoucher(const std::vector<VoucherLine>& lines, const DraftHeader& header,
                        const DetailAccounts& accounts, const RuleContext& ctx,
                        const RuleQueries& queries, const Asker& ask,
                        const AuxCodeRules* auxCodes) {
    RuleResult result;
    std::string emptySummaries;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const VoucherLine& l = lines[i];
        const int n = i + 1;
        if (auto bad = checkLineTexts(l, n)) return refuse(*bad, i, FocusColumn::Account);
        const LineAccount* account = accounts.find(trimBlanks(l.code));
        if (!account) return refuse(lineText(n, "必须是明细科目"), i, FocusColumn::Account);
        if (auto bad = lineBoundsRefusal(l, n, *account))
            return refuse(*bad, i, FocusColumn::Debit);
        if (!l.debit.isZero() && !l.credit.isZero())
            return refuse(lineText(n, "借方和贷方只能有一方不为0"), i, FocusColumn::Debit);
        // A rate or foreign amount on the line triggers the question. It comes before the non-zero
        // check, so a line with both sides 0 but a rate is asked about first. Without an asker the
        // answer counts as No.
        if ((l.rate != 0 || !l.foreignAmount.isZero()) && !foreignMatches(l)) {
            const Question q{lineText(n, "外币金额乘汇率不等于本位币金额,是否继续？"),
                             kCaptionConfirm, false};
            if (!ask || !ask(q)) {
                RuleResult r = declined(i);
                r.focus = FocusColumn::Debit;
                return r;
            }
        }
        if (l.debit.isZero() && l.credit.isZero())
            return refuse(lineText(n, "借方和贷方不能都为0"), i, FocusColumn::Debit);
        if (auxCodes)
            if (auto bad = auxCodes->refusal(l, n)) return refuse(*bad, i, FocusColumn::Account);
        // Lines with blank summaries are collected as, for example, "2/5" and asked about once,
        // after every line has passed.
        if (trimBlanks(l.summary).empty()) {
            if (!emptySummaries.empty()) emptySummaries += '/';
            emptySummaries += std::to_string(n);
        }
        // Each line and each running total stay within the bound, so no sum overflows.
        if (!l.debit.isZero())
            result.totals.debit += l.debit;
        else
            result.totals.credit += l.credit;
        if (auto bad = totalBoundsRefusal(result.totals))
            return refuse(*bad, i, FocusColumn::Debit);
    }

    // With no date the month checks are skipped here, and the missing date is refused further
    // down, after the summary question. With the session at month 3 of a year, month 2 of that
    // year and any month of an earlier year are refused; month 4 goes on to the closed-month
    // query.
    if (header.date) {
        const int y = static_cast<int>(header.date->year());
        const int m = static_cast<int>(static_cast<unsigned>(header.date->month()));
        if (y < ctx.currentYear || (y == ctx.currentYear && m < ctx.currentMonth))
            return refuse(kMsgBeforeCurrentMonth);
        // The current month itself can be closed, and so can a later one.
        if (queries.monthClosed && queries.monthClosed(y, m)) return refuse(kMsgMonthClosedEntry);
    }
    if (!emptySummaries.empty() && ctx.warnEmptySummary) {
        const Question q{emptySummaries + kMsgEmptySummaryTail, kCaptionHint, true};
        if (!ask || !ask(q)) return declined();
    }
    if (header.number <= 0) return refuse(kMsgNumberNotPositive);
    if (!header.date || *header.date == noDate) return refuse(kMsgNoDate);
    if (result.totals.debit != result.totals.credit) return refuse(kMsgUnbalanced);
    if (queries.monthLoad) {
        const int y = static_cast<int>(header.date->year());
        const int m = static_cast<int>(static_cast<unsigned>(header.date->month()));
        // In change mode the loaded voucher's own saved lines are left out of the month's load, so
        // they are not counted alongside the lines being checked.
        const std::optional<VoucherKey> except =
            ctx.changeMode ? ctx.loadedKey : std::optional<VoucherKey>();
        for (const auto& [root, adding] : monthLoadsOf(lines, accounts))
            if (auto bad =
                    monthBoundsRefusal(y, m, root, queries.monthLoad(y, m, root, except), adding))
                return refuse(*bad);
    }
    if (header.reviewed || header.posted) return refuse(kMsgReviewedNoChange);
    if (ctx.changeMode && queries.numberTaken) {
        const VoucherKey key{static_cast<int>(header.date->year()),
                             static_cast<int>(static_cast<unsigned>(header.date->month())),
                             header.number};
        // Only consulted in change mode; keeping the loaded key is not a clash.
        if (!(ctx.loadedKey && *ctx.loadedKey == key) && queries.numberTaken(key))
            return refuse(kMsgNumberUsed);
    }
    if (header.number > kMaxVoucherNumber) return refuse(kMsgNumberInvalid);
    result.outcome = Outcome::success();
    return result;
}

}  // namespace chenglan
