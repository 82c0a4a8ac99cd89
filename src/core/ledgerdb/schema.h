#pragma once
// The layout of an account-set database, kept as data. Every table and column
// carries the layout version that brought it, so the same definition creates
// the current layout, builds the older layouts that tests upgrade, and feeds
// the upgrade steps their CREATE TABLE and ADD COLUMN statements.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chenglan {

class Database;

enum class ColumnType {
    Text,      // TEXT; the width of the original layout is kept for documentation
    Integer,   // Short, Word, Long, flags
    Whole,     // Decimal without places: whole numbers (ylTable)
    Money,     // exact amounts as INTEGER cents
    Real,      // quantities, rates
    DateTime,  // ISO text "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]"
    Counter,   // INTEGER PRIMARY KEY AUTOINCREMENT
    Blob,
};

struct ColumnDef {
    std::string name;
    ColumnType type = ColumnType::Text;
    int width = 0;             // Text(n); 0 = no width given
    std::string defaultValue;  // SQL literal, empty = none
    int sinceVersion = -1;     // layout version that added the column
};

struct IndexDef {
    std::string name;
    std::string columns;  // column list as written in CREATE INDEX
    bool unique = false;
    std::string where = {};  // a partial index's condition; empty = every row
    int sinceVersion = -1;   // layout version whose columns it needs
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;
    int sinceVersion = -1;  // layout version that added the table
};

constexpr int kCurrentLayoutVersion = 5;

// Every table of an account set in its current layout.
const std::vector<TableDef>& accountSetSchema();
const TableDef& tableDef(std::string_view name);  // throws std::out_of_range

// DDL of one table as it stands in the given layout version.
std::string createTableSql(const TableDef& table, int version = kCurrentLayoutVersion);
std::string columnSql(const ColumnDef& column);
std::vector<std::string> createIndexSql(const TableDef& table, int version = kCurrentLayoutVersion);

// Creates every table (and index) of the given layout version in an empty
// database. Version -1 is the oldest layout, without ylTable; from version 1 on
// the version row is written too. Runs in one transaction.
void createSchema(Database& db, int version = kCurrentLayoutVersion);

}  // namespace chenglan
