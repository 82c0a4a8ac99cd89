/*
 * Describes every table, column and index of an account set as data built by small column makers,
 * and turns those definitions into CREATE TABLE and CREATE INDEX statements for a chosen layout
 * version. buildSchema assembles the list; accountSetSchema keeps it in a function-local static
 * that tableDef searches and createSchema walks in order. Each column, index and table carries a
 * sinceVersion, and each generator drops what is newer than the version asked for, so one
 * definition yields both the current layout and the older ones. createSchema runs the statements
 * inside one transaction and, from version 1, writes the version row into ylTable.
 */
#include "core/ledgerdb/schema.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// Each maker fills ColumnDef in member order: name, type, width, default literal, sinceVersion; a
// sinceVersion of -1 puts the column in the oldest layout and every later one.
ColumnDef text(std::string name, int width = 0, int since = -1) {
    return {std::move(name), ColumnType::Text, width, "", since};
}
ColumnDef integer(std::string name) { return {std::move(name), ColumnType::Integer, 0, "", -1}; }
// Flags read as 0 when missing; the default keeps sums and tests simple.
ColumnDef flag(std::string name, int since = -1) {
    return {std::move(name), ColumnType::Integer, 0, "0", since};
}
ColumnDef whole(std::string name) { return {std::move(name), ColumnType::Whole, 0, "", -1}; }
// Amounts also default to 0, so a row inserted without them reads as zero cents.
ColumnDef money(std::string name) { return {std::move(name), ColumnType::Money, 0, "0", -1}; }
ColumnDef real(std::string name) { return {std::move(name), ColumnType::Real, 0, "", -1}; }
ColumnDef dateTime(std::string name) { return {std::move(name), ColumnType::DateTime, 0, "", -1}; }
// Its SQL type carries the primary-key clause itself, so the column becomes the table's INTEGER
// PRIMARY KEY AUTOINCREMENT.
ColumnDef counter(std::string name) { return {std::move(name), ColumnType::Counter, 0, "", -1}; }
ColumnDef blob(std::string name) { return {std::move(name), ColumnType::Blob, 0, "", -1}; }

// Appends one column per number from `from` to `to` inclusive, named prefix then number: prefix
// "jf" with 1 and 12 gives jf1 through jf12. `make` must take the name alone, which is why flag,
// having a second parameter, goes through flagNoSince.
void addNumbered(std::vector<ColumnDef>& cols, ColumnDef (*make)(std::string), const char* prefix,
                 int from, int to) {
    for (int i = from; i <= to; ++i) cols.push_back(make(fmt::format("{}{}", prefix, i)));
}
ColumnDef flagNoSince(std::string name) { return flag(std::move(name)); }

TableDef ztxx() {
    // The column order is the order of these steps: the four period columns, kmcd1..kmcd6,
    // bz1..bz5, then yl1..yl3.
    TableDef t{"ztxx", {integer("qykjnf"), integer("qykjyf"), integer("kjnf"), integer("kjyf")}, {}};
    addNumbered(t.columns, integer, "kmcd", 1, 6);
    addNumbered(t.columns, flagNoSince, "bz", 1, 5);
    t.columns.push_back(text("yl1", 50));
    t.columns.push_back(text("yl2", 50));
    t.columns.push_back(text("yl3", 50));
    return t;
}

TableDef iteminfo() {
    // khhs and tjhs came with layout 1 and were appended by ALTER TABLE, so
    // they stand last in upgraded files; new files keep the same order because
    // the import between account sets copies this table by column position.
    return {"iteminfo",
            {counter("IDCode"), text("itembm", 20), text("itemmc", 60), integer("id"),
             integer("parent"), integer("zl"), integer("jhd"), integer("kmjc"), flag("bmhs"),
             flag("xmhs"), flag("wbhs"), text("wbmc", 10), flag("xjyh"), flag("xjll"),
             flag("gdzc"), flag("ljzj"), flag("grwl"), flag("dwwl"), text("shortmc", 20),
             text("yl1", 4), integer("yl4"), flag("khhs", 1), flag("tjhs", 1)},
            {{"ix_iteminfo_itembm", "itembm", true}, {"ix_iteminfo_id", "id", false}}};
}

