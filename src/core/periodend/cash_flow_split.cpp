/*
 * Handles the cash-flow split sheet of one voucher. checkSplitOpening decides from the voucher
 * draft whether the sheet may open, and openCashFlowSplit builds its rows from the leaf codes and
 * the amounts already stored. parseCashAmount validates each typed amount. closeCashFlowSplit
 * validates the rows, compares their net flow with voucherCashMovement, and rewrites the stored
 * split and the voucher's xjllcf mark in one transaction. Each function that needs the cash-flow
 * accounts (iteminfo.xjll = 1) reads them again.
 */
#include "core/periodend/cash_flow_split.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/periodend/cash_flow_codes.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan {
namespace {

// The voucher's lines as the check reads them: account and amounts.
struct CashLine {
    std::string code;
    Money debit, credit;
};

// Reads every line of the voucher from the database, so the movement reflects the saved voucher,
// not the draft on screen.
std::vector<CashLine> voucherLines(Database& db, const VoucherKey& key) {
    Statement st = db.prepare(
        "SELECT itembm, jfje, dfje FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3");
    st.bindAll(key.year, key.month, key.number);
    std::vector<CashLine> out;
    while (st.step()) out.push_back({st.text(0), st.money(1), st.money(2)});
    return out;
}

// Joins iteminfo so the account flag is tested inside the query; one matching row is enough.
bool touchesCashFlowAccount(Database& db, const VoucherKey& key) {
    return db
        .queryInt(
            "SELECT 1 FROM account a JOIN iteminfo i ON i.itembm = a.itembm "
            "WHERE a.kjnf = ?1 AND a.kjyf = ?2 AND a.pzbh = ?3 AND i.xjll = 1 LIMIT 1",
            key.year, key.month, key.number)
        .has_value();
}

std::string plainNumber(Money m) {
    return m.format("0.##");
}

}  // namespace

std::vector<std::string> cashFlowAccounts(Database& db) {
    Statement st = db.prepare("SELECT itembm FROM iteminfo WHERE xjll = 1 ORDER BY itembm");
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.text(0));
    return out;
}

std::vector<CashFlowSplitRow> storedCashFlowSplit(Database& db, const VoucherKey& key) {
    Statement st = db.prepare(
        "SELECT g.bm, coalesce(c.mc, ''), g.lrje, g.lcje FROM xjll_gzdg g "
        "LEFT JOIN xjll_code c ON c.bm = g.bm "
        "WHERE g.kjnf = ?1 AND g.kjyf = ?2 AND g.pzbh = ?3 ORDER BY g.bm");
    st.bindAll(key.year, key.month, key.number);
    std::vector<CashFlowSplitRow> out;
    while (st.step())
        out.push_back({st.text(0), st.text(1), st.isNull(2) ? Money() : st.money(2),
                       st.isNull(3) ? Money() : st.money(3)});
    return out;
}

std::vector<CashFlowSplitRow> openCashFlowSplit(Database& db, const VoucherKey& key) {
    std::vector<CashFlowSplitRow> rows;
    const auto codes = listCashFlowCodes(db);
    // In code order a leaf is a code the next code does not start with.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Relies on ORDER BY bm placing a code's children right after it. For "01", "0101",
        // "0102", "02", the rows become 0101, 0102 and 02.
        const bool hasChild =
            i + 1 < codes.size() && codes[i + 1].code.size() > codes[i].code.size() &&
            codes[i + 1].code.compare(0, codes[i].code.size(), codes[i].code) == 0;
        if (!hasChild) rows.push_back({codes[i].code, codes[i].name, {}, {}});
    }
    for (const auto& stored : storedCashFlowSplit(db, key)) {
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const CashFlowSplitRow& r) { return r.code == stored.code; });
        // A stored row whose code is no longer a leaf has no sheet row and is left out of the
        // sheet.
        if (it == rows.end()) continue;
        it->inflow = stored.inflow;
        it->outflow = stored.outflow;
    }
    return rows;
}

Money voucherCashMovement(Database& db, const VoucherKey& key) {
    const auto accounts = cashFlowAccounts(db);
    const std::set<std::string> cash(accounts.begin(), accounts.end());
    Money v;
    for (const CashLine& l : voucherLines(db, key))
        if (cash.count(l.code)) v += l.debit - l.credit;
    return v;
}

SplitOpening checkSplitOpening(Database& db, VoucherDraft& draft) {
    SplitOpening r;
    // When removeEmptyLines reports true, the result stays SplitStart::Nothing.
    if (removeEmptyLines(draft)) return r;
    // The sheet is checked against the stored voucher, so changed or unsaved lines must be saved
    // first.
    if (isModified(draft) || !draft.savedKey) {
        r.start = SplitStart::Refused;
        r.message = kMsgSaveBeforeSplit;
        return r;
    }
    const auto accounts = cashFlowAccounts(db);
    const std::set<std::string> cash(accounts.begin(), accounts.end());
    const bool touchesCash = std::any_of(draft.lines.begin(), draft.lines.end(),
                                         [&](const VoucherLine& l) { return cash.count(l.code); });
    if (!touchesCash) {
        r.start = SplitStart::Refused;
        r.message = kMsgNothingToSplit;
        return r;
    }
    r.start = SplitStart::Open;
    r.key = *draft.savedKey;
    return r;
}

