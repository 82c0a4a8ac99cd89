/*
 * Searches stored voucher lines by date, account, summary, amount, mark and number ranges, and
 * packs the hits compactly. buildQuery grows the SQL one fragment at a time, each paired with a
 * bind closure, so placeholders and values cannot drift apart. queryVoucherLines binds them in
 * order, numbers each distinct voucher with a running sequence, keeps dates and summaries as spans
 * into one shared text buffer, and stores each account code once, rows holding its index.
 * voucherQueryTable turns a result into print rows; the last functions look up accounts for typed
 * text.
 */
#include "core/vouchers/voucher_query.h"

#include <functional>
#include <unordered_map>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/login.h"

namespace chenglan {
namespace {

using std::chrono::year_month_day;

int yearOf(year_month_day d) {
    return static_cast<int>(d.year());
}
int monthOf(year_month_day d) {
    return static_cast<int>(static_cast<unsigned>(d.month()));
}

// The fixed SQL of the query and the values it binds, in order.
struct QueryText {
    std::string sql;
    // Each add appends a fragment with exactly one placeholder together with one bind, so bind i
    // serves placeholder i+1.
    std::vector<std::function<void(Statement&, int)>> binds;

    template <typename T>
    void add(const char* fragment, T value) {
        sql += fragment;
        // The value is captured by copy, so a temporary such as a trimmed string outlives
        // buildQuery.
        binds.push_back([value](Statement& st, int index) { st.bind(index, value); });
    }
};

QueryText buildQuery(const VoucherQueryConditions& c, std::size_t limit) {
    QueryText q;
    q.sql =
        "SELECT kjnf, kjyf, pzbh, pzfl, rq, itembm, pzzy, jfje, dfje, fhbz, jzbz, yl4, yl5 "
        "FROM account WHERE ";
    // A line's date lies in its voucher's month (saving and importing both
    // hold to it), so the months of the dates bound the voucher key too and
    // the voucher index serves the search and its order.
    q.add("(kjnf, kjyf) >= (?", yearOf(c.from));
    q.add(", ?)", monthOf(c.from));
    q.add(" AND (kjnf, kjyf) <= (?", yearOf(c.to));
    q.add(", ?)", monthOf(c.to));
    // Dates compared as text: a stored time of day stays inside its day.
    q.add(" AND rq >= ?", isoDate(c.from));
    // The exclusive bound is the day after `to`: a stored date with a time of day on the last day
    // sorts above that day's plain date but below the next day's.
    q.add(" AND rq < ?", isoDate(std::chrono::sys_days{c.to} + std::chrono::days{1}));
    // A blank bound is left out; account bounds compare as text, using the trimmed code.
    if (const std::string from = trimBlanks(c.fromAccount); !from.empty())
        q.add(" AND itembm >= ?", from);
    if (const std::string to = trimBlanks(c.toAccount); !to.empty()) q.add(" AND itembm <= ?", to);
    // The ESCAPE clause sets backslash as the escape character of the pattern.
    if (!trimBlanks(c.summary).empty())
        q.add(" AND pzzy LIKE ? ESCAPE '\\'", likePattern(c.summary, MatchMode::Contains));
    // A zero amount means no bound; the bounds test the sum of a line's debit and credit.
    if (!c.fromAmount.isZero()) q.add(" AND jfje + dfje >= ?", c.fromAmount);
    if (!c.toAmount.isZero()) q.add(" AND jfje + dfje <= ?", c.toAmount);
    // All adds no condition; Yes binds 1 and No binds 0.
    if (c.reviewed != MarkFilter::All)
        q.add(" AND fhbz = ?", c.reviewed == MarkFilter::Yes ? 1 : 0);
    if (c.posted != MarkFilter::All) q.add(" AND jzbz = ?", c.posted == MarkFilter::Yes ? 1 : 0);
    // A number bound of zero or less is ignored.
    if (c.fromNumber > 0) q.add(" AND pzbh >= ?", c.fromNumber);
    if (c.toNumber > 0) q.add(" AND pzbh <= ?", c.toNumber);
    // IDCode as the last key fixes the order of lines sharing year, month, number and line type.
    q.sql += " ORDER BY kjnf, kjyf, pzbh, pzfl, IDCode";
    // A limit of 0 means every matching line.
    if (limit > 0) q.add(" LIMIT ?", static_cast<std::int64_t>(limit));
    return q;
}

// A lasting empty string, so nameOf can return a reference when a code has no name.
const std::string kNoName;

// Finds a code read as a view without making a string of it.
struct CodeHash {
    using is_transparent = void;
    // With is_transparent and equal_to<>, find takes the statement's string_view directly; only a
    // code's first occurrence is copied.
    std::size_t operator()(std::string_view code) const {
        return std::hash<std::string_view>{}(code);
    }
};

}  // namespace

// The default conditions cover the whole given month and set no other filter.
VoucherQueryConditions defaultQueryConditions(int year, int month) {
    VoucherQueryConditions c;
    c.from = monthFirstDay(year, month);
    c.to = monthLastDay(year, month);
    return c;
}

const std::string& VoucherQueryResult::nameOf(const VoucherQueryRow& row) const {
    // row.code indexes the list of stored codes.
    const std::string* name = names.longName(codes[row.code]);
    return name ? *name : kNoName;
}

// Linear scan; rows are ordered by voucher, so the first match is that voucher's first line.
std::optional<std::size_t> VoucherQueryResult::firstLineOf(const VoucherKey& key) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key) return i;
    return std::nullopt;
}

