/*
 * Keeps the wage-cost allocation lines in gz_ftxm and turns them into an unsaved voucher draft.
 * saveAllocations trims and checks each typed line through lineRefusal, then rewrites the whole
 * table with writeAllocations inside one transaction. buildWageVoucher first refuses a month that
 * already holds a sys_jzgz line. It then computes each line's amount with allocatedAmount, writes
 * the amounts back under renumbered ids, asks whether to merge, and builds the credit and debit
 * lines with addLine. Formula failures travel as AllocationFailure and database errors as DbError;
 * both are reported and returned as a failed Outcome.
 */
#include "core/payroll/wage_voucher.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/payroll/payroll_text.h"
#include "core/payroll/wage_data.h"
#include "core/payroll/wage_formula.h"
#include "core/shell/operation_log.h"

namespace chenglan {
namespace {

// Returns the first refusal text for one line, or nullopt. The checks run in a fixed order: text
// lengths (department 6, formula 600, accounts 20), then the department exists, then the formula
// against the names of the wage items in use, then each account is a leaf. An empty department or
// account skips its existence test, so a partly filled line can be stored; allocatedAmount later
// gives such a line no amount.
std::optional<std::string> lineRefusal(Database& db, const Allocation& a,
                                       const std::vector<std::string>& names) {
    if (auto bad = payrollTextRefusal("部门", a.department, 6)) return bad;
    if (auto bad = payrollTextRefusal("分摊公式", a.formula, 600)) return bad;
    if (auto bad = payrollTextRefusal("借方科目", a.debitAccount, 20)) return bad;
    if (auto bad = payrollTextRefusal("贷方科目", a.creditAccount, 20)) return bad;
    // Only a NotFound lookup refuses; any other status lets the department pass.
    if (!a.department.empty() &&
        lookupCode(db, CodeTable::Department, a.department).status == LookupStatus::NotFound)
        return "部门" + a.department + "不存在。";
    if (auto bad = checkWageFormula(a.formula, names)) return bad;
    // The debit account is tested before the credit account, so the message names the first of the
    // two that fails.
    for (const std::string* account : {&a.debitAccount, &a.creditAccount})
        if (!account->empty() && !lookupAccount(db, *account).isLeaf())
            return "科目" + *account + "不存在或不是明细科目。";
    return std::nullopt;
}

// Deletes every row, then inserts `lines` in vector order with ids 1, 2, 3 …; the incoming ids are
// ignored. Both callers run it inside a Transaction so the delete and the inserts commit together.
void writeAllocations(Database& db, const std::vector<Allocation>& lines) {
    db.exec("DELETE FROM gz_ftxm");
    int id = 0;
    for (const Allocation& a : lines)
        db.execute("INSERT INTO gz_ftxm (id, bmbm, exp, jfkm, dfkm, je) VALUES (?, ?, ?, ?, ?, ?)",
                   ++id, a.department, a.formula, a.debitAccount, a.creditAccount, a.amount);
}

// Carries a user-facing message out of allocatedAmount to the catch in buildWageVoucher, which
// reports it and returns it as the outcome.
struct AllocationFailure {
    std::string message;
};

// The formula summed exactly over the department's rows, rounded once.
Money allocatedAmount(Database& db, WageMonth month, const Allocation& a, int line,
                      const std::vector<WageItem>& items) {
    // A line missing any of its four fields gets a zero amount instead of an error, and
    // buildWageVoucher then leaves it out of the draft.
    if (a.department.empty() || a.formula.empty() || a.debitAccount.empty() ||
        a.creditAccount.empty())
        return {};
    // values[k] is filled in this item order, which has to match the order of namesInUse that the
    // formula is compiled against.
    std::vector<const WageItem*> inUse;
    for (const WageItem& i : items)
        if (i.inUse) inUse.push_back(&i);
    const WageFormula formula = WageFormula::compile(a.formula, namesInUse(items));
    std::vector<Decimal> values(inUse.size());
    Decimal sum;
    // Each row's result is added to `sum` exactly, and rounding happens once after the loop. For
    // example, three rows giving 0.334 each sum to 1.002 before the single rounding, instead of
    // adding three separately rounded amounts.
    for (const WageRow& r : loadWageRows(db, month, a.department)) {
        for (std::size_t k = 0; k < inUse.size(); ++k)
            values[k] = Decimal::fromMoney(r.amounts[inUse[k]->fieldId]);
        const WageFormula::Result v = formula.evaluate(values);
        Decimal::Error e{};
        // `next` is empty either when the evaluation failed or when the addition overflowed. The
        // message then shows the evaluator's error or 数值超出范围 respectively, with the 1-based line
        // number and the row's employee number.
        const auto next = v.value ? Decimal::add(sum, *v.value, &e) : std::nullopt;
        if (!next)
            throw AllocationFailure{fmt::format("公式定义错'{}'\r分摊第{}行  员工：{}  {}",
                                                a.formula, line, r.number,
                                                v.value ? std::string("数值超出范围") : v.error)};
        sum = *next;
    }
    // The rounding itself can fail when the exact sum does not fit in Money.
    const auto cents = sum.roundedToCents();
    if (!cents) throw AllocationFailure{fmt::format("公式定义错'{}'\r数值超出范围", a.formula)};
    return *cents;
}

// Adds the amount to the side of the line with the account that already has
// an amount there (when merging), else appends a line.
void addLine(std::vector<VoucherLine>& lines, const std::string& account, Money amount, bool debit,
             bool merge) {
    // Merging reuses only a line with the same account that already holds a nonzero amount on the
    // same side. An account used once as debit and once as credit therefore keeps two lines.
    if (merge)
        for (VoucherLine& l : lines)
            if (l.code == account && !(debit ? l.debit : l.credit).isZero()) {
                (debit ? l.debit : l.credit) += amount;
                return;
            }
    VoucherLine l;
    l.code = account;
    l.summary = kWageVoucherSummary;
    (debit ? l.debit : l.credit) = amount;
    lines.push_back(std::move(l));
}

}  // namespace

// Sorting by rowid after id keeps rows with equal ids in insertion order. Each row becomes an
// Allocation carrying its stored amount.
std::vector<Allocation> listAllocations(Database& db) {
    std::vector<Allocation> out;
    Statement st =
        db.prepare("SELECT id, bmbm, exp, jfkm, dfkm, je FROM gz_ftxm ORDER BY id, rowid");
    while (st.step())
        out.push_back({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.money(5)});
    return out;
}

Outcome saveAllocations(Database& db, const std::vector<Allocation>& typed,
                        const ErrorSink& onError) {
    try {
        // Works on a copy with trimmed formulas, so the trimmed text is what gets checked and
        // stored.
        std::vector<Allocation> lines = typed;
        for (Allocation& a : lines) a.formula = trimmedFormula(a.formula);
        const std::vector<std::string> names = namesInUse(loadWageItems(db));
        // The first refusal stops the save before anything is written and is prefixed with its
        // 1-based line number, e.g. 第3行.
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (auto bad = lineRefusal(db, lines[k], names))
                return Outcome::failure(fmt::format("第{}行：{}", k + 1, *bad));
        Transaction tx(db);
        writeAllocations(db, lines);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        report(onError, std::string("Tgz_zzpz.Button2Click--") + e.what());
        return Outcome::failure(e.what());
    }
}

WageVoucherResult buildWageVoucher(EntryContext& ctx, std::chrono::year_month_day date,
                                   const Asker& ask) {
    WageVoucherResult result;
    const WageMonth month{ctx.currentYear, ctx.currentMonth};
    try {
        // Any account line of this month marked sys_jzgz refuses the build before any amount is
        // computed.
        if (ctx.db.queryInt(
                "SELECT 1 FROM account WHERE pzly = ? AND kjnf = ? AND kjyf = ? LIMIT 1",
                kWageVoucherSource, month.year, month.month)) {
            result.outcome = Outcome::failure(kMsgWageVoucherDone);
            return result;
        }
        const std::vector<WageItem> items = loadWageItems(ctx.db);
        result.allocations = listAllocations(ctx.db);
        bool any = false;
        // `any` records whether at least one allocation produced a nonzero amount; `k + 1` is the
        // line number used in formula error messages.
        for (std::size_t k = 0; k < result.allocations.size(); ++k) {
            Allocation& a = result.allocations[k];
            a.amount = allocatedAmount(ctx.db, month, a, static_cast<int>(k + 1), items);
            any = any || !a.amount.isZero();
        }
        // The computed amounts are stored even when all are zero, before the nothing-to-do check,
        // so the table holds the latest computation.
        Transaction tx(ctx.db);
        writeAllocations(ctx.db, result.allocations);
        tx.commit();
        // Mirrors the ids writeAllocations just assigned, so the returned lines match the stored
        // rows.
        for (std::size_t k = 0; k < result.allocations.size(); ++k)
            result.allocations[k].id = static_cast<int>(k + 1);
        if (!any) {
            result.outcome = Outcome::failure(kMsgWageVoucherNothing);
            return result;
        }
        // The merge question is asked only when there is something to post; `declined` is never
        // set in this function.
        const bool merge = ask({kMsgAskMerge, "操作确认", true});
        VoucherDraft d = newVoucherOn(ctx, date);
        d.source = kWageVoucherSource;
        // Each allocation adds its credit line before its debit line. When merging, amounts fold
        // into the first matching line, so the draft's order follows each account's first
        // appearance.
        for (const Allocation& a : result.allocations) {
            if (a.amount.isZero()) continue;
            addLine(d.lines, a.creditAccount, a.amount, false, merge);
            addLine(d.lines, a.debitAccount, a.amount, true, merge);
        }
        result.draft = std::move(d);
        result.outcome = Outcome::success();
        return result;
    } catch (const AllocationFailure& f) {
        report(ctx.onError, "Tgz_zzpz.Button1Click--" + f.message);
        result.outcome = Outcome::failure(f.message);
        return result;
    } catch (const DbError& e) {
        report(ctx.onError, std::string("Tgz_zzpz.Button1Click--") + e.what());
        result.outcome = Outcome::failure(e.what());
        return result;
    }
}

}  // namespace chenglan