// A partial covering index per code column: for "khbm" it is ix_account_khbm on (kjnf, khbm,
// itembm, kjyf, jzbz, jfje, dfje) WHERE khbm <> ''. `since` has to match the column's version, or
// an older layout would get an index on a column it lacks.
IndexDef auxIndex(const std::string& column, int since) {
    return {"ix_account_" + column, "kjnf, " + column + ", itembm, kjyf, jzbz, jfje, dfje", false,
            column + " <> ''", since};
}

TableDef account() {
    // khbm and tjbm carry version 1, so createTableSql leaves them out of layouts 0 and -1;
    // standing last, they match the order an upgraded file gets from ADD COLUMN.
    return {"account",
            {counter("IDCode"), integer("kjnf"), integer("kjyf"), dateTime("rq"),
             integer("pzbh"), integer("pzfl"), text("itembm", 20), money("jfje"), money("dfje"),
             money("wbjf"), money("wbdf"), real("hl"), money("total"), integer("linecount"),
             text("zd", 10), text("fh", 10), text("jz", 10), text("dfkm", 10), integer("fjs"),
             flag("fhbz"), flag("jzbz"), text("pzly", 15), flag("xjllcf"), text("bmbm", 6),
             text("xmbm", 6), text("grwlbm", 6), text("dwwlbm", 6), text("pzzy", 40),
             integer("id"), text("yl1"), text("yl2"), text("yl3"), real("yl4"), real("yl5"),
             real("yl6"), text("khbm", 6, 1), text("tjbm", 6, 1)},
            {{"ix_account_voucher", "kjnf, kjyf, pzbh, pzfl", false},
             // the books read a year's lines of one account or one subtree;
             // jzbz stays out of the key, or posting would move every line's
             // entry
             {"ix_account_item", "kjnf, itembm, kjyf, jfje, dfje", false},
             // the carry-forward voucher of a month is found by its source
             {"ix_account_source", "pzly, kjnf, kjyf", false},
             // the auxiliary ledgers read a year's lines of one dimension,
             // grouped by code, account and month, from these alone; lines
             // without a code stay out of them
             auxIndex("bmbm", -1), auxIndex("xmbm", -1), auxIndex("khbm", 1),
             auxIndex("tjbm", 1)}};
}

TableDef accountcount() {
    // The unique index allows one row per year and account code; after the totals come jf1..jf12,
    // df1..df12, wbncye, wbljjf, wbljdf, wbjf1..wbjf12 and wbdf1..wbdf12.
    TableDef t{"accountcount", {integer("kjnf"), text("itembm", 20), money("ncye"), money("ljjf"),
                                money("ljdf")},
               {{"ix_accountcount_year_item", "kjnf, itembm", true}}};
    addNumbered(t.columns, money, "jf", 1, 12);
    addNumbered(t.columns, money, "df", 1, 12);
    for (const char* c : {"wbncye", "wbljjf", "wbljdf"}) t.columns.push_back(money(c));
    addNumbered(t.columns, money, "wbjf", 1, 12);
    addNumbered(t.columns, money, "wbdf", 1, 12);
    t.columns.push_back(text("yl3"));
    t.columns.push_back(integer("yl4"));
    t.columns.push_back(real("yl5"));
    t.columns.push_back(real("yl6"));
    return t;
}

TableDef ylTable() {
    TableDef t{"ylTable",
               {counter("idCode"), text("yl1", 50), text("yl2", 50), text("yl3", 50),
                text("yl4", 50), whole("yl5"), whole("yl6"), whole("yl7"), whole("yl8")},
               {{"ix_yltable_kind", "yl7, yl1, yl2", false}}};
    // Only the table is tagged: its columns keep -1, but createSchema and createIndexSql skip the
    // whole table below version 0, so layout -1 has no ylTable.
    t.sinceVersion = 0;
    return t;
}