AmountInput parseCashAmount(std::string_view text) {
    const std::string trimmed = trimBlanks(text);
    // A blank cell is zero, with no refusal.
    if (trimmed.empty()) return {Money(), {}};
    if (!isValidUtf8(trimmed)) return {std::nullopt, invalidUtf8Message("金额")};
    // Checked before parsing, so "1.234" gets the decimals message rather than the general one.
    if (Money::hasMoreThanCents(trimmed)) return {std::nullopt, "金额最多两位小数。"};
    if (auto m = Money::parseExact(trimmed)) return {m, {}};
    return {std::nullopt, "金额不是有效的数字：" + quotedExcerpt(trimmed)};
}

std::string splitDifferenceQuestion(Money voucher, Money sheet) {
    return "凭证的借方、贷方差值为(" + plainNumber(voucher) + "),与\r工作底稿的流入、流出差值(" +
           plainNumber(sheet) + ")不等,是否继续?";
}

SplitClosed closeCashFlowSplit(Database& db, const VoucherKey& key,
                               const std::vector<CashFlowSplitRow>& rows, const Asker& ask,
                               const ErrorSink& onError) {
    SplitClosed r;
    auto refuse = [&r](std::string message) {
        r.outcome = Outcome::failure(std::move(message));
        return r;
    };
    try {
        // Number 0 holds openings, so there is no voucher to look up, compare with or mark.
        const bool opening = key.number == 0;
        if (!opening) {
            if (!db.queryInt("SELECT 1 FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND "
                             "pzbh = ?3 LIMIT 1",
                             key.year, key.month, key.number))
                return refuse(kMsgSplitVoucherGone);
            // The window never opens the sheet of such a voucher; every other
            // way in is held to the same rule here.
            if (!touchesCashFlowAccount(db, key)) return refuse(kMsgNothingToSplit);
        }
        // Only the sheet's own rows may be stored: leaf codes, each once.
        std::set<std::string> leaves;
        // The sheet's own rows give the allowed codes, so a code that is missing or has sub-codes
        // is refused.
        for (const auto& row : openCashFlowSplit(db, key)) leaves.insert(row.code);
        std::set<std::string> seen;
        for (const auto& row : rows) {
            if (!leaves.count(row.code))
                return refuse("现金流量代码" + quotedExcerpt(row.code) + "不存在或不是明细代码。");
            if (!seen.insert(row.code).second)
                return refuse("现金流量代码" + quotedExcerpt(row.code) + "重复。");
        }

        bool balanced = true;
        if (!opening) {
            Money sheet;
            // S is the sheet's net flow. With V at 700 and rows of inflow 500 and outflow 0, S is
            // 500; the two differ, so the question is asked.
            for (const auto& row : rows) sheet += row.inflow - row.outflow;
            const Money voucher = voucherCashMovement(db, key);
            if (voucher != sheet) {
                balanced = false;
                if (!ask || !ask({splitDifferenceQuestion(voucher, sheet), "操作确认", false})) {
                    // closes = false tells the window to keep the sheet open.
                    r.closes = false;
                    r.outcome = Outcome::failure({});
                    return r;
                }
            }
        }
        std::vector<const CashFlowSplitRow*> kept;
        for (const auto& row : rows)
            if (!row.inflow.isZero() || !row.outflow.isZero()) kept.push_back(&row);
        // mark is 0 only when the sheet is unbalanced and holds no amounts, after the user chose
        // to go on; any amount, or a balance, gives 1.
        r.mark = !kept.empty() || balanced ? 1 : 0;

        Transaction tx(db);
        // All stored rows of the voucher are removed first, so a row cleared to zero disappears
        // instead of keeping its old amounts.
        db.execute("DELETE FROM xjll_gzdg WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3", key.year,
                   key.month, key.number);
        Statement insert = db.prepare(
            "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje, lcje) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (const CashFlowSplitRow* row : kept) {
            // One prepared statement is reused; reset clears the previous run before the next
            // bind.
            insert.reset();
            insert.bindAll(key.year, key.month, key.number, row->code, row->inflow, row->outflow)
                .run();
        }
        if (!opening)
            db.execute("UPDATE account SET xjllcf = ?4 WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3",
                       key.year, key.month, key.number, r.mark);
        tx.commit();
        r.written = true;
        r.outcome = Outcome::success();
    } catch (const DbError& e) {
        // Any statement failure jumps here before commit, so none of the rewrite is committed. The
        // tagged message goes to the sink and the engine text goes to the outcome.
        report(onError, kSplitErrorTag + e.engineMessage());
        r.outcome = Outcome::failure(e.engineMessage());
        r.written = false;
        r.logged = true;
    }
    return r;
}

}  // namespace chenglan
