#pragma once
// The condition of the log viewer's "过滤条件" dialog and what it does to the
// operation log: filter (newest first) or delete the matching entries.
//
// Every value is bound; the keyword is matched literally, so quotes, % and _
// in it are just characters.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/operation_log.h"

namespace chenglan {

class Database;

inline constexpr const char* kAllOperators = "全体人员";
inline constexpr std::size_t kSameKindPrefixChars = 6;

struct LogFilter {
    std::string operatorName;  // empty or "全体人员" = every operator
    // Entries from the start date's first minute through the end date's last
    // one: both days count whole. A missing date sets no bound.
    std::optional<std::chrono::year_month_day> from, to;
    std::string keyword;  // part of the title; empty = any
};

// The WHERE clause of a filter and its values, in order of the placeholders.
struct LogCondition {
    std::string where;
    std::vector<std::string> values;
};
LogCondition buildLogCondition(const LogFilter& filter);

// The matching entries, newest first.
std::vector<LogEntry> filterOperationLog(Database& db, const LogFilter& filter);
// How many entries match (what a delete would remove).
int countOperationLog(Database& db, const LogFilter& filter);
// Deletes the matching entries at once; returns how many went.
int deleteOperationLog(Database& db, const LogFilter& filter);

// "只查看此类问题": entries whose title begins with the first six characters
// of `title`, newest first.
std::vector<LogEntry> sameKindEntries(Database& db, std::string_view title);

struct DateRange {
    std::chrono::year_month_day from, to;
};
// Filter mode: the last 92 days up to today.
DateRange proposedFilterRange(std::chrono::year_month_day today);
// Delete mode: from the oldest entry shown (today when none) to today, at
// most 90 days after that start.
DateRange proposedDeleteRange(std::optional<std::chrono::year_month_day> oldestShown,
                              std::chrono::year_month_day today);
// The date of the oldest of the entries, or nullopt for none.
std::optional<std::chrono::year_month_day> oldestEntryDate(const std::vector<LogEntry>& entries);

// The first `chars` characters of UTF-8 text (never a broken character).
std::string utf8Prefix(std::string_view text, std::size_t chars);
// Text for LIKE ... ESCAPE '\': \, % and _ lose their special meaning.
std::string escapeLike(std::string_view text);

}  // namespace chenglan
