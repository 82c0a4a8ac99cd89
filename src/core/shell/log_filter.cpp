/*
 * Turns a LogFilter into one WHERE clause with its bound values, so that listing, counting and
 * deleting sjlog entries all cover exactly the same rows. Also picks entries of the same kind by
 * title prefix, and proposes date ranges for the filter and delete views.
 */
#include "core/shell/log_filter.h"

#include "core/ledgerdb/database.h"
#include "core/shell/login.h"

namespace chenglan {

using namespace std::chrono;

namespace {

std::vector<LogEntry> readEntries(Statement& st) {
    std::vector<LogEntry> out;
    while (st.step()) out.push_back({st.int64(0), st.text(1), st.text(2), st.text(3)});
    return out;
}

void bindValues(Statement& st, const std::vector<std::string>& values) {
    // SQL parameters are 1-based, so values[0] fills the first '?'. The order follows the order in
    // which buildLogCondition appended its conditions.
    for (std::size_t i = 0; i < values.size(); ++i) st.bind(static_cast<int>(i) + 1, values[i]);
}

}  // namespace

// Counts only lead bytes (not 10xxxxxx) as characters and cuts before the lead byte of character
// chars+1. For "甲乙丙" and chars=2 it returns the first 6 bytes. Shorter text is returned whole, and
// chars=0 gives an empty string.
std::string utf8Prefix(std::string_view text, std::size_t chars) {
    std::size_t pos = 0, n = 0;
    while (pos < text.size()) {
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
            if (n == chars) break;
            ++n;
        }
        ++pos;
    }
    return std::string(text.substr(0, pos));
}

// Backslash-escapes LIKE's wildcards to match ESCAPE '\' below, so the keyword "50%" matches a
// literal percent sign.
std::string escapeLike(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

LogCondition buildLogCondition(const LogFilter& filter) {
    // "WHERE 1=1" lets every condition begin with AND; an empty filter selects every row.
    LogCondition c{"WHERE 1=1", {}};
    if (!filter.operatorName.empty() && filter.operatorName != kAllOperators) {
        c.where += " AND czy = ?";
        c.values.push_back(filter.operatorName);
    }
    // rq is text "yyyy-mm-dd hh:mm"; a bare date sorts before every time of
    // its day, so the end date's whole day is everything before the next day.
    if (filter.from) {
        c.where += " AND rq >= ?";
        c.values.push_back(isoDate(*filter.from));
    }
    if (filter.to) {
        c.where += " AND rq < ?";
        // With `to` set to the 31st of a month, the bound is the 1st of the next month, so an
        // entry at 23:59 on the 31st still matches.
        c.values.push_back(isoDate(year_month_day{sys_days{*filter.to} + days{1}}));
    }
    if (!filter.keyword.empty()) {
        c.where += " AND title LIKE '%' || ? || '%' ESCAPE '\\'";
        c.values.push_back(escapeLike(filter.keyword));
    }
    return c;
}

std::vector<LogEntry> filterOperationLog(Database& db, const LogFilter& filter) {
    const LogCondition c = buildLogCondition(filter);
    Statement st = db.prepare("SELECT id, czy, title, rq FROM sjlog " + c.where +
                              " ORDER BY rq DESC, id DESC");
    bindValues(st, c.values);
    return readEntries(st);
}

int countOperationLog(Database& db, const LogFilter& filter) {
    const LogCondition c = buildLogCondition(filter);
    Statement st = db.prepare("SELECT COUNT(*) FROM sjlog " + c.where);
    bindValues(st, c.values);
    // COUNT(*) always returns one row; the 0 fallback only covers a failed step.
    return st.step() ? static_cast<int>(st.int64(0)) : 0;
}

int deleteOperationLog(Database& db, const LogFilter& filter) {
    const LogCondition c = buildLogCondition(filter);
    Statement st = db.prepare("DELETE FROM sjlog " + c.where);
    bindValues(st, c.values);
    st.run();
    // Reports the rows this DELETE removed.
    return db.changes();
}

std::vector<LogEntry> sameKindEntries(Database& db, std::string_view title) {
    // substr counts characters and compares exactly, unlike LIKE's case folding.
    const std::string prefix = utf8Prefix(title, kSameKindPrefixChars);
    // Both ?1 refer to one binding. A title shorter than the prefix length compares whole.
    Statement st = db.prepare(
        "SELECT id, czy, title, rq FROM sjlog WHERE substr(title, 1, length(?1)) = ?1 "
        "ORDER BY rq DESC, id DESC");
    st.bind(1, prefix);
    return readEntries(st);
}

DateRange proposedFilterRange(year_month_day today) {
    return {year_month_day{sys_days{today} - days{92}}, today};
}

DateRange proposedDeleteRange(std::optional<year_month_day> oldestShown, year_month_day today) {
    const year_month_day from = oldestShown.value_or(today);
    const year_month_day limit{sys_days{from} + days{90}};
    // Starts at the oldest shown date, or today when nothing is shown, and ends 90 days later but
    // never after today. If the oldest entry is 100 days old, the range ends 10 days ago.
    return {from, sys_days{today} > sys_days{limit} ? limit : today};
}

std::optional<year_month_day> oldestEntryDate(const std::vector<LogEntry>& entries) {
    std::optional<std::string> oldest;
    for (const auto& e : entries)
        if (e.time.size() >= 10 && (!oldest || e.time < *oldest)) oldest = e.time;
    if (!oldest) return std::nullopt;
    return parseIsoDate(oldest->substr(0, 10));
}

}  // namespace chenglan
