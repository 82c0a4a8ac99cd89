/*
 * Looks up account codes and the codes of the other code tables through prepared statements on the
 * given Database, returning each result by value. lookupAccount and lookupCode first fetch the row
 * whose code matches exactly, then run the shared descendant query to tell a leaf from a code with
 * children. A database error is caught, reported through the ErrorSink together with the SQL that
 * failed, and turned into a NotFound result. ChartSnapshot reads the whole account table once into
 * a map so that later lookups need no query. proposeChildSegment derives the next segment from the
 * largest existing child code, and the long-name functions climb the code's parents through
 * CodeStructure with one lookupAccount per level.
 */
#include "core/ledgerdb/lookups.h"

#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// A code's descendants: longer codes that begin with it.
constexpr const char* kHasDescendantsSql =
    "SELECT 1 FROM {t} WHERE substr({k}, 1, length(?1)) = ?1 AND {k} > ?1 LIMIT 1";

// Replaces every "{t}" with the table and then every "{k}" with the key, searching again from the
// start after each replacement; the descendant query with "iteminfo" and "itembm" becomes "...
// FROM iteminfo WHERE substr(itembm, 1, length(?1)) = ?1 AND itembm > ?1 LIMIT 1".
std::string withTable(std::string sql, std::string_view table, std::string_view key) {
    for (auto [marker, value] : {std::pair<std::string_view, std::string_view>{"{t}", table},
                                 {"{k}", key}}) {
        for (auto pos = sql.find(marker); pos != std::string::npos; pos = sql.find(marker))
            sql.replace(pos, marker.size(), value);
    }
    return sql;
}

// Flag columns count as set only when they hold exactly 1. The partner and statistics flags are
// read only when withPartnerFlags is true, so ChartSnapshot leaves them false.
void copyAccount(const Statement& st, AccountLookup& out, bool withPartnerFlags) {
    out.name = st.text("itemmc");
    out.accountClass = st.integer("zl");
    out.direction = st.integer("jhd");
    out.level = st.integer("kmjc");
    out.department = st.integer("bmhs") == 1;
    out.project = st.integer("xmhs") == 1;
    if (withPartnerFlags) {
        out.partner = st.integer("khhs") == 1;
        out.statistics = st.integer("tjhs") == 1;
    }
    out.foreignCurrency = st.integer("wbhs") == 1;
    out.currency = st.text("wbmc");
}

}  // namespace

AccountLookup lookupAccount(Database& db, std::string_view code, const ErrorSink& onError) {
    AccountLookup out;
    // Returns the default NotFound result without touching the database.
    if (code.empty()) return out;
    std::string sql = "SELECT * FROM iteminfo WHERE itembm = ?";
    try {
        Statement st = db.prepare(sql);
        st.bind(1, code);
        // No such row: status stays NotFound and nothing is reported.
        if (!st.step()) return out;
        copyAccount(st, out, true);
        // sql is reassigned so that the catch block reports whichever statement actually failed.
        sql = withTable(kHasDescendantsSql, "iteminfo", "itembm");
        Statement children = db.prepare(sql);
        children.bind(1, code);
        // A row exists only if a longer code starts with this one: "1001" has children when, for
        // example, "100101" exists; the "> ?1" test keeps the code itself from counting.
        out.status = children.step() ? LookupStatus::HasChildren : LookupStatus::Leaf;
    } catch (const DbError& e) {
        // Fields copied before the failure stay filled, but status is forced to NotFound so that
        // found() is false.
        out.status = LookupStatus::NotFound;
        out.errorMessage = "运行出现错误:" + e.engineMessage() + "--" + sql;
        report(onError, "f_kmxx--" + e.engineMessage() + "--" + sql);
    }
    return out;
}

ChartSnapshot ChartSnapshot::load(Database& db) {
    ChartSnapshot snap;
    Statement st = db.prepare("SELECT * FROM iteminfo ORDER BY itembm");
    while (st.step()) {
        AccountLookup a;
        copyAccount(st, a, false);
        // emplace keeps the first row if the same code appears twice.
        snap.accounts_.emplace(st.text("itembm"), std::move(a));
    }
    return snap;
}

AccountLookup ChartSnapshot::lookup(std::string_view code) const {
    auto it = accounts_.find(code);
    return it == accounts_.end() ? AccountLookup{} : it->second;
}

