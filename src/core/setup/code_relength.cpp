/*
 * Changes the length of one level's segment in every account code stored across the tables listed
 * by codeColumns. planRelength validates the request and maps each stored numeric code at or below
 * that level to its new form, refusing the change when two codes would meet. changeCodeLength
 * makes cheap checks, asks, and then in one transaction: drops the indexes of the non-unique code
 * tables, loads the mapping into temp.code_map, rewrites each table with one UPDATE, rebuilds the
 * indexes, and stores the length in ztxx. Only after the commit does it update the session's
 * segments, write the operation log, and ask the optional statements callback which report
 * formulas use changed codes.
 */
#include "core/setup/code_relength.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/rights.h"
#include "core/vouchers/bulk_write.h"

namespace chenglan {
namespace {

// The command name checked through commandAllowed before the question is asked.
constexpr const char* kRightNeeded = "科目字典维护";
// Tables whose codes carry a unique index: renamed through a marked
// intermediate value, since the engine checks the index row by row.
constexpr const char* kMark = "#";

// Only these two tables take the marked round trip; the rest are rewritten directly.
bool isUniqueCodeTable(std::string_view table) {
    return table == "iteminfo" || table == "accountcount";
}

// Joins every level's length, zeros included, with "-" for the refusal text.
std::string segmentsText(const std::array<int, CodeStructure::kLevels>& segments) {
    std::string out;
    for (int s : segments) out += (out.empty() ? "" : "-") + std::to_string(s);
    return out;
}

// The code under the new length of `level`: unchanged below the level.
std::string renamed(const std::string& code, const CodeStructure& codes, const RelengthRequest& r) {
    const int oldLength = codes.segment(r.level);
    const auto first = static_cast<std::size_t>(r.level == 1 ? 0 : codes.lengthOf(r.level - 1));
    const auto length = static_cast<std::size_t>(oldLength);
    const auto n = static_cast<std::size_t>(r.newLength);
    const std::string segment = code.substr(first, length);
    std::string now;
    switch (r.method) {
        case RelengthMethod::FillFront:
            now = r.fill + segment;
            break;
        case RelengthMethod::FillBack:
            now = segment + r.fill;
            break;
        case RelengthMethod::CutFront:
            now = segment.substr(length - n);
            break;
        case RelengthMethod::CutBack:
            now = segment.substr(0, n);
            break;
    }
    return code.substr(0, first) + now + code.substr(first + length);
}

// Every distinct code stored anywhere.
std::set<std::string> storedCodes(Database& db) {
    // Collects the union across tables, so a code used only in an auxiliary table still takes part
    // in the collision check. Missing tables and columns and empty values are skipped.
    std::set<std::string> out;
    for (const CodeColumn& c : codeColumns()) {
        // A line's opposite account is the account of another line of its
        // voucher: a code of account.itembm already. Reading it would cost a
        // pass over every voucher line.
        if (std::string_view(c.table) == "account" && std::string_view(c.column) == "dfkm")
            continue;
        if (!db.tableExists(c.table) || !db.columnExists(c.table, c.column)) continue;
        Statement st = db.prepare(
            fmt::format("SELECT DISTINCT {1} FROM {0} WHERE {1} <> ''", c.table, c.column));
        while (st.step()) out.insert(st.text(0));
    }
    return out;
}

// Drops the indexes of the non-unique code tables that hold a code column:
// the rewrite touches every row, and building such an index again once is far
// cheaper than moving each row's entry. Returns the statements that make them.
std::vector<std::string> dropCodeIndexes(Database& db) {
    std::vector<std::string> names, rebuild;
    // An index is matched when its table matches and the column name appears anywhere in its SQL.
    // Names are deduplicated because one table can carry several code columns.
    for (const CodeColumn& c : codeColumns()) {
        if (isUniqueCodeTable(c.table)) continue;
        Statement st = db.prepare(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) = "
            "lower(?) AND sql IS NOT NULL AND instr(lower(sql), lower(?)) > 0");
        st.bindAll(c.table, c.column);
        while (st.step())
            if (std::find(names.begin(), names.end(), st.text(0)) == names.end()) {
                names.push_back(st.text(0));
                rebuild.push_back(st.text(1));
            }
    }
    for (const std::string& name : names) db.exec("DROP INDEX " + quotedIdentifier(name));
    return rebuild;
}

// The code columns table by table, in the order of codeColumns(): each table
// is rewritten by one UPDATE.
const std::vector<std::pair<std::string, std::vector<std::string>>>& columnsByTable() {
    // Built once. Consecutive entries of one table form one group, so codeColumns must list each
    // table's columns together.
    static const auto grouped = [] {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (const CodeColumn& c : codeColumns()) {
            if (out.empty() || out.back().first != c.table) out.push_back({c.table, {}});
            out.back().second.push_back(c.column);
        }
        return out;
    }();
    return grouped;
}

void progress(const RelengthScope& scope, int step, int steps, const std::string& what) {
    // Progress reporting is optional; nothing happens when no callback is set.
    if (scope.progress) scope.progress(step, steps, what);
}

}  // namespace

