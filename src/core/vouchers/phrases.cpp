/*
 * Maintains the two-level tree of summary phrases in account_zy and the mnemonic searches of the
 * voucher grid. readPhrase maps the shared column list kColumns and reads a NULL parent as the
 * root. savePhrase checks the text and code, resolves the parent, rejects a sibling with the same
 * text, then inserts or updates inside a transaction. When no code is given for a new entry,
 * phraseCodeFor derives a unique one. The searches build either an equality or an escaped LIKE
 * clause from matchSql and likePattern.
 */
#include "core/vouchers/phrases.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ledgerdb/database.h"
#include "core/setup/mnemonic.h"
#include "core/shell/text_encoding.h"
#include "core/vouchers/voucher.h"

namespace chenglan {
namespace {

Phrase readPhrase(const Statement& st) {
    return {st.int64(0), st.isNull(1) ? kPhraseRoot : st.int64(1), st.text(2), st.text(3)};
}

constexpr const char* kColumns = "SELECT id, parent, info, Code FROM account_zy ";

}  // namespace

std::vector<Phrase> listPhrases(Database& db) {
    // id order is the order in which entries were added, which the tree listing below keeps.
    Statement st = db.prepare(std::string(kColumns) + "ORDER BY id");
    std::vector<Phrase> all;
    while (st.step()) all.push_back(readPhrase(st));
    std::vector<Phrase> out;
    out.reserve(all.size());
    // Each root entry is followed by its direct children. An entry whose parent is itself a child
    // appears in neither this pass nor the one below.
    for (const auto& top : all) {
        if (top.parent != kPhraseRoot) continue;
        out.push_back(top);
        for (const auto& child : all)
            if (child.parent == top.id) out.push_back(child);
    }
    // Entries whose category is gone are still listed, at the end.
    for (const auto& p : all)
        if (p.parent != kPhraseRoot &&
            std::none_of(all.begin(), all.end(), [&](const Phrase& t) { return t.id == p.parent; }))
            out.push_back(p);
    return out;
}

std::optional<Phrase> findPhrase(Database& db, std::int64_t id) {
    Statement st = db.prepare(std::string(kColumns) + "WHERE id = ?1");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return readPhrase(st);
}

std::string phraseCodeFor(Database& db, std::string_view text, std::int64_t exceptId) {
    const std::string base = deriveMnemonic(text);
    // An empty mnemonic returns an empty code without a uniqueness check.
    if (base.empty()) return {};
    Statement taken = db.prepare("SELECT 1 FROM account_zy WHERE Code = ?1 AND id <> ?2 LIMIT 1");
    // One prepared statement is reused for every candidate; reset() clears the previous step
    // before rebinding.
    const auto isTaken = [&](const std::string& candidate) {
        taken.reset();
        taken.bindAll(candidate, exceptId);
        return taken.step();
    };
    std::string candidate = base;
    // Suffixes are tried in order, e.g. base "GZ" taken gives "GZ1", then "GZ2". The base is cut
    // so the base and suffix fit kPhraseCodeChars: a 22-character base with suffix "1" keeps 19
    // characters and adds "1".
    for (int n = 1; isTaken(candidate); ++n) {
        const std::string suffix = std::to_string(n);
        const std::size_t room = kPhraseCodeChars - suffix.size();
        candidate = (base.size() > room ? base.substr(0, room) : base) + suffix;
    }
    return candidate;
}

std::optional<std::string> childRefusal(Database& db, std::int64_t parent) {
    // Entries under the root are always allowed.
    if (parent == kPhraseRoot) return std::nullopt;
    auto p = findPhrase(db, parent);
    if (!p) return kMsgPhraseGone;
    // A parent that has a parent of its own would make a third level.
    if (p->parent != kPhraseRoot) return kMsgPhraseTwoLevels;
    return std::nullopt;
}

PhraseSaved savePhrase(Database& db, const PhraseEdit& edit) {
    PhraseSaved r;
    // Every refusal returns r with only its outcome set, before anything is written.
    auto fail = [&r](std::string message) {
        r.outcome = Outcome::failure(std::move(message));
        return r;
    };
    if (!isValidUtf8(edit.text)) return fail("摘要不是有效的UTF-8文字");
    if (edit.code && !isValidUtf8(*edit.code)) return fail("助记代码不是有效的UTF-8文字");
    // A phrase becomes a voucher's summary: one line, as the summary is.
    if (hasControlCharacter(edit.text)) return fail(controlCharacterMessage("摘要"));
    if (edit.code && hasControlCharacter(*edit.code))
        return fail(controlCharacterMessage("助记代码"));
    const std::string text = trimBlanks(edit.text);
    if (text.empty()) return fail(kMsgPhraseEmpty);
    // The text length is counted in characters after trimming; the code is measured before
    // trimming.
    if (characterCount(text) > kPhraseTextChars)
        return fail(fmt::format("摘要最多{}个字符。", kPhraseTextChars));
    if (edit.code && characterCount(*edit.code) > kPhraseCodeChars)
        return fail(fmt::format("助记代码最多{}个字符。", kPhraseCodeChars));

    std::int64_t parent = edit.parent;
    // When editing, the stored parent is used and edit.parent is ignored, so an edit never moves
    // an entry.
    if (edit.id) {
        auto current = findPhrase(db, *edit.id);
        if (!current) return fail(kMsgPhraseGone);
        parent = current->parent;
    } else if (auto refusal = childRefusal(db, parent)) {
        return fail(*refusal);
    }
    // self is 0 for a new entry, so id <> ?3 excludes only the edited row when editing.
    const std::int64_t self = edit.id.value_or(0);
    // Duplicates are checked only among siblings; the same text under another category is allowed.
    if (db.queryInt("SELECT 1 FROM account_zy WHERE info = ?1 AND parent = ?2 AND id <> ?3", text,
                    parent, self))
        return fail(kMsgPhraseExists);

    Transaction tx(db);
    if (edit.id) {
        // An edit without a code keeps the stored code, which is read again inside the
        // transaction.
        r.code = edit.code ? trimBlanks(*edit.code) : findPhrase(db, *edit.id)->code;
        db.execute("UPDATE account_zy SET info = ?1, Code = ?2 WHERE id = ?3", text, r.code,
                   *edit.id);
        r.id = *edit.id;
    } else {
        // exceptId keeps its default of 0, so the new code must differ from every existing entry's
        // code.
        r.code = edit.code ? trimBlanks(*edit.code) : phraseCodeFor(db, text);
        db.execute("INSERT INTO account_zy (parent, info, Code) VALUES (?1, ?2, ?3)", parent, text,
                   r.code);
        r.id = db.lastInsertRowId();
    }
    tx.commit();
    r.outcome = Outcome::success();
    return r;
}

Outcome deletePhrase(Database& db, std::int64_t id, const Asker& ask) {
    if (!findPhrase(db, id)) return Outcome::failure(kMsgPhraseGone);
    // Any child at all makes the entry a category, and a category cannot be deleted.
    if (db.queryInt("SELECT 1 FROM account_zy WHERE parent = ?1 LIMIT 1", id))
        return Outcome::failure(kMsgPhraseIsCategory);
    // A missing asker counts as Cancel; the refusal carries an empty message.
    if (!ask || !ask({kMsgAskDeletePhrase, "提示", false})) return Outcome::failure({});
    db.execute("DELETE FROM account_zy WHERE id = ?1", id);
    return Outcome::success();
}

MatchMode matchModeFromSetting(int zjSet) {
    if (zjSet == 1) return MatchMode::Equal;
    if (zjSet == 2) return MatchMode::StartsWith;
    // Every value other than 1 and 2, including 0, gives Contains.
    return MatchMode::Contains;
}

std::string likePattern(std::string_view typed, MatchMode mode) {
    std::string escaped;
    for (char c : typed) {
        // Each wildcard and the escape character itself is preceded by a backslash, e.g. "5%"
        // becomes "5\%", and in Contains mode "%5\%%".
        if (c == '%' || c == '_' || c == '\\') escaped += '\\';
        escaped += c;
    }
    switch (mode) {
        case MatchMode::Equal:
            return escaped;
        case MatchMode::StartsWith:
            return escaped + "%";
        case MatchMode::Contains:
            break;
    }
    return "%" + escaped + "%";
}

namespace {

// Equal compares plainly; the other modes use the escaped pattern.
const char* matchSql(MatchMode mode) {
    // Equal uses "=" so the typed text is never treated as a pattern.
    return mode == MatchMode::Equal ? " = ?1" : " LIKE ?1 ESCAPE '\\'";
}

}  // namespace

std::vector<Phrase> searchPhrases(Database& db, std::string_view typed, MatchMode mode) {
    // Blank input returns nothing without a query, but the text is bound untrimmed when it is not
    // blank.
    if (trimBlanks(typed).empty()) return {};
    Statement st =
        db.prepare(std::string(kColumns) + "WHERE Code" + matchSql(mode) + " ORDER BY Code, id");
    st.bind(1, mode == MatchMode::Equal ? std::string(typed) : likePattern(typed, mode));
    std::vector<Phrase> out;
    while (st.step()) out.push_back(readPhrase(st));
    return out;
}

std::vector<AccountHit> searchAccounts(Database& db, std::string_view typed, MatchMode mode) {
    if (trimBlanks(typed).empty()) return {};
    Statement st = db.prepare(std::string("SELECT itembm, itemmc, shortmc FROM iteminfo WHERE "
                                          "shortmc") +
                              matchSql(mode) + " ORDER BY itembm");
    // As with phrases, Equal binds the raw text and the other modes bind the escaped pattern.
    st.bind(1, mode == MatchMode::Equal ? std::string(typed) : likePattern(typed, mode));
    std::vector<AccountHit> out;
    while (st.step()) out.push_back({st.text(0), st.text(1), st.text(2)});
    return out;
}

}  // namespace chenglan
