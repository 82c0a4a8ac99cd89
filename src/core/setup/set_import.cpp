/*
 * Copies the chart of accounts or the summary phrases of another listed account set into the open
 * one. Each import opens the source through openSource, reads its rows as text by column name with
 * readByName and checks them, turning any Refusal into a failure that starts with the import's
 * heading text. Only then does runImport ask the user, copy the open set into a backup slot file
 * and run the replacement inside one transaction. After a success the operation log gets an entry
 * naming that slot file.
 */
#include "core/setup/set_import.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/schema.h"
#include "core/setup/chart_openings.h"
#include "core/setup/chart_transfer.h"
#include "core/shell/auto_backup.h"
#include "core/shell/backup_io.h"
#include "core/shell/field_text.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/rights.h"

namespace chenglan {
namespace {

// A refusal found while reading the source: the operation's failure text follows it.
struct Refusal {
    std::string text;
};

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string quoted(const std::string& name) {
    return quotedIdentifier(name);
}

std::string structureText(const CodeStructure& codes) {
    std::string out;
    // Joins the segment lengths with dashes, so segments 4, 2, 2 give "4-2-2".
    for (int s : codes.segments()) out += (out.empty() ? "" : "-") + std::to_string(s);
    return out;
}

// The source's columns of a table, lower-cased.
std::set<std::string> sourceColumns(Database& source, const std::string& table) {
    std::set<std::string> out;
    Statement st = source.prepare("SELECT name FROM pragma_table_info(?)");
    st.bind(1, table);
    while (st.step()) out.insert(lower(st.text(0)));
    return out;
}

// Reads the source table's rows as texts per target column, matched by name.
// A column the source lacks is empty when a later layout added it, else the
// source is refused.
std::vector<std::vector<std::string>> readByName(Database& source, const std::string& table,
                                                 const std::vector<std::string>& columns,
                                                 const std::string& tableCaption,
                                                 const std::string& orderBy) {
    if (!source.tableExists(table))
        throw Refusal{"来源帐套没有" + tableCaption + "表(" + table + ")"};
    const std::set<std::string> present = sourceColumns(source, table);
    const TableDef& def = tableDef(table);
    std::string select;
    for (const std::string& c : columns) {
        // A column the source lacks is selected as an empty text, and present columns are cast to
        // text, so every cell reads as a string.
        std::string expr = "''";
        if (present.count(lower(c))) {
            expr = "CAST(" + quoted(c) + " AS TEXT)";
        } else {
            const auto it =
                std::find_if(def.columns.begin(), def.columns.end(),
                             [&](const ColumnDef& d) { return lower(d.name) == lower(c); });
            // A missing column is accepted only when the target's table definition lists it with a
            // non-negative sinceVersion; otherwise the source is refused.
            if (it == def.columns.end() || it->sinceVersion < 0)
                throw Refusal{"来源帐套的" + tableCaption + "表缺少\"" + c + "\"列"};
        }
        select += (select.empty() ? "" : ", ") + expr;
    }
    std::vector<std::vector<std::string>> rows;
    Statement st =
        source.prepare("SELECT " + select + " FROM " + quoted(table) + " ORDER BY " + orderBy);
    while (st.step()) {
        std::vector<std::string> row;
        // Each row holds one text per requested column, in the order of columns.
        for (int i = 0; i < st.columnCount(); ++i) row.push_back(st.text(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

Database openSource(const SetImportScope& scope, const AccountSetEntry& source) {
    // Refuses the open set itself and any code absent from the import list before opening a file;
    // any open failure also becomes a Refusal.
    if (source.code == scope.session.setCode) throw Refusal{"不能从当前帐套导入"};
    bool listed = false;
    for (const auto& e : importSources(scope.home, scope.session.setCode))
        listed = listed || e.code == source.code;
    if (!listed) throw Refusal{"帐套列表中没有来源帐套" + source.code};
    try {
        return Database::open(scope.home.accountSetFile(source.code), scope.key);
    } catch (const std::exception&) {
        throw Refusal{"来源帐套" + source.code + "无法打开"};
    }
}

// The open set as it is now, into its automatic-backup slot file.
void backupToSlot(SetImportScope& scope, int slot) {
    // Creates the backup folder first; the copy replaces an older file in the same slot.
    std::filesystem::create_directories(autoBackupFolder(scope.home));
    writeDatabaseCopy(scope.db, autoBackupSlotFile(scope.home, scope.session.setCode, slot),
                      scope.key, /*replace=*/true);
}

std::string slotName(const SetImportScope& scope, int slot) {
    // The backup file name shown to the user, so set 001 with slot 6 gives "001-6.bak".
    return scope.session.setCode + "-" + std::to_string(slot) + ".bak";
}

// Runs an import's steps after its checks: question, backup, replacement.
// `replace` runs inside the transaction.
Outcome runImport(SetImportScope& scope, const std::string& question, const Asker& ask, int slot,
                  const std::string& failed, const std::string& tag,
                  const std::function<void()>& replace) {
    // A No returns a failure with an empty message and touches nothing.
    if (!ask({question, kImportQuestionCaption, false})) return Outcome::failure({});
    try {
        // The backup runs before the transaction, so a failed backup stops the import before
        // anything changes.
        backupToSlot(scope, slot);
    } catch (const std::exception& e) {
        report(scope.errorLog, tag + e.what());
        return Outcome::failure(failed + "\r备份文件" + slotName(scope, slot) +
                                "未能写入,什么也没有改: " + e.what());
    }
    try {
        // replace runs between begin and commit; an exception skips the commit and is logged with
        // tag.
        Transaction tx(scope.db);
        replace();
        tx.commit();
    } catch (const std::exception& e) {
        report(scope.errorLog, tag + e.what());
        return Outcome::failure(failed + "\r" + e.what());
    }
    return Outcome::success();
}

}  // namespace

std::vector<AccountSetEntry> importSources(const ProgramHome& home, const std::string& openCode) {
    std::vector<AccountSetEntry> out;
    for (const AccountSetEntry& e : listAccountSetEntries(IniFile::load(home.configFile())))
        if (e.code != openCode) out.insert(out.begin(), e);
    return out;
}

std::string sourceText(const AccountSetEntry& source) {
    return source.code + " " + source.name;
}

Outcome importChartFromSet(SetImportScope& scope, const AccountSetEntry& source, const Asker& ask) {
    if (!commandAllowed(scope.session.rights, "科目字典维护")) return Outcome::failure(kMsgNoRight);
    const std::string failed = kMsgChartFromSetFailed;
    const std::string tag = "Txtgj.KmImportClick--";
    Database& db = scope.db;
    std::vector<ChartRow> rows;
    std::vector<ChartColumn> columns;
    ChartOpenings openings;
    try {
        // Any row in account refuses the chart import before the source is opened.
        if (db.queryInt("SELECT count(*) FROM account").value_or(0) > 0)
            return Outcome::failure(failed + "\r" + kMsgChartImportRefused);
        Database src = openSource(scope, source);
        const CodeStructure mine = scope.session.info.codes();
        const CodeStructure theirs = CodeStructure::read(src);
        // The code segment lengths of both sets must match exactly.
        if (theirs.segments() != mine.segments())
            throw Refusal{"两个帐套的科目编码长度不同(本帐套" + structureText(mine) + ",来源帐套" +
                          structureText(theirs) + "),不能导入科目"};
        columns = chartColumns(db);
        std::vector<std::string> names;
        for (const ChartColumn& c : columns) names.push_back(c.name);
        // The source's iteminfo is read for exactly the open set's chart columns, ordered by
        // itembm, and then checked against the open set's code structure.
        const auto cells = readByName(src, "iteminfo", names, "科目", "itembm");
        auto checked = checkChartRows(cells, columns, mine);
        if (const auto* refusal = std::get_if<ChartFileRefusal>(&checked))
            throw Refusal{"来源帐套的科目(按编码排序)" + refusal->text()};
        rows = std::move(std::get<std::vector<ChartRow>>(checked));
        // Openings are worked out before the question, because the question names the accounts
        // whose openings would be lost.
        openings = openingsAcrossChart(db, columns, rows);
    } catch (const Refusal& r) {
        return Outcome::failure(failed + "\r" + r.text);
    } catch (const std::exception& e) {
        report(scope.errorLog, tag + e.what());
        return Outcome::failure(failed + "\r" + e.what());
    }

    const std::string question = "是否要从帐套：\r" + sourceText(source) + "导入科目?" + "\r" +
                                 "当前帐套的科目将被覆盖!" + lostOpeningsText(openings.lost);
    // Inside the one transaction, the chart rows are written and the kept openings are restored
    // for the current year.
    Outcome o = runImport(scope, question, ask, kChartImportSlot, failed, tag, [&] {
        writeChartRows(db, columns, rows);
        keepChartOpenings(db, openings, scope.session.info.currentYear);
    });
    if (!o.ok) return o;
    // Logged only after a committed import.
    appendOperationLog(db, scope.session.operatorName,
                       "科目导入成功,原数据库备份到" + slotName(scope, kChartImportSlot));
    return Outcome::success(kMsgChartFromSetDone);
}

Outcome importPhrasesFromSet(SetImportScope& scope, const AccountSetEntry& source,
                             const Asker& ask) {
    if (!commandAllowed(scope.session.rights, "凭证摘要")) return Outcome::failure(kMsgNoRight);
    const std::string failed = kMsgPhrasesFromSetFailed;
    const std::string tag = "Txtgj.ZyImportClick--";
    struct Row {
        // A parent of -1 marks a first-level category; an empty parent cell reads as -1.
        std::int64_t id = 0, parent = -1;
        std::string text, code;
    };
    std::vector<Row> rows;
    try {
        Database src = openSource(scope, source);
        const auto cells =
            readByName(src, "account_zy", {"id", "parent", "info", "Code"}, "摘要", "id");
        std::map<std::int64_t, std::int64_t> parentOf;
        for (std::size_t n = 0; n < cells.size(); ++n) {
            const std::string at = "来源帐套的摘要第" + std::to_string(n + 1) + "行: ";
            Row r;
            try {
                // An id or parent that stoll cannot read as an integer refuses the source, naming
                // the row counted from 1 in id order.
                r.id = std::stoll(cells[n][0]);
                r.parent = cells[n][1].empty() ? -1 : std::stoll(cells[n][1]);
            } catch (const std::exception&) {
                throw Refusal{at + "id或parent不是整数"};
            }
            r.text = cells[n][2];
            r.code = cells[n][3];
            if (r.id < 1) throw Refusal{at + "id应为正整数"};
            // A text of spaces only counts as empty.
            if (r.text.find_first_not_of(' ') == std::string::npos) throw Refusal{at + "摘要为空"};
            // The phrase text and the mnemonic code are checked by checkFieldText with limits of
            // 80 and 20, and its message follows the row prefix.
            if (auto bad = checkFieldText("摘要", r.text, 80)) throw Refusal{at + *bad};
            if (auto bad = checkFieldText("助记码", r.code, 20)) throw Refusal{at + *bad};
            // parentOf maps each id to its parent; a second row with the same id refuses.
            if (!parentOf.emplace(r.id, r.parent).second)
                throw Refusal{at + "id " + std::to_string(r.id) + "重复"};
            rows.push_back(std::move(r));
        }
        // This runs after all ids are known, so a child may come before its parent. Each parent
        // must exist and must itself have parent -1, which allows at most two levels.
        for (const Row& r : rows) {
            if (r.parent == -1) continue;
            const auto up = parentOf.find(r.parent);
            if (up == parentOf.end() || up->second != -1)
                throw Refusal{"来源帐套的摘要\"" + r.text + "\"的上级分类不存在或不是第一级"};
        }
    } catch (const Refusal& r) {
        return Outcome::failure(failed + "\r" + r.text);
    } catch (const std::exception& e) {
        report(scope.errorLog, tag + e.what());
        return Outcome::failure(failed + "\r" + e.what());
    }

    const std::string question = "是否要从帐套：\r" + sourceText(source) + "导入凭证摘要?" + "\r" +
                                 "当前帐套的摘要将被覆盖!";
    Outcome o = runImport(scope, question, ask, kPhraseImportSlot, failed, tag, [&] {
        // The table is emptied and refilled with the source's ids and parents unchanged.
        scope.db.exec("DELETE FROM account_zy");
        Statement insert =
            scope.db.prepare("INSERT INTO account_zy(id, parent, info, Code) VALUES (?, ?, ?, ?)");
        for (const Row& r : rows) {
            insert.reset();
            insert.bindAll(r.id, r.parent, r.text, r.code);
            insert.run();
        }
    });
    if (!o.ok) return o;
    // Logged only after a committed import, naming the slot file.
    appendOperationLog(scope.db, scope.session.operatorName,
                       "凭证摘要导入成功,原数据库备份为" + slotName(scope, kPhraseImportSlot));
    return Outcome::success(kMsgPhrasesFromSetDone);
}

}  // namespace chenglan