const std::vector<CodeColumn>& codeColumns() {
    // account.dfkm is rewritten here even though storedCodes does not read it.
    static const std::vector<CodeColumn> columns = {
        {"iteminfo", "itembm"}, {"accountcount", "itembm"}, {"account", "itembm"},
        {"account", "dfkm"},    {"dlzzd", "itembm"},        {"dlzzd", "columnbm"},
        {"bmqc", "itembm"},     {"xmqc", "itembm"},         {"khqc", "itembm"},
        {"tjqc", "itembm"},     {"dwqc", "itembm"},         {"t_szzjy", "yKmbm"},
        {"t_szzjy", "mKmbm"},   {"gz_ftxm", "jfkm"},        {"gz_ftxm", "dfkm"},
        {"gdzc_kp", "dykm"},    {"gdzc_zjjl", "dykm"},
    };
    return columns;
}

std::string proposedFill(int oldLength, int newLength) {
    // Zeros for the growth, so 3 to 5 proposes "00"; shrinking or keeping the length proposes "".
    return std::string(static_cast<std::size_t>(std::max(0, newLength - oldLength)), '0');
}

std::optional<std::string> fillLengthRefusal(const std::string& fill, int oldLength,
                                             int newLength) {
    const int missing = newLength - oldLength;
    // The fill must be exactly as long as the growth. For example, 3 to 5 needs two characters, so
    // "0" is refused with "请补齐2位".
    if (static_cast<int>(fill.size()) == missing) return std::nullopt;
    return "补充的字符长度位数有误。请补齐" + std::to_string(missing) + "位";
}

std::string relengthQuestion(int level, int oldLength, int newLength) {
    return "确定修改" + std::to_string(level) + "级科目编码长度?" + "\r" +
           "原长度:" + std::to_string(oldLength) + "\r" + "新长数:" + std::to_string(newLength) +
           "\r" + "操作之前请先做好备份!";
}

