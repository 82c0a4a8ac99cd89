#pragma once
// The operation log (sjlog) of an account set: who did what and when.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"

namespace chenglan {

class Database;

// Appends an entry with id = largest id + 1 and the time to the minute. An
// empty title writes nothing. Never raises; false when the entry could not be
// written (the writer must not disturb what the user was doing).
bool appendOperationLog(Database& db, std::string_view operatorName, std::string_view title,
                        std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

struct LogEntry {
    std::int64_t id = 0;
    std::string operatorName;  // czy
    std::string title;
    std::string time;  // "yyyy-mm-dd hh:mm"
};
// All entries, newest first.
std::vector<LogEntry> listOperationLog(Database& db);

inline constexpr std::int64_t kLogCleanThreshold = 60000;
inline constexpr std::int64_t kLogKeep = 30000;

// The automatic clean-up: with more than 60000 entries, deletes those with an
// id below M = largest id - 30000 and logs it; returns M when it deleted.
// Errors go to the sink with "Tmainform.CleanLog-".
std::optional<std::int64_t> cleanOperationLog(Database& db, std::string_view operatorName,
                                              const ErrorSink& onError = {});

// Local time as "yyyy-mm-dd hh:mm".
std::string logTimestamp(std::chrono::system_clock::time_point t);

}  // namespace chenglan
