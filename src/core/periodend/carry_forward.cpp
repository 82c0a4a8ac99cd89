/*
 * Builds the profit-and-loss carry-forward draft in one of two modes chosen by CarryOptions. Both
 * modes refuse a month with an unposted line or an existing sys_jzsy line. They then use
 * carryAccounts to turn each detail account's month-end balance from AccountFigures into a
 * reversing line, and groupOf to put the profit target line first. Pairs mode makes one group per
 * checked pair; automatic mode asks about open months, gathers every class-5 leaf and carries them
 * to the account profitAccount finds. draftOf dates the draft on the month's last day and stamps
 * every line's summary, and success logs the run.
 */
#include "core/periodend/carry_forward.h"

#include <fmt/format.h>

#include <set>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/periodend/account_figures.h"
#include "core/periodend/carry_pairs.h"
#include "core/shell/operation_log.h"
#include "core/shell/settings.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan {

CarryOptions CarryOptions::fromSettings(const Settings& s) {
    CarryOptions o;
    // jzFlag 0 selects pairs and any other value selects automatic; only jzsy exactly 1 keeps red
    // figures.
    o.mode = s.jzFlag == 0 ? CarryMode::Pairs : CarryMode::Automatic;
    o.keepRed = s.jzsy == 1;
    o.pairSummary = s.szzjyZY;
    return o;
}

// For a debit account, a balance of 100 gives a credit of 100. A balance of -100 without keepRed
// flips to a debit of 100, and with keepRed it stays a credit of -100.
VoucherLine carryLine(const std::string& code, bool debitAccount, Money balance, bool keepRed) {
    VoucherLine l;
    l.code = code;
    // A debit-direction balance goes out on the credit side, and the reverse;
    // without red figures a negative balance changes sides instead.
    const bool flip = !keepRed && balance.isNegative();
    const Money amount = flip ? -balance : balance;
    const bool onCredit = debitAccount != flip;
    (onCredit ? l.credit : l.debit) = amount;
    return l;
}

// A positive profit is credited to the target and a negative one is debited at its magnitude;
// groupOf never asks for a zero profit.
VoucherLine profitLine(const std::string& code, Money profit) {
    VoucherLine l;
    l.code = code;
    if (profit.isNegative())
        l.debit = -profit;
    else
        l.credit = profit;
    return l;
}

