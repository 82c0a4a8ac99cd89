#include "core/shell/compaction.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/shell/backup_io.h"

namespace chenglan {
namespace {

using TableCounts = std::vector<std::pair<std::string, std::int64_t>>;

// Table names come from the file's own schema; they are quoted as identifiers.
std::string quotedIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

TableCounts tableCounts(Database& db) {
    std::vector<std::string> names;
    {
        Statement st =
            db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (st.step()) names.push_back(st.text(0));
    }
    TableCounts counts;
    for (const auto& name : names)
        counts.emplace_back(
            name, db.queryInt("SELECT count(*) FROM " + quotedIdentifier(name)).value_or(0));
    return counts;
}

void checkCompactedFile(const std::filesystem::path& file, const DbKey& key,
                        const TableCounts& expected) {
    // Handing out the account set unencrypted is worse than not compacting it.
    if (isPlainDatabaseFile(file)) throw std::runtime_error("the compacted file is not encrypted");
    Database copy = Database::open(file, key);
    Statement check = copy.prepare("PRAGMA quick_check");
    if (!check.step() || check.text(0) != "ok")
        throw std::runtime_error("the compacted file is damaged");
    if (tableCounts(copy) != expected)
        throw std::runtime_error("the compacted file does not hold the same rows");
}

}  // namespace

std::filesystem::path compactionFile(const ProgramHome& home) {
    return home.dataFolder() / "temp.db";
}

Outcome compactAccountSet(Database& db, const BackupScope& scope) {
    const auto file = scope.databaseFile();
    const auto compacted = compactionFile(scope.home);
    Outcome outcome = Outcome::success(kMsgCompactDone, MessageKind::Plain);
    try {
        if (!db.handle()) db = Database::open(file, scope.key);
        if (db.inTransaction())
            throw std::runtime_error("the account set is in the middle of a change");
        removeDatabaseFiles(compacted);
        const TableCounts before = tableCounts(db);
        // VACUUM INTO writes through the connection's cipher: the copy keeps the key.
        db.prepare("VACUUM INTO ?").bind(1, compacted.string()).run();
        syncToDisk(compacted);
        checkCompactedFile(compacted, scope.key, before);
        db.close();
        moveIntoPlace(compacted, file, /*replace=*/true);
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("数据库瘦身--") + e.what());
        outcome = Outcome::failure(kMsgCompactFailed, MessageKind::Plain);
        try {
            removeDatabaseFiles(compacted);
        } catch (const std::exception&) {
            // Removed before the next compaction.
        }
    }
    try {
        if (!db.handle()) db = Database::open(file, scope.key);
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("数据库瘦身--") + e.what());
        outcome = Outcome::failure(kMsgCompactFailed, MessageKind::Plain);
    }
    return outcome;
}

}  // namespace chenglan
