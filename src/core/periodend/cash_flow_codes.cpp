/*
 * Maintains the cash-flow code tree stored in xjll_code and answers questions about it. Every read
 * goes through one column list and one row reader. Levels and parents are worked out from the
 * character count of the code text, and usage is looked up in the split table xjll_gzdg.
 * saveCashFlowCode runs all its checks before it opens a transaction, so a refused edit writes
 * nothing. deleteCashFlowCode checks that the code exists, is a leaf and is unused, then asks
 * before it deletes.
 */
#include "core/periodend/cash_flow_codes.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/ledgerdb/text_rules.h"
#include "core/vouchers/voucher.h"

namespace chenglan {
namespace {

// The trailing blank lets callers append a WHERE or ORDER BY clause directly.
constexpr const char* kColumns = "SELECT id, parent, bm, mc, fx FROM xjll_code ";

CashFlowCode readCode(const Statement& st) {
    // A NULL parent column reads as kCashCodeRoot, the same value a new top-level code is stored
    // with.
    return {st.int64(0), st.isNull(1) ? kCashCodeRoot : st.int64(1), st.text(2), st.text(3),
            st.text(4)};
}

// Byte length of the first `chars` characters of UTF-8 text.
std::size_t prefixBytes(std::string_view utf8, std::size_t chars) {
    // Code text is counted in characters but substr cuts bytes, so the character count is turned
    // into a byte length here before any cut.
    return cutToCharacters(utf8, chars).size();
}

}  // namespace

std::vector<CashFlowCode> listCashFlowCodes(Database& db) {
    Statement st = db.prepare(std::string(kColumns) + "ORDER BY bm");
    std::vector<CashFlowCode> out;
    while (st.step()) out.push_back(readCode(st));
    return out;
}

std::optional<CashFlowCode> findCashFlowCode(Database& db, std::string_view code) {
    Statement st = db.prepare(std::string(kColumns) + "WHERE bm = ?1");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    return readCode(st);
}

bool isCashFlowLeaf(Database& db, std::string_view code, const ErrorSink& onError) {
    return lookupCode(db, CodeTable::CashFlow, code, onError).result;
}

bool isCashFlowCodeUsed(Database& db, std::string_view code) {
    return db.queryInt("SELECT 1 FROM xjll_gzdg WHERE bm = ?1 LIMIT 1", code).has_value();
}

int cashFlowCodeLevel(std::string_view code) {
    // Two characters per level, rounded up for an odd length: "02" gives (2+1)/2 = 1, "0201" gives
    // (4+1)/2 = 2, and a three-character code gives 2.
    return static_cast<int>((characterCount(code) + 1) / kCashSegmentChars);
}

std::string cashFlowParentCode(std::string_view code) {
    const std::size_t chars = characterCount(code);
    if (chars <= kCashSegmentChars) return {};
    // "020103" has 6 characters, so the first 4 are kept, giving "0201"; a code of 2 characters or
    // fewer has no parent and gets an empty string.
    return std::string(code.substr(0, prefixBytes(code, chars - kCashSegmentChars)));
}

std::optional<std::string> cashFlowChildRefusal(Database& db, std::string_view parentCode) {
    if (parentCode.empty()) return std::nullopt;
    if (!findCashFlowCode(db, parentCode)) return kMsgCashCodeGone;
    // A parent of 8 characters is already at level four, so a child would be a fifth level.
    if (characterCount(parentCode) >= kCashCodeMaxChars) return kMsgCashCodeFourLevels;
    // A used code must stay a leaf, because splits are booked to leaf codes only.
    if (isCashFlowCodeUsed(db, parentCode)) return kMsgCashCodeUsedNoChild;
    return std::nullopt;
}

bool cashFlowSegmentEditable(Database& db, std::string_view code) {
    return isCashFlowLeaf(db, code) && !isCashFlowCodeUsed(db, code);
}

CashFlowCodeSaved saveCashFlowCode(Database& db, const CashFlowCodeEdit& edit) {
    CashFlowCodeSaved r;
    auto fail = [&r](std::string message) {
        r.outcome = Outcome::failure(std::move(message));
        return r;
    };
    // The raw texts are checked before trimming; the checks below run on the trimmed values.
    if (auto refusal = checkText("项目编码", edit.segment)) return fail(*refusal);
    if (auto refusal = checkText("项目名称", edit.name)) return fail(*refusal);
    const std::string segment = trimBlanks(edit.segment);
    // The segment must be exactly two characters after trimming, with no blank between them; " 3"
    // trims to one character and is refused.
    if (characterCount(segment) != kCashSegmentChars || segment.find(' ') != std::string::npos)
        return fail(kMsgCashCodeSegment);
    const std::string name = trimBlanks(edit.name);
    if (name.empty()) return fail(kMsgCashCodeNameEmpty);
    if (characterCount(name) > kCashNameChars)
        return fail(fmt::format("项目名称最多{}个字符。", kCashNameChars));
    if (edit.direction != kCashInflow && edit.direction != kCashOutflow)
        return fail(kMsgCashDirection);

    std::optional<CashFlowCode> current;
    std::string parentCode = edit.parentCode;
    if (edit.oldCode) {
        current = findCashFlowCode(db, *edit.oldCode);
        if (!current) return fail(kMsgCashCodeGone);
        // An edit keeps its place in the tree: the parent comes from the stored code, and
        // edit.parentCode is ignored.
        parentCode = cashFlowParentCode(current->code);
    } else if (auto refusal = cashFlowChildRefusal(db, parentCode)) {
        return fail(*refusal);
    }
    // From here on r.code carries the full code, even on a refusal. For example, parent "0201" and
    // segment "03" give "020103".
    r.code = parentCode + segment;
    // The code text may change only for an unused leaf, since then no sub-codes and no splits
    // carry the old text; name and direction may always change.
    if (current && r.code != current->code && !cashFlowSegmentEditable(db, current->code))
        return fail(kMsgCashCodeFixed);
    // The row being edited is excluded, so keeping the same code does not count as taken.
    if (db.queryInt("SELECT 1 FROM xjll_code WHERE bm = ?1 AND bm <> ?2 LIMIT 1", r.code,
                    current ? current->code : std::string()))
        return fail(kMsgCashCodeTaken);

    Transaction tx(db);
    if (current) {
        db.execute("UPDATE xjll_code SET bm = ?1, mc = ?2, fx = ?3 WHERE bm = ?4", r.code, name,
                   edit.direction, current->code);
    } else {
        std::int64_t parentId = kCashCodeRoot;
        // cashFlowChildRefusal already checked that the parent exists, so the optional is
        // dereferenced directly.
        if (!parentCode.empty()) parentId = findCashFlowCode(db, parentCode)->id;
        // The new id is one past the largest; when the query gives no value, the first id is 1.
        const std::int64_t id = db.queryInt("SELECT max(id) FROM xjll_code").value_or(0) + 1;
        db.execute("INSERT INTO xjll_code (id, parent, bm, mc, fx) VALUES (?1, ?2, ?3, ?4, ?5)", id,
                   parentId, r.code, name, edit.direction);
    }
    tx.commit();
    r.outcome = Outcome::success();
    return r;
}

Outcome deleteCashFlowCode(Database& db, std::string_view code, const Asker& ask) {
    if (!findCashFlowCode(db, code)) return Outcome::failure(kMsgCashCodeGone);
    if (!isCashFlowLeaf(db, code)) return Outcome::failure(kMsgCashCodeIsSummary);
    if (isCashFlowCodeUsed(db, code)) return Outcome::failure(kMsgCashCodeUsedNoDelete);
    // A missing asker or a No answer cancels with an empty message, so nothing is shown.
    if (!ask || !ask({kMsgAskDeleteCashCode, "操作确认", false})) return Outcome::failure({});
    db.execute("DELETE FROM xjll_code WHERE bm = ?1", code);
    return Outcome::success();
}

}  // namespace chenglan