TableDef czyxx() {
    // mm holds a salted password hash (empty = no password).
    TableDef t{"czyxx", {integer("id"), text("name", 10), text("mm")},
               {{"ix_czyxx_id", "id", true}}};
    // The thirty flag columns bz1..bz30 follow id, name and mm.
    addNumbered(t.columns, flagNoSince, "bz", 1, 30);
    return t;
}

// Raises every column to at least the table's version, so no column claims to be older than its
// table, while a column already newer keeps its own; a table added in version 2 thus has all its
// columns at 2.
TableDef withSince(TableDef t, int since) {
    t.sinceVersion = since;
    for (auto& c : t.columns) c.sinceVersion = std::max(c.sinceVersion, since);
    return t;
}

TableDef gzData() {
    TableDef t{"gz_data", {integer("nian"), integer("yue"), text("ygbh", 10), text("bmbm", 6)},
               {{"ix_gz_data_period", "nian, yue, ygbh", false}}};
    // je1 through je90 follow the four key columns, 94 columns in all.
    addNumbered(t.columns, money, "je", 1, 90);
    return t;
}

// The order here is the order createSchema creates tables in; inline definitions not wrapped in
// withSince have sinceVersion -1 and exist in every layout.
std::vector<TableDef> buildSchema() {
    std::vector<TableDef> s;
    s.push_back(ztxx());
    s.push_back(iteminfo());
    s.push_back(account());
    s.push_back(accountcount());
    s.push_back(ylTable());
    s.push_back(czyxx());
    s.push_back({"yhmc", {text("yhmc", 60)}, {}});
    s.push_back({"sjlog",
                 {integer("id"), text("czy", 10), text("title", 60), dateTime("rq")},
                 {{"ix_sjlog_id", "id", false}, {"ix_sjlog_rq", "rq", false}}});
    // t_szzjy exists from layout 2, tReportTmp from 4, and khbm, tjbm, khqc and tjqc from 1.
    s.push_back(withSince({"t_szzjy",
                           {integer("id"), text("yKmbm", 20), text("yKmmc", 60), text("mKmbm", 20),
                            text("mKmmc", 60), text("yl", 50)},
                           {}},
                          2));
    s.push_back(withSince({"tReportTmp",
                           {text("v1", 30), text("v2", 50), text("v3", 50), money("v4"),
                            money("v5"), money("v6"), money("v7"), money("v8"), money("v9")},
                           {}},
                          4));
    s.push_back({"report",
                 {text("form", 50), integer("id"), text("reportname", 50), blob("report")},
                 {{"ix_report_form", "form, id", false}}});
    s.push_back({"dwqc",
                 {counter("idCode"), integer("kjnf"), text("dwbm", 6), text("itembm", 20),
                  money("qcye")},
                 {}});
    s.push_back({"account_zy",
                 {counter("id"), integer("parent"), text("info", 80), text("Code", 20)},
                 {}});
    s.push_back({"moneyhl", {text("name", 10), real("hl")}, {}});
    s.push_back({"xjll_code",
                 {integer("id"), integer("parent"), text("bm", 12), text("mc", 60), text("fx", 4)},
                 {}});
    s.push_back({"xjll_gzdg",
                 {integer("kjnf"), integer("kjyf"), integer("pzbh"), text("bm", 12), money("lrje"),
                  money("lcje")},
                 {{"ix_xjll_gzdg_voucher", "kjnf, kjyf, pzbh", false}}});
    s.push_back({"dlzzd",
                 {text("name", 60), text("itembm", 20), text("fx", 2), text("columnbm", 20),
                  text("columnmc", 60)},
                 {}});
    s.push_back({"bbmc", {text("bm", 20), text("name", 60)}, {}});
    s.push_back({"bmbm", {text("bmbm", 6), text("bmmc", 40), integer("id"), integer("parent")}, {}});
    s.push_back({"xmbm", {text("xmbm", 6), text("xmmc", 30)}, {}});
    s.push_back(withSince({"khbm",
                           {counter("idCode"), text("khbm", 6), text("khmc", 30), integer("id"),
                            integer("parent")},
                           {}},
                          1));
    s.push_back(withSince({"tjbm",
                           {counter("idCode"), text("tjbm", 6), text("tjmc", 30), integer("id"),
                            integer("parent")},
                           {}},
                          1));
    s.push_back({"bmqc", {integer("kjnf"), text("bmbm", 6), text("itembm", 20), money("qcye")}, {}});
    s.push_back({"xmqc", {integer("kjnf"), text("xmbm", 6), text("itembm", 20), money("qcye")}, {}});
    s.push_back(withSince({"khqc",
                           {counter("idCode"), integer("kjnf"), text("khbm", 6),
                            text("itembm", 20), money("qcye")},
                           {}},
                          1));
    s.push_back(withSince({"tjqc",
                           {counter("idCode"), integer("kjnf"), text("tjbm", 6),
                            text("itembm", 20), money("qcye")},
                           {}},
                          1));
    s.push_back({"gz_ygzd",
                 {text("ygbh", 10), text("name", 10), text("sex", 2), text("bmbm", 6),
                  text("zw", 16), text("sl", 8), integer("zz"), dateTime("rzdate"),
                  dateTime("csdate"), text("sfzh", 20), text("jg", 30), text("zip", 8),
                  text("ph1", 20), text("ph2", 20), text("addr", 60), text("email", 40),
                  text("bz", 60)},
                 {}});
    s.push_back({"gz_xm",
                 {integer("id"), text("xmmc", 30), integer("field_id"), integer("sybz"),
                  text("zjbz", 4), text("exp", 600)},
                 {}});
    s.push_back(gzData());
    s.push_back({"gz_ftxm",
                 {integer("id"), text("bmbm", 6), text("exp", 600), text("jfkm", 20),
                  text("dfkm", 20), money("je")},
                 {}});
    s.push_back({"gdzc_zclb", {text("lbbm", 6), text("lbmc", 30)}, {}});
    s.push_back({"gdzc_zjfs", {text("zjbm", 6), text("zjmc", 30), text("fs", 4)}, {}});
    s.push_back({"gdzc_syzk", {text("zkbm", 6), text("zkmc", 30), text("zjbz", 10)}, {}});
    s.push_back({"gdzc_kp",
                 {text("gzbh", 10), text("gzmc", 30), text("lbbm", 6), text("ggxh", 30),
                  text("bmbm", 6), text("zjbm", 6), text("zkbm", 6), money("gzyz"), money("ljzj"),
                  text("cfwz", 30), dateTime("rq"), integer("rzyf"), text("zjff", 30),
                  real("yjczl"), integer("yjyf"), integer("ytyf"), real("yzjl"), money("yzje"),
                  text("dykm", 20), integer("zxyf"), text("yl2", 20), integer("yjgzl"),
                  integer("ytgzl")},
                 {}});
    s.push_back({"gdzc_kpfj",
                 {integer("id"), text("gzbh", 10), text("sbmc", 30), text("fjggxh", 30),
                  text("jldw", 10), real("sl"), money("je"), dateTime("syrq"), text("bz", 60)},
                 {}});
    s.push_back({"gdzc_zjjl",
                 {text("gzbh", 10), integer("yue"), real("yzjl"), money("yzje"), money("ljzj"),
                  integer("ytyf"), money("y_ljzj"), integer("y_ytyf"), real("y_yzjl"),
                  money("y_yzje"), text("dykm", 20), text("lbbm", 6), text("bmbm", 6)},
                 {{"ix_gdzc_zjjl_period", "yue, gzbh", false}}});
    s.push_back({"gdzc_jc",
                 {text("gzbh", 10), dateTime("rq"), text("zjbm", 6), money("qlsr"), money("qlfy"),
                  text("bz", 60)},
                 {}});
    s.push_back({"gdzc_gzl",
                 {text("gzbh", 10), integer("yue"), integer("gzl"), integer("qcgzl")},
                 {}});
    return s;
}

