/*
 * Applies the dictionary rules that need the database. One list of referring tables per dimension
 * drives every use check: codeUseMessage walks it in order, codeOnVoucherLines asks only its first
 * entry, and referencedCodes unions all of it. The save functions run the text checks first. They
 * then open a Transaction and recheck whatever reads the table (a taken code, a vanished row or
 * parent, a code that gained users) before writing. Every statement names the code column after
 * the table itself, so info.table appears twice in each query.
 */
#include "core/auxiliary/dictionary_store.h"

#include <climits>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"

namespace chenglan {

namespace {

// A table that refers to a dimension's codes by value, and what a deletion
// it blocks says. Table and column names are the program's own text.
struct CodeReference {
    std::string_view table, column;
    const char* message;
};

// The voucher-line table always comes first, and codeOnVoucherLines relies on that order.
// Departments check seven tables in all; the other dictionaries check two.
std::vector<CodeReference> codeReferences(Dimension dimension) {
    const DimensionInfo& info = dimensionInfo(dimension);
    std::vector<CodeReference> refs;
    // Projects say the short message for voucher lines too.
    refs.push_back({"account", info.table,
                    dimension == Dimension::Project ? kMsgDeleteUsed : kMsgDeleteUsedOnVouchers});
    refs.push_back({info.openingTable, info.table, kMsgDeleteUsed});
    if (dimension == Dimension::Department) {
        refs.push_back({"gz_ygzd", "bmbm", kMsgDeleteUsed});
        refs.push_back({"gz_data", "bmbm", kMsgDeleteUsedByWageRows});
        refs.push_back({"gz_ftxm", "bmbm", kMsgDeleteUsedByAllocation});
        refs.push_back({"gdzc_kp", "bmbm", kMsgDeleteUsedByAssetCard});
        refs.push_back({"gdzc_zjjl", "bmbm", kMsgDeleteUsedByDepreciation});
    }
    return refs;
}

bool referenced(Database& db, const CodeReference& ref, std::string_view code) {
    // Table and column come only from codeReferences, and the code is bound as a parameter. Any
    // matching row counts as a reference.
    const std::string sql = "SELECT 1 FROM " + std::string(ref.table) + " WHERE " +
                            std::string(ref.column) + " = ?1 LIMIT 1";
    return db.queryInt(sql, code).has_value();
}

std::string str(std::string_view s) {
    return std::string(s);
}

bool codeExists(Database& db, const DimensionInfo& info, std::string_view code) {
    return db
        .queryInt(
            "SELECT 1 FROM " + str(info.table) + " WHERE " + str(info.table) + " = ?1 LIMIT 1",
            code)
        .has_value();
}

// A refusal never reports written and leaves the code empty.
DictionarySave refused(std::string message, EditField focus) {
    return {Outcome::failure(std::move(message)), focus, false, {}};
}

// written=false serves the unchanged Modify case, which still succeeds and returns the old code.
DictionarySave saved(std::string code, bool written = true) {
    return {Outcome::success(), EditField::None, written, std::move(code)};
}

// The checks of a changed code that the dialog already enforces by keeping
// the segment read-only; the command line reaches them directly.
std::optional<std::string> codeChangeRefusal(Database& db, Dimension dimension,
                                             const AuxCode& row) {
    // Sub-codes are checked before use, so a node that has children and is also used gets the
    // summary message.
    if (dimensionInfo(dimension).tree && hasSubCodes(db, dimension, row))
        return kMsgSummaryNoChange;
    if (codeUseMessage(db, dimension, row.code)) return kMsgUsedNoChange;
    return std::nullopt;
}

}  // namespace

std::optional<AuxCode> findAuxCode(Database& db, Dimension dimension, std::string_view code) {
    const DimensionInfo& info = dimensionInfo(dimension);
    std::string sql = "SELECT " + str(info.table) + ", " + str(info.nameColumn);
    sql += info.tree ? ", id, parent" : ", 0, -1";
    sql += " FROM " + str(info.table) + " WHERE " + str(info.table) + " = ?1 LIMIT 1";
    Statement st = db.prepare(sql);
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    // A null id or parent reads as 0 or -1. Projects select those constants, so their rows always
    // carry id 0 and parent -1.
    AuxCode c{st.text(0), st.text(1), st.isNull(2) ? 0 : st.integer(2),
              st.isNull(3) ? -1 : st.integer(3), true};
    // Only tree rows get a computed leaf flag; a project stays a leaf.
    if (info.tree) c.leaf = !hasSubCodes(db, dimension, c);
    return c;
}

bool codeOnVoucherLines(Database& db, Dimension dimension, std::string_view code) {
    return referenced(db, codeReferences(dimension).front(), code);
}

std::optional<std::string> codeUseMessage(Database& db, Dimension dimension,
                                          std::string_view code) {
    // Stops at the first referring table in codeReferences' order, and later tables are not
    // queried.
    for (const CodeReference& ref : codeReferences(dimension))
        if (referenced(db, ref, code)) return std::string(ref.message);
    return std::nullopt;
}

std::vector<std::string> referencedCodes(Database& db, Dimension dimension) {
    std::string sql;
    for (const CodeReference& ref : codeReferences(dimension)) {
        const std::string c(ref.column);
        // UNION removes codes repeated across tables, and null or empty columns are skipped, so
        // each real code comes back once.
        sql += (sql.empty() ? "" : " UNION ") + ("SELECT " + c + " FROM " + std::string(ref.table) +
                                                 " WHERE coalesce(" + c + ", '') <> ''");
    }
    std::vector<std::string> codes;
    Statement st = db.prepare(sql + " ORDER BY 1");
    while (st.step()) codes.push_back(st.text(0));
    return codes;
}

bool hasSubCodes(Database& db, Dimension dimension, const AuxCode& row) {
    const DimensionInfo& info = dimensionInfo(dimension);
    if (!info.tree) return false;
    // Example for row "01" with id 7: "0102" matches by prefix (greater than "01" and starting
    // with it), and any row whose parent is 7 matches by link. The row itself is excluded from
    // both tests.
    const std::string c = str(info.table);
    // By prefix as the lookups test a leaf, and by the tree's own link.
    return db
        .queryInt("SELECT 1 FROM " + c + " WHERE (" + c + " > ?1 AND substr(" + c +
                      ", 1, length(?1)) = ?1) OR (parent = ?2 AND " + c + " <> ?1) LIMIT 1",
                  row.code, row.id)
        .has_value();
}

int newNodeId(Database& db, Dimension dimension) {
    const std::string t = str(dimensionInfo(dimension).table);
    // A missing maximum counts as 0, and a negative maximum is raised to 0, so the first id is 1.
    // Example: ids 3 and 5 give 6.
    const std::int64_t top = db.queryInt("SELECT max(id) FROM " + t).value_or(0);
    if (top < INT_MAX) return static_cast<int>(std::max<std::int64_t>(top, 0) + 1);
    // The largest id is taken: the first free one after a used positive id.
    if (!db.queryInt("SELECT 1 FROM " + t + " WHERE id = 1")) return 1;
    // Example: ids 1, 2, 4 and INT_MAX give 3, the first used id whose successor is free. Id 1 is
    // tested separately because this search only looks after used ids.
    return static_cast<int>(db.queryInt("SELECT min(a.id) + 1 FROM " + t +
                                        " a WHERE a.id > 0 AND a.id < " + std::to_string(INT_MAX) +
                                        " AND NOT EXISTS (SELECT 1 FROM " + t +
                                        " b WHERE b.id = a.id + 1)")
                                .value_or(1));
}

TreeEditStart startTreeEdit(Database& db, Dimension dimension, TreeEditMode mode,
                            std::string_view focusedCode) {
    std::optional<AuxCode> focused;
    // An empty focused code means no focused row. A non-empty code that finds no row is refused as
    // gone.
    if (!focusedCode.empty()) {
        focused = findAuxCode(db, dimension, focusedCode);
        if (!focused) return {Outcome::failure(kMsgCodeGone), std::nullopt};
    }
    // Without a row only AddSibling proceeds, starting a top-level code; AddChild and Modify
    // return no edit and no message.
    if (!focused && mode != TreeEditMode::AddSibling) return {Outcome::success(), std::nullopt};
    if (mode == TreeEditMode::AddChild) {
        // Example: a focused code of 6 characters is already on the third level, so it can take no
        // child.
        if (focused->code.size() >= kMaxTreeCodeChars)
            return {Outcome::failure(kMsgMaxThreeLevels), std::nullopt};
        // Only voucher lines block a new child here, not the openings or the department tables.
        if (codeOnVoucherLines(db, dimension, focused->code))
            return {Outcome::failure(kMsgUsedNoChild), std::nullopt};
    }
    TreeEdit edit = composeTreeEdit(mode, focused ? &*focused : nullptr);
    if (mode == TreeEditMode::Modify)
        edit.segmentEditable = !codeChangeRefusal(db, dimension, *focused);
    return {Outcome::success(), std::move(edit)};
}

DictionarySave saveTreeEdit(Database& db, Dimension dimension, const TreeEdit& edit) {
    const DimensionInfo& info = dimensionInfo(dimension);
    const DictionaryTexts& texts = dictionaryTexts(dimension);
    const std::string segment = trimmedText(edit.segment);
    const std::string code = edit.prefix + segment;
    // Compared before any trimming or validation, so pressing OK on an untouched row writes
    // nothing, even if the stored code breaks today's rules.
    if (!edit.isNew() && code == edit.oldCode && edit.name == edit.oldName)
        return saved(edit.oldCode, false);
    // Every save, including a name-only Modify, needs a segment of exactly 2 characters.
    if (characterCount(segment) != kSegmentChars)
        return refused(kMsgSegmentLength, EditField::Code);
    const bool codeChanged = edit.isNew() || code != edit.oldCode;
    // An unchanged code skips the character and length rules, so a stored code that breaks them
    // can still have its name edited.
    if (codeChanged)
        if (auto bad = codeRefusal(dimension, code)) return refused(*bad, EditField::Code);
    const std::string name = trimmedText(edit.name);
    if (name.empty()) return refused(str(texts.nameMissing), EditField::Name);
    if (auto bad = nameRefusal(dimension, name)) return refused(*bad, EditField::Name);

    // The checks from here on read the table, so they run inside the transaction that writes.
    Transaction tx(db);
    if (codeChanged && codeExists(db, info, code)) return refused(kMsgCodeTaken, EditField::Code);
    if (edit.isNew()) {
        // Example: prefix "0102" plus segment "03" gives 6 characters and passes. A 6-character
        // prefix would give 8 and is refused.
        if (code.size() > kMaxTreeCodeChars) return refused(kMsgMaxThreeLevels, EditField::Code);
        // The node hangs below the row its prefix names, which must still be
        // there; a code without prefix is at the top.
        int parentId = -1;
        if (!edit.prefix.empty()) {
            const auto parent = findAuxCode(db, dimension, edit.prefix);
            if (!parent) return refused(kMsgParentGone, EditField::Code);
            // The parent id comes from the row the prefix names now, not from edit.parent.
            parentId = parent->id;
        }
        // The new id is chosen inside the same transaction as the insert.
        db.execute("INSERT INTO " + str(info.table) + "(" + str(info.table) + ", " +
                       str(info.nameColumn) + ", id, parent) VALUES (?1, ?2, ?3, ?4)",
                   code, name, newNodeId(db, dimension), parentId);
    } else {
        // The row is reread by its old code. The update leaves id and parent untouched, so the
        // node keeps its place in the tree.
        const auto row = findAuxCode(db, dimension, edit.oldCode);
        if (!row) return refused(kMsgCodeGone, EditField::None);
        // Repeats the dialog's segmentEditable rule for callers that hand over a changed code
        // directly.
        if (codeChanged)
            if (auto bad = codeChangeRefusal(db, dimension, *row))
                return refused(*bad, EditField::Code);
        db.execute("UPDATE " + str(info.table) + " SET " + str(info.table) + " = ?1, " +
                       str(info.nameColumn) + " = ?2 WHERE " + str(info.table) + " = ?3",
                   code, name, edit.oldCode);
    }
    tx.commit();
    return saved(code);
}

DictionarySave saveProject(Database& db, const ProjectEdit& edit) {
    constexpr Dimension dimension = Dimension::Project;
    const std::string code = trimmedText(edit.code);
    if (code.empty()) return refused(kMsgProjectCodeMissing, EditField::Code);
    // No oldCode means a new project, whose code always counts as changed.
    const bool codeChanged = !edit.oldCode || code != *edit.oldCode;
    if (codeChanged)
        if (auto bad = codeRefusal(dimension, code)) return refused(*bad, EditField::Code);
    const std::string name = trimmedText(edit.name);
    // Unlike the tree dictionaries, a project's name may be empty; only its form and length are
    // checked.
    if (auto bad = nameRefusal(dimension, name)) return refused(*bad, EditField::Name);

    Transaction tx(db);
    if (codeChanged && codeExists(db, dimensionInfo(dimension), code))
        return refused(kMsgProjectCodeTaken, EditField::Code);
    // An empty name is stored as null.
    const std::optional<std::string> stored =
        name.empty() ? std::nullopt : std::optional<std::string>(name);
    if (!edit.oldCode) {
        db.execute("INSERT INTO xmbm(xmbm, xmmc) VALUES (?1, ?2)", code, stored);
    } else {
        const auto row = findAuxCode(db, dimension, *edit.oldCode);
        // As in saveTreeEdit, a vanished row is refused without focusing any field.
        if (!row) return refused(kMsgCodeGone, EditField::None);
        if (codeChanged)
            if (auto bad = codeChangeRefusal(db, dimension, *row))
                return refused(*bad, EditField::Code);
        db.execute("UPDATE xmbm SET xmbm = ?1, xmmc = ?2 WHERE xmbm = ?3", code, stored,
                   *edit.oldCode);
    }
    tx.commit();
    return saved(code);
}

Outcome deleteAuxCode(Database& db, Dimension dimension, std::string_view code, const Asker& ask) {
    const DimensionInfo& info = dimensionInfo(dimension);
    const auto row = findAuxCode(db, dimension, code);
    if (!row) return Outcome::failure(kMsgCodeGone);
    // Only tree codes can be summaries; a project passes because its leaf flag stays true.
    if (info.tree && !row->leaf) return Outcome::failure(kMsgDeleteSummary);
    // Every referring table is checked before the question, so no one is asked about a code that
    // cannot be deleted.
    if (auto used = codeUseMessage(db, dimension, code)) return Outcome::failure(*used);
    const Question question = info.tree
                                  ? Question{kAskDeleteTreeCode, kCaptionDictionaryHint, false}
                                  : Question{kAskDeleteProject, kCaptionDictionaryConfirm, false};
    // A missing asker counts as a No.
    if (!ask || !ask(question)) return Outcome::failure({});
    // The delete runs without a transaction, after all the checks above.
    db.execute("DELETE FROM " + str(info.table) + " WHERE " + str(info.table) + " = ?1", code);
    return Outcome::success();
}

}  // namespace chenglan