namespace {

struct Group {
    std::string target;
    std::vector<VoucherLine> lines;
};

// Whether the month holds a line not posted: the month's lines by the voucher
// index, up to the first one found (no index carries jzbz, which posting
// rewrites on every line).
bool monthHasUnpostedLine(Database& db, int year, int month) {
    // A NULL jzbz counts as unposted through the COALESCE.
    return db
        .queryInt(
            "SELECT 1 FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND COALESCE(jzbz, 0) < 1 "
            "LIMIT 1",
            year, month)
        .has_value();
}

// The preconditions of both modes; the refusal text, else nullopt.
std::optional<std::string> preconditionRefusal(Database& db, int year, int month) {
    // The unposted check runs first, so its message wins when both conditions hold.
    if (monthHasUnpostedLine(db, year, month)) return kMsgCarryUnposted;
    if (db.queryInt("SELECT 1 FROM account WHERE pzly = ? AND kjnf = ? AND kjyf = ? LIMIT 1",
                    kCarrySource, year, month))
        return kMsgCarryDone;
    return std::nullopt;
}

// Appends the lines of the accounts not carried yet, each reversing its
// month-end balance; returns the group's running profit.
Money carryAccounts(AccountFigures& figures, const std::vector<const CarryAccount*>& accounts,
                    int year, int month, bool keepRed, std::set<std::string>& carried,
                    std::vector<VoucherLine>& out) {
    Money profit;
    for (const CarryAccount* a : accounts) {
        // The account is recorded as taken before its balance is tested, so an account with a zero
        // balance is still excluded from later pairs.
        if (!carried.insert(a->code).second) continue;  // a pair before this one took it
        const Money e = figures.closingBalance(a->code, year, month);
        if (e.isZero()) continue;
        const bool debitAccount = a->direction == Direction::Debit;
        out.push_back(carryLine(a->code, debitAccount, e, keepRed));
        // Credit balances raise the profit and debit balances lower it: income of 1000 and
        // expenses of 300 give a profit of 700.
        profit += debitAccount ? -e : e;
    }
    return profit;
}

// The highest code among the accounts named 本年利润 and the codes 321 and 3131.
std::optional<std::string> profitAccount(Database& db) {
    // When several codes qualify, the highest one in the column's sort order is used.
    Statement st = db.prepare(
        "SELECT itembm FROM iteminfo WHERE instr(itemmc, '本年利润') > 0 OR itembm = '321' "
        "OR itembm = '3131' ORDER BY itembm DESC LIMIT 1");
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

// The target line first, then the carried lines. A group whose lines cancel
// out has no target line: a line of 0 on both sides could not be saved.
Group groupOf(const std::string& target, Money profit, std::vector<VoucherLine> lines) {
    Group g{target, {}};
    if (!profit.isZero()) g.lines.push_back(profitLine(target, profit));
    g.lines.insert(g.lines.end(), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    return g;
}

VoucherDraft draftOf(EntryContext& ctx, const std::vector<Group>& groups,
                     const std::string& summary) {
    using namespace std::chrono;
    // The last day of the entry context's current month.
    const year_month_day last{year_month_day_last{
        year{ctx.currentYear} / std::chrono::month{static_cast<unsigned>(ctx.currentMonth)} /
        std::chrono::last}};
    VoucherDraft d = newVoucherOn(ctx, last);
    d.source = kCarrySource;
    for (const Group& g : groups)
        for (const VoucherLine& l : g.lines) {
            d.lines.push_back(l);
            // Every line, the target line included, gets the same summary.
            d.lines.back().summary = summary;
        }
    return d;
}

CarryResult success(EntryContext& ctx, VoucherDraft draft) {
    // The log entry is written when the draft is built, before any save.
    appendOperationLog(ctx.db, ctx.operatorName,
                       fmt::format("结转损益成功:{}-{}", ctx.currentYear, ctx.currentMonth));
    return {Outcome::success(), false, std::move(draft)};
}

CarryResult failure(std::string message) {
    return {Outcome::failure(std::move(message)), false, std::nullopt};
}

CarryResult buildByPairs(EntryContext& ctx, const CarryOptions& o) {
    // An empty selection is refused before the month checks run.
    if (o.checkedPairs.empty()) return failure(kMsgCarryNoPair);
    const int y = ctx.currentYear, m = ctx.currentMonth;
    if (auto refusal = preconditionRefusal(ctx.db, y, m)) return failure(*refusal);

    const std::vector<CarryPair> pairs = listCarryPairs(ctx.db);
    const CarryChart chart = CarryChart::load(ctx.db);
    AccountFigures figures(ctx.db);
    std::set<std::string> carried;
    std::vector<Group> groups;
    for (int id : o.checkedPairs) {
        auto pair = std::ranges::find(pairs, id, &CarryPair::id);
        // A checked id that is no longer stored is skipped without a message.
        if (pair == pairs.end()) continue;
        const CarryAccount* target = chart.find(pair->targetCode);
        // A bad target refuses the whole build, even when earlier pairs already formed groups.
        if (!target || !target->leaf)
            return failure("结转对" + std::to_string(id) + "的目标科目" + pair->targetCode +
                           "不是明细科目,请删除后重新设置。");
        std::vector<VoucherLine> lines;
        // The target only receives: it is never carried out of itself.
        carried.insert(target->code);
        const Money profit = carryAccounts(figures, chart.leavesUnder(pair->sourceCode), y, m,
                                           o.keepRed, carried, lines);
        // A pair whose accounts all have zero balances adds no group.
        if (lines.empty()) continue;
        groups.push_back(groupOf(target->code, profit, std::move(lines)));
    }
    if (groups.empty()) return failure(kMsgCarryNothing);
    return success(ctx, draftOf(ctx, groups, o.pairSummary));
}

}  // namespace

CarryResult buildCarryForward(EntryContext& ctx, const CarryOptions& o, const Asker& ask) {
    // In pairs mode any std::exception is reported under one tag; automatic mode reports two
    // phases separately as (1) and (2).
    if (o.mode == CarryMode::Pairs) {
        try {
            return buildByPairs(ctx, o);
        } catch (const std::exception& e) {
            report(ctx.onError, std::string("Tjzsy.BitBtn1Click--") + e.what());
            return failure(e.what());
        }
    }

    const int y = ctx.currentYear, m = ctx.currentMonth;
    std::vector<VoucherLine> lines;
    Money profit;
    try {
        // A No to the open-months question returns declined with an empty failure message.
        if (openMonthsCheckStops(ctx.db, y, m, ask)) return {Outcome::failure({}), true, {}};
        if (auto refusal = preconditionRefusal(ctx.db, y, m)) return failure(*refusal);
        const CarryChart chart = CarryChart::load(ctx.db);
        std::vector<const CarryAccount*> accounts;
        for (const CarryAccount& a : chart.accounts())
            if (a.accountClass == kProfitAndLossClass && a.leaf) accounts.push_back(&a);
        AccountFigures figures(ctx.db);
        std::set<std::string> carried;
        profit = carryAccounts(figures, accounts, y, m, o.keepRed, carried, lines);
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tjzsy.BitBtn1Click--(1)") + e.what());
        return failure(e.what());
    }
    // Having nothing to carry is reported before the profit account is looked up.
    if (lines.empty()) return failure(kMsgCarryNothing);

    try {
        const auto target = profitAccount(ctx.db);
        if (!target) return failure(kMsgCarryNoProfitAccount);
        // The chart is loaded again because the first copy belonged to the previous try block.
        const CarryChart chart = CarryChart::load(ctx.db);
        const CarryAccount* account = chart.find(*target);
        if (!account || !account->leaf)
            return failure("本年利润科目" + *target + "不是明细科目,无法结转。");
        return success(
            ctx, draftOf(ctx, {groupOf(*target, profit, std::move(lines))}, kCarryAutoSummary));
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tjzsy.BitBtn1Click--(2)") + e.what());
        return failure(e.what());
    }
}

}  // namespace chenglan