// Dates stay ISO text, money is whole cents in INTEGER, and Counter brings its primary-key clause
// along.
const char* sqlType(ColumnType type) {
    switch (type) {
        case ColumnType::Text:
        case ColumnType::DateTime:
            return "TEXT";
        case ColumnType::Integer:
        case ColumnType::Whole:
        case ColumnType::Money:
            return "INTEGER";
        case ColumnType::Real:
            return "REAL";
        case ColumnType::Counter:
            return "INTEGER PRIMARY KEY AUTOINCREMENT";
        case ColumnType::Blob:
            return "BLOB";
    }
    // Reached only for a value outside the enumerators; falls back to TEXT.
    return "TEXT";
}

}  // namespace

const std::vector<TableDef>& accountSetSchema() {
    // Built once, on the first call; C++ makes the initialisation of a function-local static
    // thread-safe, and the vector lives for the rest of the program, so references that tableDef
    // hands out stay valid.
    static const std::vector<TableDef> schema = buildSchema();
    return schema;
}

// Linear scan comparing names exactly, case included; the first table with that name wins.
const TableDef& tableDef(std::string_view name) {
    for (const auto& t : accountSetSchema())
        if (t.name == name) return t;
    throw std::out_of_range("unknown table " + std::string(name));
}

std::string columnSql(const ColumnDef& column) {
    // The width is not written, so text("name", 10) gives "name TEXT"; a default is appended as
    // written, so money("jfje") gives "jfje INTEGER DEFAULT 0".
    std::string sql = fmt::format("{} {}", column.name, sqlType(column.type));
    if (!column.defaultValue.empty()) sql += " DEFAULT " + column.defaultValue;
    return sql;
}

