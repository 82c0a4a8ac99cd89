#include "core/shell/upgrade.h"

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/ledgerdb/schema.h"

namespace chenglan {
namespace {

std::string createTable(const char* name) { return createTableSql(tableDef(name)); }

std::string addColumn(const char* table, const char* column) {
    for (const auto& c : tableDef(table).columns)
        if (c.name == column) return std::string("ALTER TABLE ") + table + " ADD COLUMN " + columnSql(c);
    throw std::out_of_range(column);
}

std::string setVersion(int v) {
    return "UPDATE ylTable SET yl5=" + std::to_string(v) + " WHERE yl7=999";
}

std::vector<UpgradeStep> buildSteps() {
    std::vector<UpgradeStep> steps;
    // -1 -> 0: the general-purpose marks table; the next step writes the version row.
    steps.push_back({-1, {createTable("ylTable")}});
    // 0 -> 1: business-partner and statistics dimensions.
    steps.push_back({0,
                     {createTable("khbm"), createTable("tjbm"), createTable("khqc"),
                      createTable("tjqc"), addColumn("account", "khbm"),
                      addColumn("account", "tjbm"), addColumn("iteminfo", "khhs"),
                      addColumn("iteminfo", "tjhs"), "UPDATE iteminfo SET khhs=0, tjhs=0",
                      "INSERT INTO ylTable(yl5, yl7) VALUES (1, 999)"}});
    // 1 -> 2: carry-over pairs of the profit-and-loss carry-forward.
    steps.push_back({1, {createTable("t_szzjy"), setVersion(2)}});
    // 2 -> 3: account node numbers that no longer overlap between classes. (The
    // old layout also widened sjlog.title to 60; TEXT columns have no width here.)
    std::vector<std::string> renumber;
    for (int cls = 2; cls <= 5; ++cls) {
        const std::string offset = std::to_string((cls - 1) * 1000), zl = std::to_string(cls);
        renumber.push_back("UPDATE iteminfo SET id=id+" + offset + " WHERE zl=" + zl);
        renumber.push_back("UPDATE iteminfo SET parent=parent+" + offset + " WHERE zl=" + zl +
                           " AND parent<>-1");
    }
    renumber.push_back(setVersion(3));
    steps.push_back({2, renumber});
    // 3 -> 4: the scratch table of the account summary.
    steps.push_back({3, {createTable("tReportTmp"), setVersion(4)}});
    // 4 -> 5: no structural change.
    steps.push_back({4, {setVersion(5)}});
    return steps;
}

// An index whose stored definition differs from `createSql` (CREATE INDEX IF
// NOT EXISTS name ...) is dropped, so that the caller builds it anew. The
// engine stores the statement without IF NOT EXISTS.
void replaceChangedIndex(Database& db, const std::string& createSql) {
    constexpr std::string_view kIfNotExists = "IF NOT EXISTS ";
    std::string stored = createSql;
    const auto at = stored.find(kIfNotExists);
    if (at == std::string::npos) return;
    stored.erase(at, kIfNotExists.size());
    const std::string name = stored.substr(at, stored.find(' ', at) - at);
    Statement st = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?");
    st.bindAll(name);
    if (!st.step() || st.text(0) == stored) return;
    st.reset();
    db.exec("DROP INDEX " + quotedIdentifier(name));
}

void runStep(Database& db, const UpgradeStep& step) {
    Transaction tx(db);
    for (const auto& sql : step.statements) {
        // A savepoint per statement lets a failing one be skipped alone.
        Transaction one(db);
        try {
            db.exec(sql);
            one.commit();
        } catch (const DbError&) {
        }
    }
    tx.commit();
}

}  // namespace

const std::vector<UpgradeStep>& upgradeSteps() {
    static const std::vector<UpgradeStep> steps = buildSteps();
    return steps;
}

int upgradeDatabase(Database& db) {
    const int found = readLayoutVersion(db);
    if (found < kCurrentLayoutVersion) {
        for (const auto& step : upgradeSteps())
            if (step.fromVersion >= found) runStep(db, step);
    }
    // Indexes the books rely on; older files lack them or hold an older
    // definition. Duplicate rows in an old file would make a unique index
    // fail, which leaves the file usable.
    for (const auto& table : accountSetSchema()) {
        for (const auto& sql : createIndexSql(table)) {
            try {
                replaceChangedIndex(db, sql);
                db.exec(sql);
            } catch (const DbError&) {
            }
        }
    }
    return found;
}

}  // namespace chenglan