RelengthPlan planRelength(Database& db, const CodeStructure& codes, const RelengthRequest& r) {
    RelengthPlan plan;
    plan.segments = codes.segments();
    // Checks run in this order: level, length 1–9, method against direction, fill length and
    // digits, total length, and then collisions.
    if (r.level < 1 || r.level > CodeStructure::kLevels) {
        plan.refusal = "科目级次应为1到6";
        return plan;
    }
    if (r.newLength < 1 || r.newLength > 9) {
        plan.refusal = "科目编码长度应为1到9位";
        return plan;
    }
    const int oldLength = codes.segment(r.level);
    const bool growing = r.newLength > oldLength;
    const bool fills =
        r.method == RelengthMethod::FillFront || r.method == RelengthMethod::FillBack;
    // Growing needs a fill method and shrinking a cut method; an unchanged length accepts any
    // method.
    if (r.newLength != oldLength && growing != fills) {
        plan.refusal = growing ? "增加长度时应选择前补字符或后补字符"
                               : "减小长度时应选择删除前边多余位数或删除后边多余位数";
        return plan;
    }
    if (growing) {
        if (auto bad = fillLengthRefusal(r.fill, oldLength, r.newLength)) {
            plan.refusal = *bad;
            return plan;
        }
        if (!isNumber(r.fill)) {
            plan.refusal = "补充的字符只能是数字";
            return plan;
        }
    }
    plan.segments[static_cast<std::size_t>(r.level - 1)] = r.newLength;
    const int total = std::accumulate(plan.segments.begin(), plan.segments.end(), 0);
    if (total > kMaxCodeChars) {
        plan.refusal = fmt::format("修改后科目编码总长度为{}位({}),超过{}位,不能修改", total,
                                   segmentsText(plan.segments), kMaxCodeChars);
        return plan;
    }
    // Same length: no refusal and no changes.
    if (r.newLength == oldLength) return plan;

    // Old code of every resulting code: two old codes on one new code refuse the change.
    std::map<std::string, std::string> byNewCode;
    for (const std::string& code : storedCodes(db)) {
        // Only numeric codes at the level or below are renamed. The others still claim their own
        // code here, so a renamed code landing on one of them is refused. Example: level 2 cut
        // from 3 to 2 with CutFront turns both 1002001 and 1002101 into 100201.
        const bool follows = isNumber(code) && codes.levelOf(code) >= r.level;
        const std::string to = follows ? renamed(code, codes, r) : code;
        auto [it, added] = byNewCode.emplace(to, code);
        if (!added) {
            plan.refusal = "科目编码" + it->second + "和" + code + "修改后都将成为" + to +
                           ",编码重复,不能修改";
            // A refused plan carries no changes.
            plan.changes.clear();
            return plan;
        }
        if (to != code) plan.changes.push_back({code, to});
    }
    return plan;
}