// Filters by column version only; whether the table belongs to the layout at all is left to the
// caller, as createSchema decides. Example: account at version 0 ends with yl6, without khbm and
// tjbm. There is no IF NOT EXISTS, so the table must not exist yet.
std::string createTableSql(const TableDef& table, int version) {
    std::string sql = "CREATE TABLE " + table.name + "(";
    bool first = true;
    for (const auto& c : table.columns) {
        if (c.sinceVersion > version) continue;
        if (!first) sql += ", ";
        sql += columnSql(c);
        first = false;
    }
    return sql + ")";
}

std::vector<std::string> createIndexSql(const TableDef& table, int version) {
    std::vector<std::string> out;
    // An index needs its table in the layout and, through its own sinceVersion, its columns; IF
    // NOT EXISTS lets the statements run over a database that already has some of the indexes.
    if (table.sinceVersion > version) return out;
    for (const auto& ix : table.indexes) {
        if (ix.sinceVersion > version) continue;
        // The WHERE clause, with its leading space, is added only for a partial index.
        out.push_back(fmt::format("CREATE {}INDEX IF NOT EXISTS {} ON {}({}){}",
                                  ix.unique ? "UNIQUE " : "", ix.name, table.name, ix.columns,
                                  ix.where.empty() ? "" : " WHERE " + ix.where));
    }
    return out;
}

void createSchema(Database& db, int version) {
    // Every table and index is created under this one Transaction, and commit is reached only
    // after the last statement has run.
    Transaction tx(db);
    for (const auto& t : accountSetSchema()) {
        if (t.sinceVersion > version) continue;
        db.exec(createTableSql(t, version));
        for (const auto& ix : createIndexSql(t, version)) db.exec(ix);
    }
    // The version row is the ylTable row with yl7 = 999 and the layout version, bound as a
    // parameter, in yl5; layout 0 has the table but no such row.
    if (version >= 1) db.execute("INSERT INTO ylTable(yl5, yl7) VALUES (?, 999)", version);
    tx.commit();
}

}  // namespace chenglan