VoucherQueryResult queryVoucherLines(Database& db, const CodeStructure& codes,
                                     const VoucherQueryConditions& conditions, std::size_t limit) {
    // The three empty members and the name cache follow the declaration order of
    // VoucherQueryResult.
    VoucherQueryResult result{{}, {}, {}, AccountNameCache::load(db, codes)};
    const QueryText q = buildQuery(conditions, limit);
    Statement st = db.prepare(q.sql);
    // Statement parameters count from 1.
    for (std::size_t i = 0; i < q.binds.size(); ++i) q.binds[i](st, static_cast<int>(i + 1));
    std::unordered_map<std::string, std::uint32_t, CodeHash, std::equal_to<>> codeIndex;
    // Spans are offsets and lengths rather than pointers, so they stay valid while the buffer
    // grows.
    auto keep = [&result](std::string_view text) {
        const TextSpan span{static_cast<std::uint32_t>(result.texts.size()),
                            static_cast<std::uint32_t>(text.size())};
        result.texts += text;
        return span;
    };
    // The sequence rises each time the key changes; three rows whose first two belong to one
    // voucher get 1, 1, 2.
    int sequence = 0;
    VoucherKey previous;
    while (st.step()) {
        VoucherQueryRow& r = result.rows.emplace_back();
        r.key = {st.integer(0), st.integer(1), st.integer(2)};
        // The year counts too: one month of two years could follow each other.
        if (sequence == 0 || !(r.key == previous)) ++sequence;
        previous = r.key;
        r.sequence = sequence;
        r.line = st.integer(3);
        // Only the first ten characters are kept, which drops a stored time of day.
        r.date = keep(st.textView(4).substr(0, 10));
        // The view is only read before the next step; a new code is copied into the map and the
        // list at once.
        const std::string_view code = st.textView(5);
        auto at = codeIndex.find(code);
        if (at == codeIndex.end()) {
            at = codeIndex.emplace(code, static_cast<std::uint32_t>(result.codes.size())).first;
            result.codes.emplace_back(code);
        }
        r.code = at->second;
        r.summary = keep(st.textView(6));
        r.debit = st.money(7);
        r.credit = st.money(8);
        // A mark counts as set only when it is exactly 1.
        r.reviewed = st.integer(9) == 1;
        r.posted = st.integer(10) == 1;
        r.debitQuantity = st.real(11);
        r.creditQuantity = st.real(12);
    }
    return result;
}

DataTable voucherQueryTable(const VoucherQueryResult& result) {
    return sourceTable(
        kVoucherQuerySource, result.rows,
        [&result](const VoucherQueryRow& r, const std::string& field) -> std::optional<Cell> {
            if (field == "kjnf") return std::int64_t{r.key.year};
            if (field == "kjyf") return std::int64_t{r.key.month};
            if (field == "rq") return std::string(result.date(r));
            if (field == "pzbh") return std::int64_t{r.key.number};
            // Marks print as "√" or as an empty text.
            if (field == "fhbz") return std::string(r.reviewed ? "√" : "");
            if (field == "jzbz") return std::string(r.posted ? "√" : "");
            if (field == "itembm") return std::string(result.code(r));
            if (field == "itemmc") return result.nameOf(r);
            if (field == "pzzy") return std::string(result.summary(r));
            if (field == "jfje") return r.debit;
            if (field == "dfje") return r.credit;
            if (field == "yl4") return r.debitQuantity;
            if (field == "yl5") return r.creditQuantity;
            return std::nullopt;
        });
}

// The typed text is trimmed; the From field matches anywhere in the account, the other field
// matches from the start.
std::vector<AccountHit> accountCompletion(Database& db, std::string_view typed,
                                          AccountField field) {
    return searchAccounts(
        db, trimBlanks(typed),
        field == AccountField::From ? MatchMode::Contains : MatchMode::StartsWith);
}

std::string completionEntry(const AccountHit& hit, const AccountNameCache& names) {
    std::string entry = hit.mnemonic;
    // The mnemonic is padded to six characters, counted as characters, not bytes; "xj" gets four
    // blanks, then the separating blank.
    for (std::size_t n = characterCount(entry); n < 6; ++n) entry += ' ';
    const std::string* name = names.longName(hit.code);
    // The cached long name is preferred, falling back to the name carried by the hit.
    return entry + ' ' + (name ? *name : hit.name);
}

std::string resolveAccountText(Database& db, std::string_view text) {
    const std::string typed = trimBlanks(text);
    // Blank or numeric text comes back unchanged, untrimmed, with no search.
    if (typed.empty() || isNumber(typed)) return std::string(text);
    const auto hits = searchAccounts(db, typed, MatchMode::Equal);
    // With several exact hits the first is taken; none leaves the text as typed.
    return hits.empty() ? std::string(text) : hits.front().code;
}

}  // namespace chenglan
