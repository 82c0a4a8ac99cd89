/*
 * Builds and checks the template account-set database. fillTemplate creates the schema and then,
 * in one transaction, writes one ztxx row, the standard chart, an administrator, the default
 * layouts, the shipped statement rows and the starter dictionaries. templateProblem opens an
 * existing file and returns the first thing it finds wrong. ensureTemplate rebuilds only when the
 * file is missing or has a problem: it builds into a ".building" file, moves a bad existing file
 * aside to ".damaged", and renames the new file into place.
 */
#include "core/shell/template_db.h"

#include <map>
#include <system_error>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/schema.h"
#include "core/shell/rights.h"
#include "core/shell/shipped_statements.h"
#include "core/shell/standard_chart.h"
#include "core/shell/starter_dictionaries.h"

namespace chenglan {
namespace {

void insertChart(Database& db) {
    const CodeStructure codes;  // the default 4,3,2,2,2,2 of a new account set
    Statement insert = db.prepare(
        "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, bmhs, xmhs, khhs, tjhs, "
        "wbhs, wbmc, xjyh, xjll, gdzc, ljzj, grwl, dwwl, shortmc, yl1, yl4) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, '', ?, ?, ?, ?, 0, 0, ?, '', 0)");
    // Node numbers are counted per class from (class - 1) * 1000 + 1, the
    // layout that keeps classes from overlapping.
    std::map<int, int> nextId;
    // Parent lookup only finds codes inserted earlier, so the chart must list each parent before
    // its children; otherwise this throws.
    std::map<std::string, int> idOfCode;
    for (const auto& a : standardChart2013()) {
        const int level = codes.levelOf(a.code);
        if (level == 0) throw std::invalid_argument("chart code of no level: " + a.code);
        int& next = nextId[a.accountClass];
        // Ids count up within each class: the first class-1 account gets 1, the first class-2
        // account gets 1001, and the second class-2 account gets 1002.
        const int id = (a.accountClass - 1) * 1000 + ++next;
        int parent = -1;
        if (level > 1) {
            auto it = idOfCode.find(codes.parentOf(a.code));
            if (it == idOfCode.end())
                throw std::invalid_argument("chart parent missing: " + a.code);
            parent = it->second;
        }
        idOfCode[a.code] = id;
        insert.reset();
        insert.bindAll(a.code, a.name, id, parent, a.accountClass, a.direction, level, a.cashOrBank,
                       a.cashFlow, a.fixedAsset, a.depreciation, a.mnemonic);
        insert.run();
    }
}

}  // namespace

void fillTemplate(Database& db) {
    createSchema(db);
    // The schema is created before the transaction opens; the rows below are committed together at
    // tx.commit().
    Transaction tx(db);
    db.execute(
        "INSERT INTO ztxx(qykjnf, qykjyf, kjnf, kjyf, kmcd1, kmcd2, kmcd3, kmcd4, kmcd5, kmcd6, "
        "bz1, bz2, bz3, bz4, bz5, yl2) VALUES (2013, 1, 2013, 1, 4, 3, 2, 2, 2, 2, 1, 1, 0, 0, 0, "
        "'1')");
    insertChart(db);
    // The administrator: id 1, no password, every right.
    std::string columns = "id, name, mm", values = "1, '管理员', ''";
    // This appends one bz column per right, each set to 1. With three rights the columns read "id,
    // name, mm, bz1, bz2, bz3" and the values "1, '管理员', '', 1, 1, 1".
    for (int i = 1; i <= kRightFlagCount; ++i) {
        columns += ", bz" + std::to_string(i);
        values += ", 1";
    }
    db.exec("INSERT INTO czyxx(" + columns + ") VALUES (" + values + ")");
    db.exec("INSERT INTO yhmc(yhmc) VALUES ('')");
    installDefaultLayouts(db);
    installShippedStatementRows(db);
    installStarterDictionaries(db);
    tx.commit();
}

std::optional<std::string> templateProblem(const std::filesystem::path& file, const DbKey& key) {
    try {
        Database db = Database::open(file, key);
        Statement check = db.prepare("PRAGMA quick_check");
        // SQLite's quick_check returns the single row "ok" when it finds nothing wrong.
        if (!check.step() || check.text(0) != "ok") return "database check failed";
        for (const TableDef& table : accountSetSchema())
            if (!db.tableExists(table.name)) return "table " + table.name + " missing";
        // queryInt returns an optional, so a query that yields no value also fails the comparison
        // with 1 and is reported.
        if (db.queryInt("SELECT count(*) FROM ztxx") != 1) return "ztxx must hold one row";
        if (db.queryInt("SELECT count(*) FROM iteminfo").value_or(0) == 0) return "no chart";
        if (db.queryInt("SELECT count(*) FROM czyxx WHERE id = 1") != 1) return "no administrator";
    } catch (const std::exception& e) {
        return std::string("cannot be opened: ") + e.what();
    }
    return std::nullopt;
}

std::optional<std::string> ensureTemplate(const std::filesystem::path& file, const DbKey& key) {
    std::optional<std::string> why;
    if (!std::filesystem::exists(file))
        why = "missing";
    else
        why = templateProblem(file, key);
    // A null result means the existing template passed every check and is left as it is. Otherwise
    // the returned text is the reason it was rebuilt.
    if (!why) return std::nullopt;
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::path temp = file;
    temp += ".building";
    // This clears a leftover from an earlier interrupted build. Removing a missing file returns
    // false and does not throw.
    std::filesystem::remove(temp);
    {
        Database db = Database::open(temp, key, Database::Mode::CreateIfMissing);
        fillTemplate(db);
    }
    // The failed template is kept as ".damaged", replacing any earlier file of that name.
    if (std::filesystem::exists(file)) {
        std::filesystem::path damaged = file;
        damaged += ".damaged";
        std::filesystem::rename(file, damaged);
    }
    // The template path receives the new file only after fillTemplate has returned. If the build
    // throws, the old file stays where it was.
    std::filesystem::rename(temp, file);
    return why;
}

}  // namespace chenglan
