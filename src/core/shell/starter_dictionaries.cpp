/*
 * Holds the starter dictionary contents as static tables, each built on first use, and writes them
 * into an account set's database. installStarterDictionaries checks each of its four target tables
 * on its own and inserts only into a table that has no rows. Summary phrases go into account_zy as
 * a two-level tree: each group is a row with parent -1, and each of its phrases points to that
 * group's row id.
 */
#include "core/shell/starter_dictionaries.h"

#include <cstdint>
#include <string>

#include "core/ledgerdb/database.h"

namespace chenglan {

const std::vector<StarterPhraseGroup>& starterPhrases() {
    // The entries are views of string literals, which last for the whole program, so the returned
    // reference and its views stay usable after the call.
    static const std::vector<StarterPhraseGroup> groups{
        {"现金银行",
         "XJYH",
         {{"提现", "TX"},
          {"存现", "CX"},
          {"支付银行手续费", "ZFYHSXF"},
          {"收到银行存款利息", "SDYHCKLX"}}},
        {"购销往来",
         "GXWL",
         {{"采购材料", "CGCL"},
          {"支付货款", "ZFHK"},
          {"预付货款", "YFHK"},
          {"销售商品", "XSSP"},
          {"收到货款", "SDHK"},
          {"预收货款", "YSHK"}}},
        {"费用报销",
         "FYBX",
         {{"报销差旅费", "BXCLF"},
          {"报销办公费", "BXBGF"},
          {"报销业务招待费", "BXYWZDF"},
          {"支付房租", "ZFFZ"},
          {"支付水电费", "ZFSDF"}}},
        {"工资社保",
         "GZSB",
         {{"计提工资", "JTGZ"},
          {"支付工资", "ZFGZ"},
          {"缴纳社会保险费", "JNSHBXF"},
          {"代扣个人所得税", "DKGRSDS"}}},
        {"税费",
         "SF",
         {{"缴纳增值税", "JNZZS"},
          {"计提城建税及教育费附加", "JTCJSJJYFFJ"},
          {"缴纳个人所得税", "JNGRSDS"}}},
        {"期末结转",
         "QMJZ",
         {{"计提折旧", "JTZJ"}, {"结转销售成本", "JZXSCB"}, {"结转损益", "JZSY"}}},
    };
    return groups;
}

const std::vector<StarterEntry>& starterAssetCategories() {
    static const std::vector<StarterEntry> rows{
        {"1", "房屋及建筑物", ""}, {"2", "机器设备", ""}, {"3", "运输工具", ""},
        {"4", "电子设备", ""},     {"5", "办公设备", ""}, {"6", "其他设备", ""},
    };
    return rows;
}

const std::vector<StarterEntry>& starterAssetWays() {
    static const std::vector<StarterEntry> rows{
        {"1", "购入", "增加"},      {"2", "自建", "增加"},      {"3", "投资者投入", "增加"},
        {"4", "接受捐赠", "增加"},  {"5", "盘盈", "增加"},      {"6", "出售", "减少"},
        {"7", "报废", "减少"},      {"8", "毁损", "减少"},      {"9", "盘亏", "减少"},
        {"10", "对外投资", "减少"}, {"11", "对外捐赠", "减少"},
    };
    return rows;
}

// The chart is that of the small-business standard, under which every asset
// is depreciated, idle ones included; only an asset depreciated in full stops,
// which its months already decide.
const std::vector<StarterEntry>& starterAssetStates() {
    static const std::vector<StarterEntry> rows{
        {"1", "在用", "计提折旧"},       {"2", "未使用", "计提折旧"},
        {"3", "停用", "计提折旧"},       {"4", "季节性停用", "计提折旧"},
        {"5", "大修理停用", "计提折旧"}, {"6", "经营租出", "计提折旧"},
    };
    return rows;
}

namespace {

bool isEmpty(Database& db, const char* table) {
    // A count query that yields no value is treated as 0, so the table is considered empty and
    // gets filled.
    return db.queryInt(std::string("SELECT count(*) FROM ") + table).value_or(0) == 0;
}

// The SQL must have two placeholders when withKind is false and three when it is true, since only
// code and name, or code, name and kind, are bound.
void insertEntries(Database& db, const char* sql, const std::vector<StarterEntry>& rows,
                   bool withKind) {
    Statement insert = db.prepare(sql);
    for (const StarterEntry& e : rows) {
        // Resetting before each bind lets the single prepared statement insert every row.
        insert.reset();
        if (withKind)
            insert.bindAll(e.code, e.name, e.kind);
        else
            insert.bindAll(e.code, e.name);
        insert.run();
    }
}

}  // namespace

void installStarterDictionaries(Database& db) {
    if (isEmpty(db, "account_zy")) {
        Statement insert =
            db.prepare("INSERT INTO account_zy(parent, info, Code) VALUES (?, ?, ?)");
        for (const StarterPhraseGroup& g : starterPhrases()) {
            insert.reset();
            // Parent -1 marks a category row at the top of the tree.
            insert.bindAll(-1, g.category, g.categoryCode);
            insert.run();
            // The id is read right after the group's own insert, before any of its phrases. Read
            // later, it would be the id of a phrase row, and the phrases would hang under the
            // wrong parent.
            const std::int64_t category = db.lastInsertRowId();
            for (const auto& [text, code] : g.phrases) {
                insert.reset();
                insert.bindAll(category, text, code);
                insert.run();
            }
        }
    }
    // The asset tables are checked independently, so a table that already holds rows is left
    // untouched while empty ones are still filled.
    if (isEmpty(db, "gdzc_zclb"))
        insertEntries(db, "INSERT INTO gdzc_zclb(lbbm, lbmc) VALUES (?, ?)",
                      starterAssetCategories(), false);
    if (isEmpty(db, "gdzc_zjfs"))
        insertEntries(db, "INSERT INTO gdzc_zjfs(zjbm, zjmc, fs) VALUES (?, ?, ?)",
                      starterAssetWays(), true);
    if (isEmpty(db, "gdzc_syzk"))
        insertEntries(db, "INSERT INTO gdzc_syzk(zkbm, zkmc, zjbz) VALUES (?, ?, ?)",
                      starterAssetStates(), true);
}

}  // namespace chenglan