CodeLookup lookupCode(Database& db, CodeTable table, std::string_view code,
                      const ErrorSink& onError) {
    struct Desc {
        const char* table;
        const char* key;
        const char* name;  // nullptr: no name column
        bool tree;
        const char* tag;
    };
    // Indexed by the CodeTable value, so the rows must stay in the enum's order: CashFlow,
    // Department, Partner, Project, Statistics. Only the Project row has tree set to false.
    static constexpr Desc kDescs[] = {
        {"xjll_code", "bm", nullptr, true, "f_xjlldmxx--"},
        {"bmbm", "bmbm", "bmmc", true, "f_bmxx--"},
        {"khbm", "khbm", "khmc", true, "f_khxx--"},
        {"xmbm", "xmbm", "xmmc", false, "f_xmxx--"},
        {"tjbm", "tjbm", "tjmc", true, "f_tjxx--"},
    };
    const Desc& d = kDescs[static_cast<int>(table)];
    CodeLookup out;
    out.result = !d.tree;  // a project lookup answers true whatever it finds
    std::string sql = withTable("SELECT * FROM {t} WHERE {k} = ?", d.table, d.key);
    try {
        Statement st = db.prepare(sql);
        st.bind(1, code);
        if (!st.step()) return out;
        if (d.name) out.name = st.text(d.name);
        // A table that is not a tree needs no descendant query: a found code is a leaf.
        if (!d.tree) {
            out.status = LookupStatus::Leaf;
            return out;
        }
        sql = withTable(kHasDescendantsSql, d.table, d.key);
        Statement children = db.prepare(sql);
        children.bind(1, code);
        bool hasChildren = children.step();
        out.status = hasChildren ? LookupStatus::HasChildren : LookupStatus::Leaf;
        // result becomes true only for a found code without descendants in a tree table.
        out.result = !hasChildren;
    } catch (const DbError& e) {
        out.status = LookupStatus::NotFound;
        // Puts result back to the value it had before the lookup began.
        out.result = !d.tree;
        report(onError, d.tag + e.engineMessage() + "--" + sql);
    }
    return out;
}

std::string proposeChildSegment(Database& db, std::string_view parent, int childLevel,
                                int segmentLength, const ErrorSink& onError) {
    // Level 1 or below returns empty without a query.
    if (childLevel <= 1) return {};
    try {
        Statement st = db.prepare(
            "SELECT max(itembm) FROM iteminfo WHERE substr(itembm, 1, length(?1)) = ?1 "
            "AND kmjc = ?2");
        st.bindAll(parent, childLevel);
        // The largest code in text order among the codes that start with parent and sit at
        // childLevel.
        std::string last = st.step() ? st.text(0) : std::string();
        std::string segment =
            last.size() > parent.size() ? last.substr(parent.size(), segmentLength) : "";
        std::string next = "1";
        // A numeric segment is incremented ("03" gives 4, padded below to "04"); otherwise
        // numbering restarts at 1.
        if (isNumber(segment)) {
            // Digits only, so the value fits comfortably in 64 bits for any real segment.
            unsigned long long n = 0;
            for (char c : segment) n = n * 10 + static_cast<unsigned>(c - '0');
            next = std::to_string(n + 1);
        }
        // Pads only. A number longer than segmentLength, such as "100" after "99" at length 2, is
        // returned as it is.
        if (static_cast<int>(next.size()) < segmentLength)
            next.insert(0, static_cast<std::size_t>(segmentLength) - next.size(), '0');
        return next;
    } catch (const DbError& e) {
        report(onError, "f_getsubkm--" + e.engineMessage());
        return {};
    }
}

namespace {
// Climbs from the code through parentOf until it yields an empty code, prepending each level's
// name and a "/". With "100101" under "1001", path goes "B/" and then "A/B/", and the final pop
// gives "A/B". An empty code never enters the loop and gives empty text. Each level costs one
// lookupAccount, that is two queries.
std::string namePath(Database& db, const CodeStructure& codes, std::string_view code,
                     const ErrorSink& onError) {
    std::string path;
    for (std::string current(code); !current.empty(); current = codes.parentOf(current)) {
        AccountLookup a = lookupAccount(db, current, onError);
        path = a.name + "/" + path;
    }
    if (!path.empty()) path.pop_back();
    return path;
}
}  // namespace

std::string accountLongName(Database& db, const CodeStructure& codes, std::string_view code,
                            const ErrorSink& onError) {
    std::string path = namePath(db, codes, code, onError);
    // Code, two spaces, then the name path; an empty path stays empty.
    return path.empty() ? std::string() : std::string(code) + "  " + path;
}

std::string accountLongName2(Database& db, const CodeStructure& codes, std::string_view code,
                             const ErrorSink& onError) {
    return namePath(db, codes, code, onError);
}

}  // namespace chenglan
