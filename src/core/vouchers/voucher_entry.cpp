/*
 * Runs voucher entry over a VoucherDraft: starting, opening and navigating vouchers, editing
 * lines, and saving, deleting and copying. A draft holds both what was typed and a snapshot taken
 * by markSaved, and isModified compares the two to decide whether leaving needs a save.
 * saveVoucher checks open months and rights, runs checkVoucher with queries that read the database
 * directly, and rewrites the voucher in one transaction. On success the draft becomes the new
 * saved state. Database exceptions are reported to ctx.onError and returned as failed outcomes
 * rather than thrown.
 */
#include "core/vouchers/voucher_entry.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/account_set_info.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/settings.h"
#include "core/vouchers/aux_codes.h"

namespace chenglan {

using std::chrono::year_month_day;

namespace {

int yearOf(year_month_day d) {
    return static_cast<int>(d.year());
}
int monthOf(year_month_day d) {
    return static_cast<int>(static_cast<unsigned>(d.month()));
}

// True when d is in a month before year/month; for example, 2023-12-31 is before 2024/1.
bool beforeMonth(year_month_day d, int year, int month) {
    return yearOf(d) < year || (yearOf(d) == year && monthOf(d) < month);
}

RuleContext ruleContext(const EntryContext& ctx, const VoucherDraft& draft) {
    RuleContext rc;
    rc.currentYear = ctx.currentYear;
    rc.currentMonth = ctx.currentMonth;
    rc.warnEmptySummary = ctx.warnEmptySummary;
    rc.changeMode = draft.mode != EntryMode::New;
    rc.loadedKey = draft.savedKey;
    return rc;
}

// The lambdas capture db by reference, so the returned queries must not outlive it. Each call goes
// to the database, with no caching.
RuleQueries liveQueries(Database& db) {
    return {[&db](int y, int m) { return isMonthClosed(db, y, m); },
            [&db](const VoucherKey& k) { return voucherExists(db, k); },
            [&db](int y, int m, std::string_view root, const std::optional<VoucherKey>& except) {
                return storedMonthLoad(db, y, m, root, except);
            }};
}

SaveResult saveResult(SaveStatus status, Outcome outcome, int line = -1,
                      FocusColumn focus = FocusColumn::None) {
    SaveResult r;
    r.status = status;
    r.outcome = std::move(outcome);
    r.line = line;
    r.focus = focus;
    return r;
}

// markSaved is called after date, attachments and lines are copied, so the snapshot equals the
// loaded voucher and the new draft starts unmodified.
VoucherDraft draftFrom(const Voucher& v, EntryMode mode) {
    VoucherDraft d;
    d.mode = mode;
    d.number = v.key.number;
    d.date = v.date;
    d.attachments = v.attachments;
    d.lines = v.lines;
    d.source = v.source;
    d.markSaved(v.key);
    d.maker = v.maker;
    d.reviewer = v.reviewer;
    d.poster = v.poster;
    d.reviewed = v.reviewed;
    d.posted = v.posted;
    return d;
}

}  // namespace

EntryContext EntryContext::fromSession(Database& db, const Session& s, const Settings& settings,
                                       ErrorSink onError) {
    EntryContext ctx{db,
                     s.operatorName,
                     s.voucherEntryRight(),
                     s.info.editOthersAllowed,
                     s.info.currentYear,
                     s.info.currentMonth,
                     settings.inputZy == 0,
                     std::move(onError)};
    ctx.requireAuxCodes = settings.requireAuxCodes;
    return ctx;
}

// The snapshot covers date, attachments and lines; the saved number is read from savedKey.
void VoucherDraft::markSaved(const VoucherKey& key) {
    savedKey = key;
    savedDate = date;
    savedAttachments = attachments;
    savedLines = lines;
}

// Uses the login date unless it falls before the current period. Otherwise it uses today when
// today is in that period, else the period's last day. For example, with period 2024/3 and login
// date 2024-02-10, today 2024-03-05 gives 2024-03-05, while today 2024-05-01 gives 2024-03-31.
year_month_day newVoucherDate(year_month_day loginDate, int currentYear, int currentMonth,
                              year_month_day today) {
    if (!beforeMonth(loginDate, currentYear, currentMonth)) return loginDate;
    if (yearOf(today) == currentYear && monthOf(today) == currentMonth) return today;
    const auto last = std::chrono::year_month_day_last{
        std::chrono::year{currentYear} / std::chrono::month{static_cast<unsigned>(currentMonth)} /
        std::chrono::last};
    return year_month_day{last};
}

VoucherDraft newVoucherOn(EntryContext& ctx, year_month_day date) {
    VoucherDraft d;
    d.mode = EntryMode::New;
    d.date = date;
    d.number = nextVoucherNumber(ctx.db, yearOf(date), monthOf(date));
    return d;
}

// The draft starts with kNewVoucherLines blank lines; blank lines are dropped when the draft is
// checked for changes.
VoucherDraft startNewVoucher(EntryContext& ctx, year_month_day loginDate, year_month_day today) {
    VoucherDraft d =
        newVoucherOn(ctx, newVoucherDate(loginDate, ctx.currentYear, ctx.currentMonth, today));
    d.lines.resize(kNewVoucherLines);
    return d;
}

// Only a new draft dated in or after the current period is renumbered for the new month; otherwise
// the typed number stays.
void changeDate(EntryContext& ctx, VoucherDraft& draft, year_month_day date) {
    draft.date = date;
    if (draft.mode == EntryMode::New && !beforeMonth(date, ctx.currentYear, ctx.currentMonth))
        draft.number = nextVoucherNumber(ctx.db, yearOf(date), monthOf(date));
}

OpenedVoucher openVoucher(Database& db, const VoucherKey& key, EntryMode mode) {
    auto v = loadVoucher(db, key);
    if (!v) return {Outcome::failure(kMsgNotFound), std::nullopt};
    return {Outcome::success(), draftFrom(*v, mode)};
}

// Drops empty lines. Dropping one that was stored sets linesDeleted, so the removal still counts
// as a change. Returns true when no line is left.
bool removeEmptyLines(VoucherDraft& draft) {
    std::vector<VoucherLine> kept;
    kept.reserve(draft.lines.size());
    for (auto& l : draft.lines) {
        if (!l.empty())
            kept.push_back(std::move(l));
        else if (l.stored)
            draft.linesDeleted = true;
    }
    draft.lines = std::move(kept);
    return draft.lines.empty();
}

// Mutates the draft by removing its empty lines. A draft with only blank lines and nothing
// deleted, such as a fresh new voucher, is unmodified. Changed lines or a deletion make it
// modified; otherwise date, number and attachments are compared.
bool isModified(VoucherDraft& draft) {
    if (removeEmptyLines(draft) && !draft.linesDeleted) return false;
    if (draft.linesDeleted || draft.lines != draft.savedLines) return true;
    // Dates are compared as ISO text, so two absent dates compare equal.
    const auto typed = draft.date ? isoDate(*draft.date) : std::string();
    const auto saved = draft.savedDate ? isoDate(*draft.savedDate) : std::string();
    const int savedNumber = draft.savedKey ? draft.savedKey->number : 0;
    return typed != saved || draft.number != savedNumber ||
           draft.attachments != draft.savedAttachments;
}

// New drafts, and operators allowed to edit others' vouchers, always pass. Otherwise a voucher is
// refused only when it has a maker and that maker is not the operator.
std::optional<std::string> othersVoucherRefusal(const EntryContext& ctx,
                                                const VoucherDraft& draft) {
    if (draft.mode == EntryMode::New || ctx.editOthersAllowed) return std::nullopt;
    if (!draft.maker.empty() && draft.maker != ctx.operatorName) return kMsgOthersVoucher;
    return std::nullopt;
}

SaveResult saveVoucher(EntryContext& ctx, VoucherDraft& draft, const Asker& ask) {
    if (openMonthsCheckStops(ctx.db, ctx.currentYear, ctx.currentMonth, ask))
        return saveResult(SaveStatus::Declined, Outcome::failure({}));
    // isModified has already removed empty lines, so a draft whose lines were all emptied counts
    // as nothing to save.
    if (!isModified(draft) || draft.lines.empty())
        return saveResult(SaveStatus::Nothing, Outcome::success());
    if (!ctx.voucherRight)
        return saveResult(SaveStatus::Refused, Outcome::failure(kMsgNoVoucherRight));
    if (auto r = othersVoucherRefusal(ctx, draft))
        return saveResult(SaveStatus::Refused, Outcome::failure(*r));

    RuleResult rules;
    // The lines as they are stored; the draft keeps what was typed until the save succeeds.
    std::vector<VoucherLine> lines = draft.lines;
    try {
        const DetailAccounts accounts = DetailAccounts::load(ctx.db);
        const AuxCodeRules auxCodes = AuxCodeRules::load(ctx.db, ctx.requireAuxCodes);
        // Codes the account does not carry are cleared on the copy that will be stored, not on the
        // draft.
        for (auto& l : lines) auxCodes.clearUncarried(l);
        rules = checkVoucher(
            lines, {draft.number, draft.date, draft.attachments, draft.reviewed, draft.posted},
            accounts, ruleContext(ctx, draft), liveQueries(ctx.db), ask, &auxCodes);
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tzw_kjpz.input_vali_pz--") + e.what());
        return saveResult(SaveStatus::Failed, Outcome::failure(e.what()));
    }
    // A rule that asked a question and was declined gives Declined; any other rule failure gives
    // Refused.
    if (!rules.ok())
        return saveResult(rules.asked ? SaveStatus::Declined : SaveStatus::Refused, rules.outcome,
                          rules.line, rules.focus);
    if (draft.attachments < 0 || draft.attachments > kMaxAttachments)
        return saveResult(SaveStatus::Refused, Outcome::failure(fmt::format(
                                                   "附件数必须是0到{}的整数", kMaxAttachments)));

    const year_month_day date = *draft.date;
    VoucherKey key{yearOf(date), monthOf(date), draft.number};
    try {
        Transaction tx(ctx.db);
        VoucherWriter writer(ctx.db);
        // A new voucher's number is only a proposal to nextNumber; a changed voucher keeps its
        // typed number.
        if (draft.mode == EntryMode::New)
            key.number = writer.nextNumber(key.year, key.month, key.number);
        if (key.number > kMaxVoucherNumber)
            return saveResult(SaveStatus::Refused, Outcome::failure(kMsgNumberInvalid));
        // The old voucher is removed and its cash flow split moved to the new key in the same
        // transaction as the insert, so a failure leaves the old voucher in place.
        if (draft.savedKey) {
            writer.remove(*draft.savedKey);
            writer.moveCashFlowSplit(*draft.savedKey, key);
        } else {
            // Split rows at a free key belong to no voucher; they must not attach to this one.
            writer.removeCashFlowSplit(key);
        }
        writer.insert({key, isoDate(date), draft.attachments, ctx.operatorName, draft.source},
                      lines);
        tx.commit();
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tzw_kjpz.save_pz--") + e.what());
        return saveResult(SaveStatus::Failed, Outcome::failure(e.what()));
    }

    // This runs only after commit. The draft now mirrors the stored voucher: stored lines, change
    // mode, the operator as maker, no reviewer or poster, and a fresh snapshot.
    draft.lines = std::move(lines);
    draft.number = key.number;
    draft.mode = EntryMode::Change;
    draft.maker = ctx.operatorName;
    draft.reviewer.clear();
    draft.poster.clear();
    draft.reviewed = draft.posted = false;
    draft.linesDeleted = false;
    for (auto& l : draft.lines) l.stored = true;
    draft.markSaved(key);
    // Logged only after the save committed.
    appendOperationLog(ctx.db, ctx.operatorName,
                       fmt::format("保存凭证:凭证号:{}日期:{}", key.number, isoDate(date)));
    return saveResult(SaveStatus::Saved, Outcome::success(kMsgSaved));
}

// Returns r untouched when nothing changed. Leaving a new draft for another new voucher saves
// without asking; other cases ask first, and answering No drops the changes.
LeaveResult settleBeforeLeaving(EntryContext& ctx, VoucherDraft& draft, LeaveKind kind,
                                const Asker& ask) {
    LeaveResult r;
    if (!isModified(draft)) return r;
    const bool silent = kind == LeaveKind::NewVoucher && draft.mode == EntryMode::New;
    if (!silent) {
        const Question q{kind == LeaveKind::Close ? kMsgAskSaveOnLeave : kMsgAskSaveModified,
                         kCaptionConfirm, true};
        if (!ask || !ask(q)) return r;  // No: the changes are dropped
    }
    r.save = saveVoucher(ctx, draft, ask);
    // Leaving goes ahead only when the save succeeded or there was nothing to save; a refusal
    // keeps the user on the voucher.
    r.proceed = r.save->saved() || r.save->status == SaveStatus::Nothing;
    return r;
}

// Refuses without the entry right, for another operator's voucher, or for a reviewed or posted
// voucher, and asks for confirmation before anything else. An unsaved draft is only discarded
// (startNew). A saved one is removed with its cash flow split, then the previous voucher is shown,
// else the next, else a new draft.
DeleteResult deleteVoucher(EntryContext& ctx, VoucherDraft& draft, const Asker& ask) {
    DeleteResult r;
    if (!ctx.voucherRight) {
        r.outcome = Outcome::failure(kMsgNoVoucherRight);
        return r;
    }
    if (auto refusal = othersVoucherRefusal(ctx, draft)) {
        r.outcome = Outcome::failure(*refusal);
        return r;
    }
    if (draft.reviewed || draft.posted) {
        r.outcome = Outcome::failure(kMsgReviewedNoDelete);
        return r;
    }
    if (!ask || !ask({kMsgAskDeleteVoucher, kCaptionConfirm, false})) {
        r.outcome = Outcome::failure({});
        return r;
    }
    if (draft.mode == EntryMode::New || !draft.savedKey) {
        r.startNew = true;
        r.outcome = Outcome::success();
        return r;
    }
    const VoucherKey key = *draft.savedKey;
    try {
        Transaction tx(ctx.db);
        VoucherWriter writer(ctx.db);
        writer.remove(key);
        writer.removeCashFlowSplit(key);
        tx.commit();
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tzw_kjpz.SpeedButton5Click--") + e.what());
        r.outcome = Outcome::failure(e.what());
        return r;
    }
    r.deleted = true;
    r.outcome = Outcome::success();
    appendOperationLog(ctx.db, ctx.operatorName, fmt::format("凭证删除:凭证号:{}", key.number));
    r.show = navigateVoucher(ctx.db, Navigation::Previous, key.year, key.month, key.number, false);
    if (!r.show)
        r.show = navigateVoucher(ctx.db, Navigation::Next, key.year, key.month, key.number, false);
    r.startNew = !r.show;
    return r;
}

// Copies a saved voucher's non-empty lines to the target date under the month's largest number
// plus one. It refuses a closed month, a month before the current period, or a copy that would
// push a top-level account's month totals past the limit. Copying into a month with no vouchers
// needs a Yes. The copy takes no cash flow split, and any split rows already at its key are
// removed.
CopyResult copyVoucher(EntryContext& ctx, const VoucherKey& source, year_month_day target,
                       const Asker& ask) {
    CopyResult r;
    // Each failure records the message in r and returns a copy of r.
    auto fail = [&r](std::string message) {
        r.outcome = Outcome::failure(std::move(message));
        return r;
    };
    if (!ctx.voucherRight) return fail(kMsgNoVoucherRight);
    const int ty = yearOf(target), tm = monthOf(target);
    try {
        auto v = loadVoucher(ctx.db, source);
        if (!v) return fail(kMsgNotFound);
        std::erase_if(v->lines, [](const VoucherLine& l) { return l.empty(); });
        if (v->lines.empty()) return fail({});
        if (isMonthClosed(ctx.db, ty, tm)) return fail(kMsgMonthClosedCopy);
        if (beforeMonth(target, ctx.currentYear, ctx.currentMonth))
            return fail(kMsgBeforeCurrentMonth);
        const int largest = largestVoucherNumber(ctx.db, ty, tm);
        if (largest == 0 && (!ask || !ask({kMsgAskCopyIntoEmptyMonth, kCaptionHint, true})))
            return fail({});
        const VoucherKey key{ty, tm, largest + 1};
        if (key.number > kMaxVoucherNumber) return fail(kMsgNumberInvalid);
        const DetailAccounts accounts = DetailAccounts::load(ctx.db);
        for (const auto& [root, adding] : monthLoadsOf(v->lines, accounts))
            if (auto bad = monthBoundsRefusal(
                    ty, tm, root, storedMonthLoad(ctx.db, ty, tm, root, std::nullopt), adding))
                return fail(*bad);
        for (auto& l : v->lines) l.cashFlowSplit = false;
        Transaction tx(ctx.db);
        VoucherWriter writer(ctx.db);
        writer.removeCashFlowSplit(key);
        writer.insert({key, isoDate(target), v->attachments, ctx.operatorName, ""}, v->lines);
        tx.commit();
        r.copy = key;
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tzw_kjpz.copy_pz--") + e.what());
        return fail(kMsgVoucherCopyFailed);
    }
    appendOperationLog(ctx.db, ctx.operatorName,
                       fmt::format("凭证复制(From){}-{}编号:{}(to){}-{}编号:{}", source.year,
                                   source.month, source.number, ty, tm, r.copy->number));
    r.outcome = Outcome::success(kMsgCopyDone);
    return r;
}

// Settles the current draft first and stays put if leaving is not allowed or the draft has no
// date. The search starts from the draft's date and number and is told whether the draft is new; a
// failed lookup reports the error and leaves r unmoved.
NavigateResult navigate(EntryContext& ctx, VoucherDraft& draft, Navigation where,
                        const Asker& ask) {
    NavigateResult r;
    LeaveResult leave = settleBeforeLeaving(ctx, draft, LeaveKind::Navigate, ask);
    r.save = leave.save;
    if (!leave.proceed || !draft.date) return r;
    const VoucherKey at{yearOf(*draft.date), monthOf(*draft.date), draft.number};
    try {
        auto key = navigateVoucher(ctx.db, where, at.year, at.month, at.number,
                                   draft.mode == EntryMode::New);
        if (!key) return r;
        OpenedVoucher opened = openVoucher(ctx.db, *key, EntryMode::Change);
        if (!opened.draft) return r;
        r.draft = std::move(opened.draft);
        r.moved = true;
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tzw_kjpz.searth_one_pz--") + e.what());
    }
    return r;
}

Outcome addLine(const EntryContext& ctx, VoucherDraft& draft) {
    if (auto refusal = othersVoucherRefusal(ctx, draft)) return Outcome::failure(*refusal);
    draft.lines.emplace_back();
    return Outcome::success();
}

// An out-of-range index fails without a message. Confirmation is asked only for a line that has
// content and a nonzero debit or credit. Removing a stored line marks the draft as having deleted
// lines.
Outcome deleteLine(const EntryContext& ctx, VoucherDraft& draft, int index, const Asker& ask) {
    if (draft.lines.empty() || index < 0 || index >= static_cast<int>(draft.lines.size()))
        return Outcome::failure({});
    if (auto refusal = othersVoucherRefusal(ctx, draft)) return Outcome::failure(*refusal);
    const VoucherLine& l = draft.lines[index];
    const bool worthAsking = !l.empty() && !(l.debit.isZero() && l.credit.isZero());
    if (worthAsking && (!ask || !ask({kMsgAskDeleteLine, kCaptionConfirm, false})))
        return Outcome::failure({});
    if (l.stored) draft.linesDeleted = true;
    draft.lines.erase(draft.lines.begin() + index);
    return Outcome::success();
}

// Swaps only amounts and quantities between the sides; the rate, foreign amount and unit price
// stay.
void swapLine(VoucherDraft& draft, int index) {
    if (index < 0 || index >= static_cast<int>(draft.lines.size())) return;
    VoucherLine& l = draft.lines[index];
    std::swap(l.debit, l.credit);
    std::swap(l.debitQuantity, l.creditQuantity);
}

// Sums every other line, with this line's amounts zeroed, and sets this line to the side that
// balances them. For example, other debits 500 and credits 300 give a difference of 200, so this
// line gets credit 200; a negative difference goes to debit. It returns false, leaving the line
// unchanged, when the totals cannot be formed or the subtraction overflows.
bool balanceLine(VoucherDraft& draft, int index) {
    if (index < 0 || index >= static_cast<int>(draft.lines.size())) return false;
    VoucherLine& l = draft.lines[index];
    std::vector<VoucherLine> others = draft.lines;
    others[index].debit = others[index].credit = Money();
    const auto totals = sumLines(others);
    if (!totals) return false;
    Money difference;
    try {
        difference = totals->debit - totals->credit;
    } catch (const MoneyOverflow&) {
        return false;
    }
    l.debit = l.credit = Money();
    if (difference.isNegative())
        l.debit = -difference;
    else if (!difference.isZero())
        l.credit = difference;
    return true;
}

// Choosing a different account clears everything that depends on the account: auxiliary codes,
// foreign amount, rate, quantities and price. Choosing the same code keeps them.
void setLineAccount(VoucherLine& line, const std::string& code) {
    if (line.code == code) return;
    line.code = code;
    line.department.clear();
    line.project.clear();
    line.partner.clear();
    line.statistics.clear();
    line.foreignAmount = Money();
    line.rate = 0;
    line.debitQuantity = line.creditQuantity = line.unitPrice = 0;
}

// Converts the foreign amount at the line's rate into the credit side if credit is nonzero,
// otherwise into debit. If the conversion throws, the line is unchanged and false is returned.
bool applyForeignAmount(VoucherLine& line) {
    Money local;
    try {
        local = localAmount(line.foreignAmount, line.rate);
    } catch (const std::exception&) {
        return false;
    }
    if (!line.credit.isZero())
        line.credit = local;
    else
        line.debit = local;
    return true;
}

// Cuts the summary at its first '#' and one space before it. For example, "bolts #2.50 ×4pc=10.00"
// gives "bolts", and text without '#' is returned whole.
std::string summaryWithoutQuantity(std::string_view summary) {
    const auto hash = summary.find('#');
    if (hash == std::string_view::npos) return std::string(summary);
    std::size_t end = hash;
    if (end > 0 && summary[end - 1] == ' ') --end;
    return std::string(summary.substr(0, end));
}

// Sets the amount and quantity on the chosen side, zeroes the quantity on the other side, and
// rewrites the summary's quantity suffix. Because the old suffix is stripped first, repeated calls
// replace it rather than append to it.
void applyQuantity(VoucherLine& line, bool debitSide, Money amount, double quantity,
                   double unitPrice, std::string_view unitPriceText, std::string_view unit) {
    (debitSide ? line.debit : line.credit) = amount;
    line.debitQuantity = debitSide ? quantity : 0;
    line.creditQuantity = debitSide ? 0 : quantity;
    line.unitPrice = unitPrice;
    line.summary = fmt::format("{} #{} ×{}{}={}", summaryWithoutQuantity(line.summary),
                               unitPriceText, quantity, unit, amount.toString());
}

// A missing total shows as ￥0.00; otherwise the total is formatted by Money::format with the yuan
// sign in front.
std::string footerTotal(const std::optional<Money>& total) {
    if (!total) return "￥0.00";
    return "￥" + total->format("#0,.00");
}

}  // namespace chenglan
