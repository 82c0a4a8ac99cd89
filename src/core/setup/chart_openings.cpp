/*
 * Decides which openings of the current chart's detail accounts survive a chart replacement, then
 * brings accountcount into line with the new chart. openingsAcrossChart reads the incoming rows
 * into a code-to-debit-side map and sorts every current detail account that has an opening in any
 * year into kept or lost. It queries iteminfo for those current accounts, so it has to run before
 * the new rows are written. lostOpeningsText turns the lost list into text for the question.
 * keepChartOpenings runs after the write and is driven only by the ChartOpenings value the first
 * call produced.
 */
#include "core/setup/chart_openings.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/setup/openings.h"

namespace chenglan {
namespace {

// At most this many lost accounts are named in the question; any beyond are only counted.
constexpr std::size_t kListedLost = 10;

// A row of accountcount that holds an opening figure (alias a).
constexpr const char* kHasOpening =
    "(coalesce(a.ncye, 0) <> 0 OR coalesce(a.ljjf, 0) <> 0 OR coalesce(a.ljdf, 0) <> 0 OR "
    "coalesce(a.wbncye, 0) <> 0 OR coalesce(a.wbljjf, 0) <> 0 OR coalesce(a.wbljdf, 0) <> 0 OR "
    "coalesce(CAST(a.yl3 AS REAL), 0) <> 0)";

// ASCII only: bytes outside A–Z, including those of multi-byte UTF-8 characters, pass through
// unchanged.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The match ignores case in the column name, so `name` must be given in lower case. An absent name
// yields columns.size(), which the callers' `< row.size()` checks treat as a missing value for
// rows with one value per column.
std::size_t columnOf(const std::vector<ChartColumn>& columns, const std::string& name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (lower(columns[i].name) == name) return i;
    return columns.size();
}

// Integers become their decimal text so that codes compare as strings; std::get throws
// std::bad_variant_access if `v` holds neither an integer nor a string.
std::string textOf(const ChartValue& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    return std::get<std::string>(v);
}

// Whether `codes` (sorted) holds an account below `code`.
bool hasChild(const std::set<std::string>& codes, const std::string& code) {
    // All codes that extend `code` sort directly after it, so only the next element needs
    // checking. For example, with {1001, 100101, 1002}, "1001" finds "100101" (true), while "1002"
    // reaches the end (false).
    const auto next = codes.upper_bound(code);
    return next != codes.end() && next->size() > code.size() && next->starts_with(code);
}

// Every year that has at least one accountcount row, in ascending order.
std::vector<int> figureYears(Database& db) {
    std::vector<int> years;
    Statement st = db.prepare("SELECT DISTINCT kjnf FROM accountcount ORDER BY kjnf");
    while (st.step()) years.push_back(st.integer(0));
    return years;
}

}  // namespace

ChartOpenings openingsAcrossChart(Database& db, const std::vector<ChartColumn>& columns,
                                  const std::vector<ChartRow>& rows) {
    const std::size_t codeColumn = columnOf(columns, "itembm");
    const std::size_t sideColumn = columnOf(columns, "jhd");
    std::map<std::string, bool> debitOf;  // the new chart: code -> debit side
    std::set<std::string> codes;
    // Rows too short to hold a code are skipped. A side value whose text is "1" counts as debit,
    // and a missing side column counts as not debit. When a code appears twice, the later row
    // decides its side.
    for (const ChartRow& row : rows) {
        if (codeColumn >= row.size()) continue;
        const std::string code = textOf(row[codeColumn]);
        codes.insert(code);
        debitOf[code] = sideColumn < row.size() && textOf(row[sideColumn]) == "1";
    }
    // Selects current detail accounts (no iteminfo code extends them) that hold an opening figure
    // in any year; DISTINCT collapses their years.
    Statement st = db.prepare(
        std::string("SELECT DISTINCT i.itembm, i.itemmc, coalesce(i.jhd, 0) FROM accountcount a "
                    "JOIN iteminfo i ON i.itembm = a.itembm WHERE ") +
        kHasOpening +
        " AND NOT EXISTS (SELECT 1 FROM iteminfo c WHERE length(c.itembm) > length(i.itembm) "
        "AND substr(c.itembm, 1, length(i.itembm)) = i.itembm) ORDER BY i.itembm");
    ChartOpenings out;
    while (st.step()) {
        const std::string code = st.text(0);
        const auto it = debitOf.find(code);
        // An account is kept only when the new chart has it, as a detail account, on the same
        // side. For example, old debit 1002001 is lost if the new chart also lists 100200101
        // beneath it.
        const bool stays =
            it != debitOf.end() && !hasChild(codes, code) && it->second == (st.integer(2) == 1);
        if (stays)
            out.kept.push_back(code);
        else
            out.lost.push_back({code, st.text(1)});
    }
    return out;
}

std::string lostOpeningsText(const std::vector<LostOpening>& lost) {
    if (lost.empty()) return {};
    // Entries read "code name" and are joined by "、". With 12 lost accounts, ten are named and
    // "等12个科目" follows.
    std::string text = "\r以下科目的期初数据将被清空:\r";
    for (std::size_t i = 0; i < lost.size() && i < kListedLost; ++i)
        text += (i ? "、" : "") + lost[i].code + " " + lost[i].name;
    if (lost.size() > kListedLost) text += "等" + std::to_string(lost.size()) + "个科目";
    return text;
}

void keepChartOpenings(Database& db, const ChartOpenings& openings, int currentYear) {
    // Drops the figures of codes that the freshly written chart no longer has.
    db.exec("DELETE FROM accountcount WHERE itembm NOT IN (SELECT itembm FROM iteminfo)");
    // Every opening but the kept ones starts empty; the parents are summed
    // again below from what stays.
    const std::set<std::string> kept(openings.kept.begin(), openings.kept.end());
    std::vector<std::string> emptied;
    {
        // This reading statement is finished at the end of the block, before the UPDATE writes the
        // same table.
        Statement st = db.prepare("SELECT DISTINCT itembm FROM accountcount");
        while (st.step())
            if (!kept.contains(st.text(0))) emptied.push_back(st.text(0));
    }
    Statement empty = db.prepare(
        "UPDATE accountcount SET ncye = 0, ljjf = 0, ljdf = 0, wbncye = 0, wbljjf = 0, "
        "wbljdf = 0, yl3 = NULL, yl5 = 0 WHERE itembm = ?");
    for (const std::string& code : emptied) {
        empty.reset();
        empty.bind(1, code).run();
    }
    // The current year is appended last when it has no rows yet, so this list is not necessarily
    // sorted.
    std::vector<int> years = figureYears(db);
    if (std::find(years.begin(), years.end(), currentYear) == years.end())
        years.push_back(currentYear);
    // ?1 is bound once and used twice. Only accounts without a row for that year get one, carrying
    // the chart's yl4 or 0.
    Statement add = db.prepare(
        "INSERT INTO accountcount(kjnf, itembm, yl4) SELECT ?1, i.itembm, coalesce(i.yl4, 0) "
        "FROM iteminfo i WHERE NOT EXISTS (SELECT 1 FROM accountcount a WHERE a.kjnf = ?1 "
        "AND a.itembm = i.itembm)");
    for (int year : years) {
        add.reset();
        add.bind(1, year).run();
    }
    // Rows that already existed also take yl4 from the new chart; 0 stands in only where
    // iteminfo's yl4 is NULL.
    db.exec(
        "UPDATE accountcount SET yl4 = coalesce((SELECT yl4 FROM iteminfo i WHERE i.itembm = "
        "accountcount.itembm), 0)");
    for (int year : years) {
        writeParentOpenings(db, year);
        // The year's OpeningInUse mark is looked up by the year as text, and only when at least
        // one opening was lost.
        if (!openings.lost.empty())
            db.execute("UPDATE ylTable SET yl5 = 0 WHERE yl7 = ? AND yl1 = ?",
                       static_cast<int>(MarkKind::OpeningInUse), std::to_string(year));
    }
}

}  // namespace chenglan
