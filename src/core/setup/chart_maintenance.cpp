/*
 * Splits a used account into a first child and deletes accounts, keeping iteminfo, account and
 * accountcount in step. copyRowsSql builds INSERT … SELECT copies from the tables' own column
 * lists, so every column a row has is carried to the copy with only the named ones replaced.
 * splitUsedAccount copies the account's iteminfo row under a new child code, moves rows of table
 * account to the child and copies every accountcount row, all in one transaction after two
 * questions. deleteAccount runs each refusal check before its question, then removes the iteminfo
 * and accountcount rows together.
 */
#include "core/setup/chart_maintenance.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/setup/chart_editor.h"

namespace chenglan {
namespace {

std::vector<std::string> columnsOf(Database& db, std::string_view table) {
    // Columns come in cid order, the order the table declares them.
    Statement st = db.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    st.bind(1, table);
    std::vector<std::string> names;
    while (st.step()) names.push_back(st.text(0));
    return names;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// INSERT … SELECT copying the rows of `table` chosen by `where` (whose
// parameters come after those of `replaced`), with the columns named in
// `replaced` (lower case) taken from parameters ?1, ?2 … in that order. Column names come from the
// table itself, never from the user.
std::string copyRowsSql(const std::vector<std::string>& columns,
                        const std::vector<std::string>& replaced, std::string_view table,
                        std::string_view where) {
    // With columns itembm, ncye, replaced {"itembm"} and where "itembm = ?2", this gives INSERT
    // INTO accountcount("itembm", "ncye") SELECT ?1, "ncye" FROM accountcount WHERE itembm = ?2.
    std::string into, select;
    for (const std::string& c : columns) {
        if (!into.empty()) {
            into += ", ";
            select += ", ";
        }
        into += '"' + c + '"';
        // Matched in lower case, so a column declared "ItemBm" is still replaced.
        auto it = std::find(replaced.begin(), replaced.end(), lower(c));
        if (it == replaced.end())
            select += '"' + c + '"';
        else
            select += '?' + std::to_string(it - replaced.begin() + 1);
    }
    return "INSERT INTO " + std::string(table) + "(" + into + ") SELECT " + select + " FROM " +
           std::string(table) + " WHERE " + std::string(where);
}

// Falls back to the stored kmjc when the code does not fit the structure.
int levelOf(const ChartScope& scope, const AccountRecord& a) {
    const int level = scope.codes.levelOf(a.code);
    return level > 0 ? level : a.level;
}

}  // namespace

// True when any accountcount row of the code, in any year, has a nonzero opening, cumulative,
// foreign, yl5 or monthly debit or credit figure, or a yl3 that reads as a nonzero number; a blank
// yl3 counts as 0.
bool hasYearFigures(Database& db, std::string_view code) {
    std::string figures =
        "ncye <> 0 OR ljjf <> 0 OR ljdf <> 0 OR wbncye <> 0 OR wbljjf <> 0 OR "
        "wbljdf <> 0 OR coalesce(yl5, 0) <> 0 OR "
        "coalesce(CAST(nullif(trim(yl3), '') AS REAL), 0) <> 0";
    for (const char* prefix : {"jf", "df", "wbjf", "wbdf"})
        for (int month = 1; month <= 12; ++month)
            figures += " OR " + std::string(prefix) + std::to_string(month) + " <> 0";
    return db
        .queryInt("SELECT 1 FROM accountcount WHERE itembm = ?1 AND (" + figures + ") LIMIT 1",
                  code)
        .has_value();
}

// Copies every year's rows of `from` with itembm set to `to`; the rows of `from` stay.
void copyYearRows(Database& db, std::string_view from, std::string_view to) {
    db.prepare(
          copyRowsSql(columnsOf(db, "accountcount"), {"itembm"}, "accountcount", "itembm = ?2"))
        .bindAll(to, from)
        .run();
}

std::string splitConfirmText(std::string_view oldCode, std::string_view newCode) {
    return "自动增加的下级科目与上级科目同名,增加后请手工修改名称!\r\r确定将原科目" +
           std::string(oldCode) + "变更为" + std::string(newCode) + "吗?";
}

// With the next segment 3 long, "1002" at level 1 gives "1002001"; the zeros are capped at 4, and
// level 6 or a code outside the structure gives "".
std::string splitChildCode(const CodeStructure& codes, std::string_view code) {
    const int level = codes.levelOf(code);
    if (level < 1 || level >= CodeStructure::kLevels) return {};
    const int zeros = std::clamp(codes.segment(level + 1) - 1, 0, 4);
    return std::string(code) + std::string(static_cast<std::size_t>(zeros), '0') + "1";
}

SplitResult splitUsedAccount(ChartScope& scope, std::string_view code, const Asker& ask) {
    Database& db = scope.db;
    const auto old = readAccount(db, code);
    if (!old) return {Outcome::failure(kMsgChartNoAccount), {}};
    const int level = levelOf(scope, *old);
    if (level >= CodeStructure::kLevels) return {Outcome::failure(kMsgSixLevelsAtMost), {}};
    const std::string newCode = splitChildCode(scope.codes, old->code);
    if (newCode.empty()) return {Outcome::failure(kMsgSixLevelsAtMost), {}};

    // Two questions, both defaulting to No; refusing either writes nothing and gives a failure
    // with an empty message.
    if (!ask({kAskSplitUsedAccount, kChartCaption, false})) return {Outcome::failure({}), {}};
    if (!ask({splitConfirmText(old->code, newCode), kChartCaption, false}))
        return {Outcome::failure({}), {}};

    try {
        Transaction tx(db);
        // The new id is read inside the transaction: max(id) + 1, or 1 on an empty table.
        const auto maxId = db.queryInt("SELECT max(id) FROM iteminfo");
        // The first column is the row key, which the database assigns.
        std::vector<std::string> items = columnsOf(db, "iteminfo");
        if (!items.empty()) items.erase(items.begin());
        // Parameters in order: ?1 new id, ?2 parent (the old id), ?3 level, ?4 new code, ?5 the
        // old code in the WHERE; every other column, the name among them, is copied as is.
        db.prepare(
              copyRowsSql(items, {"id", "parent", "kmjc", "itembm"}, "iteminfo", "itembm = ?5"))
            .bindAll(static_cast<int>(maxId.value_or(0)) + 1, old->id, level + 1, newCode,
                     old->code)
            .run();
        // Rows of table account that named the old code now name the child, while the year figures
        // are copied below so the parent keeps its own.
        db.execute("UPDATE account SET itembm = ?1 WHERE itembm = ?2", newCode, old->code);
        copyYearRows(db, old->code, newCode);
        tx.commit();
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("Tzw_kmzd.Button2Click--") + e.what());
        return {Outcome::failure(kChartCommitFailed + chartErrorText(e)), {}};
    }
    return {Outcome::success(), newCode};
}

// Each refusal comes before the question, so nothing is asked for an account that cannot be
// deleted.
Outcome deleteAccount(ChartScope& scope, std::string_view code, const Asker& ask) {
    Database& db = scope.db;
    const auto account = readAccount(db, code);
    if (!account) return Outcome::failure(kMsgChartNoAccount);
    if (hasSubAccounts(db, account->code)) return Outcome::failure(kMsgCannotDeleteSummary);
    if (isAccountUsed(db, account->code)) return Outcome::failure(kMsgCannotDeleteUsed);
    if (db.queryInt("SELECT 1 FROM bmqc WHERE itembm = ?1 LIMIT 1", account->code))
        return Outcome::failure(kMsgCannotDeleteDepartment);
    if (db.queryInt("SELECT 1 FROM xmqc WHERE itembm = ?1 LIMIT 1", account->code))
        return Outcome::failure(kMsgCannotDeleteProject);
    if (!ask({kAskDeleteAccount, kChartCaption, false})) return Outcome::failure({});
    try {
        Transaction tx(db);
        // Both tables in one transaction, so an account is not left with year rows and no iteminfo
        // row, or the reverse.
        db.execute("DELETE FROM iteminfo WHERE itembm = ?1", account->code);
        db.execute("DELETE FROM accountcount WHERE itembm = ?1", account->code);
        tx.commit();
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("Tzw_kmzd.Button4Click--") + e.what());
        return Outcome::failure(kChartCommitFailed + chartErrorText(e));
    }
    return Outcome::success();
}

}  // namespace chenglan
