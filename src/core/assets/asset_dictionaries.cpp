/*
 * Serves the three dictionaries with one set of code: a Shape chosen by the AssetDictionary value
 * gives the table, column names and messages, and every SQL text is assembled from those fixed
 * names while the values are bound as parameters. saveDictionaryEntry checks the name, the kind,
 * the existence and the uniqueness, then gives an added row a new code; deleteDictionaryEntry
 * refuses a code still used by cards, depreciation records or decreases.
 */
#include "core/assets/asset_dictionaries.h"

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/vouchers/voucher.h"

namespace chenglan {
namespace {

// noName, noKind and nameUsed are the refusal messages; kindA and kindB are the only two values
// the kind column may take.
struct Shape {
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
    const char* kindColumn;  // nullptr for categories
    const char* fieldName;
    const char* noName;
    const char* noKind;
    const char* nameUsed;
    const char* kindA;
    const char* kindB;
};

// Indexed by the enum's value, so the rows must stay in the order Category, Way, Condition.
const Shape& shapeOf(AssetDictionary d) {
    static const Shape shapes[] = {
        {"gdzc_zclb", "lbbm", "lbmc", nullptr, "类别名称", "请输入类别名称。  ", "",
         "类别名称重复,请重新输入。", "", ""},
        {"gdzc_zjfs", "zjbm", "zjmc", "fs", "增减方式名称", "请输入增减方式名称。  ",
         "请输入增加减少方式。  ", "增减方式名称重复,请重新输入。", kWayIncrease, kWayDecrease},
        {"gdzc_syzk", "zkbm", "zkmc", "zjbz", "使用方式名称", "请输入使用方式名称。  ",
         "请输入是否折旧。     ", "使用方式名称重复,请重新输入。", kConditionDepreciates,
         kConditionNoDepreciation},
    };
    return shapes[static_cast<int>(d)];
}

// A category has no kind column, so '' is selected in its place and entryOf reads the same three
// columns for every dictionary.
std::string selectSql(const Shape& s) {
    return std::string("SELECT ") + s.codeColumn + ", " + s.nameColumn + ", " +
           (s.kindColumn ? s.kindColumn : "''") + " FROM " + s.table;
}

DictionaryEntry entryOf(Statement& st) {
    return {st.text(0), st.text(1), st.text(2)};
}

}  // namespace

std::vector<DictionaryEntry> listDictionary(Database& db, AssetDictionary d) {
    const Shape& s = shapeOf(d);
    // Numeric order first, so code "2" comes before "10"; text order then settles codes that cast
    // to the same number.
    Statement st = db.prepare(selectSql(s) + " ORDER BY CAST(" + s.codeColumn + " AS INTEGER), " +
                              s.codeColumn);
    std::vector<DictionaryEntry> out;
    while (st.step()) out.push_back(entryOf(st));
    return out;
}

std::optional<DictionaryEntry> findDictionaryEntry(Database& db, AssetDictionary d,
                                                   const std::string& code) {
    const Shape& s = shapeOf(d);
    Statement st = db.prepare(selectSql(s) + " WHERE " + s.codeColumn + " = ?");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    return entryOf(st);
}

DictionarySaveResult saveDictionaryEntry(Database& db, AssetDictionary d,
                                         const DictionaryEntry& entry) {
    const Shape& s = shapeOf(d);
    // The name is trimmed before the checks and stored trimmed.
    const std::string name = trimBlanks(entry.name);
    if (name.empty()) return {Outcome::failure(s.noName), {}};
    if (auto bad = checkText(s.fieldName, name)) return {Outcome::failure(*bad), {}};
    if (characterCount(name) > 30)
        return {Outcome::failure(std::string(s.fieldName) + "最多30个字符"), {}};
    // A category's kind is neither checked nor stored.
    if (s.kindColumn && entry.kind != s.kindA && entry.kind != s.kindB)
        return {Outcome::failure(s.noKind), {}};
    const bool adding = entry.code.empty();
    if (!adding && !findDictionaryEntry(db, d, entry.code))
        return {Outcome::failure("没有编码为" + entry.code + "的记录。"), {}};
    // The own code is excluded; on an add the code is empty, so every existing row counts.
    if (db.queryInt(std::string("SELECT 1 FROM ") + s.table + " WHERE " + s.nameColumn +
                        " = ?1 AND " + s.codeColumn + " <> ?2 LIMIT 1",
                    name, entry.code))
        return {Outcome::failure(s.nameUsed), {}};

    std::string code = entry.code;
    const std::string kind = s.kindColumn ? entry.kind : std::string();
    Transaction tx(db);
    if (adding) {
        // The new code is read inside the transaction: codes 1, 2 and 7 give 8, and an empty table
        // gives 1.
        const auto top = db.queryInt(std::string("SELECT MAX(CAST(") + s.codeColumn +
                                     " AS INTEGER)) FROM " + s.table);
        code = std::to_string(top.value_or(0) + 1);
        if (s.kindColumn)
            db.execute(std::string("INSERT INTO ") + s.table + " (" + s.codeColumn + ", " +
                           s.nameColumn + ", " + s.kindColumn + ") VALUES (?, ?, ?)",
                       code, name, kind);
        else
            db.execute(std::string("INSERT INTO ") + s.table + " (" + s.codeColumn + ", " +
                           s.nameColumn + ") VALUES (?, ?)",
                       code, name);
    } else if (s.kindColumn) {
        db.execute(std::string("UPDATE ") + s.table + " SET " + s.nameColumn + " = ?, " +
                       s.kindColumn + " = ? WHERE " + s.codeColumn + " = ?",
                   name, kind, code);
    } else {
        db.execute(std::string("UPDATE ") + s.table + " SET " + s.nameColumn + " = ? WHERE " +
                       s.codeColumn + " = ?",
                   name, code);
    }
    tx.commit();
    return {Outcome::success(), code};
}

Outcome deleteDictionaryEntry(Database& db, AssetDictionary d, const std::string& code,
                              const Asker& ask) {
    const Shape& s = shapeOf(d);
    if (!findDictionaryEntry(db, d, code))
        return Outcome::failure("没有编码为" + code + "的记录。");
    // Cards name each dictionary by the same column as the dictionary's code (lbbm, zjbm, zkbm),
    // so one query serves all three.
    const bool usedByCard =
        db.queryInt(std::string("SELECT 1 FROM gdzc_kp WHERE ") + s.codeColumn + " = ? LIMIT 1",
                    code)
            .has_value();
    if (d == AssetDictionary::Category) {
        if (usedByCard) return Outcome::failure("固资卡片已使用不能删除。  ");
        // Only a category is also checked against the depreciation records.
        if (db.queryInt("SELECT 1 FROM gdzc_zjjl WHERE lbbm = ? LIMIT 1", code))
            return Outcome::failure("折旧已使用不能删除。  ");
    } else if (usedByCard || (d == AssetDictionary::Way &&
                              db.queryInt("SELECT 1 FROM gdzc_jc WHERE zjbm = ? LIMIT 1", code))) {
        // A decrease names its way too: deleting it would leave the decrease without one.
        return Outcome::failure("已使用不能删除。  ");
    }
    // The delete is a single statement, with no transaction.
    if (!ask || !ask({kMsgAskDeleteDictionary, "确认信息", false})) return Outcome::failure({});
    db.execute(std::string("DELETE FROM ") + s.table + " WHERE " + s.codeColumn + " = ?", code);
    return Outcome::success();
}

}  // namespace chenglan