Outcome changeCodeLength(RelengthScope& scope, const RelengthRequest& request, const Asker& ask) {
    Database& db = scope.db;
    const CodeStructure codes = scope.session.info.codes();
    // The level is checked again here because codes.segment needs a valid level. An unchanged
    // length then succeeds without asking and without a rights check.
    if (request.level < 1 || request.level > CodeStructure::kLevels)
        return Outcome::failure("科目级次应为1到6");
    const int oldLength = codes.segment(request.level);
    if (request.newLength == oldLength) return Outcome::success();
    if (!commandAllowed(scope.session.rights, kRightNeeded)) return Outcome::failure(kMsgNoRight);
    // The cheap checks come before the question, the full plan after it.
    const bool fills =
        request.method == RelengthMethod::FillFront || request.method == RelengthMethod::FillBack;
    // Only a growing fill method gets the length check before the question; digits, total length
    // and collisions wait for planRelength.
    if (auto bad = fillLengthRefusal(request.fill, oldLength, request.newLength);
        bad && fills && request.newLength > oldLength)
        return Outcome::failure(*bad, MessageKind::Plain);
    if (!ask({relengthQuestion(request.level, oldLength, request.newLength), "提示", false}))
        return Outcome::failure({});

    // One step for each table group, plus the code check and the save. Progress reports run from 0
    // up to `steps`.
    const int steps = static_cast<int>(columnsByTable().size()) + 2;
    std::vector<std::string> statements;
    std::vector<CodeChange> changes;
    try {
        progress(scope, 0, steps, "检查科目编码");
        const RelengthPlan plan = planRelength(db, codes, request);
        // A refusal returns before the cache and the transaction exist.
        if (!plan.refusal.empty()) return Outcome::failure(plan.refusal);
        changes = plan.changes;

        // Every page the rewrite changes stays in memory until the commit.
        BulkWriteCache cache(db);
        Transaction tx(db);
        // The returned CREATE statements are replayed after every table is rewritten.
        const std::vector<std::string> indexes = dropCodeIndexes(db);
        // Clears a code_map left over from an earlier run in this connection.
        db.exec("DROP TABLE IF EXISTS temp.code_map");
        // The key on `old` keeps each row's lookup indexed.
        db.exec("CREATE TEMP TABLE code_map(old TEXT PRIMARY KEY, new TEXT NOT NULL)");
        Statement add = db.prepare("INSERT INTO temp.code_map(old, new) VALUES (?, ?)");
        for (const CodeChange& c : plan.changes) {
            add.reset();
            add.bindAll(c.from, c.to);
            add.run();
        }
        int step = 1;
        for (const auto& [table, names] : columnsByTable()) {
            progress(scope, step++, steps, "修改" + table);
            if (!db.tableExists(table)) continue;
            std::string set, where;
            for (const std::string& name : names) {
                // When a column has no mapping, the subquery gives NULL, the concatenation gives
                // NULL too, and coalesce keeps the column. In iteminfo, 1002001 first becomes
                // "#10020001", so a new code can never equal another row's old code that has not
                // been renamed yet.
                if (!db.columnExists(table, name)) continue;
                set += (set.empty() ? "" : ", ") +
                       fmt::format(
                           "{0} = coalesce('{2}' || (SELECT new FROM temp.code_map WHERE "
                           "old = {1}.{0}), {0})",
                           name, table, isUniqueCodeTable(table) ? kMark : "");
                where += fmt::format("{}{} IN (SELECT old FROM temp.code_map)",
                                     where.empty() ? "" : " OR ", name);
            }
            if (set.empty()) continue;
            db.exec(fmt::format("UPDATE {} SET {} WHERE {}", table, set, where));
            // The second pass strips the leading mark from every marked value.
            if (isUniqueCodeTable(table))
                for (const std::string& name : names)
                    db.exec(fmt::format("UPDATE {0} SET {1} = substr({1}, 2) WHERE {1} LIKE '{2}%'",
                                        table, name, kMark));
        }
        progress(scope, step, steps, "保存科目编码长度");
        for (const std::string& sql : indexes) db.exec(sql);
        // The column name is built from the level: level 2 writes kmcd2.
        db.execute(fmt::format("UPDATE ztxx SET kmcd{} = ?", request.level), request.newLength);
        db.exec("DROP TABLE temp.code_map");
        tx.commit();
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("ztxxpas.data:") + e.what());
        // The temp table is dropped as a best effort, and an error while dropping it is ignored.
        try {
            db.exec("DROP TABLE IF EXISTS temp.code_map");
        } catch (const std::exception&) {
        }
        return Outcome::failure(std::string("修改科目编码长度失败,什么也没有改:\r") + e.what());
    }
    // The session changes only after the commit, so a failed run leaves it matching the database.
    scope.session.info.segments[static_cast<std::size_t>(request.level - 1)] = request.newLength;
    appendOperationLog(db, scope.session.operatorName,
                       "修改" + std::to_string(request.level) + "级科目编码长度,原:" +
                           std::to_string(oldLength) + "新:" + std::to_string(request.newLength));
    progress(scope, steps, steps, "完成");
    // A failing callback is only logged; the message then reports that no formulas use the changed
    // codes.
    try {
        if (scope.statements) statements = scope.statements(changes);
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("ztxxpas.statements:") + e.what());
    }
    // Counts the distinct codes changed across all tables.
    std::string message = "科目编码长度修改完毕,共" + std::to_string(changes.size()) +
                          "个科目编码已改变。" + "\r报表公式保存在报表文件中,没有随之修改";
    if (statements.empty()) {
        message += ",没有报表公式用到已改变的科目编码。";
    } else {
        message += ",以下报表的公式用到已改变的科目编码,请逐一修改:";
        for (const std::string& s : statements) message += "\r" + s;
    }
    return Outcome::success(message);
}

}  // namespace chenglan
