/*
 * Writes and reads the sjlog table. appendOperationLog cuts the title to 60 characters, numbers
 * the entry one past the largest id and stamps it with the local time to the minute.
 * cleanOperationLog relies on those rising ids to drop older rows, then records its own run
 * through appendOperationLog. listOperationLog reads every entry back, newest first.
 */
#include "core/shell/operation_log.h"

#include <ctime>

#include "core/ledgerdb/database.h"

namespace chenglan {

std::string logTimestamp(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

bool appendOperationLog(Database& db, std::string_view operatorName, std::string_view title,
                        std::chrono::system_clock::time_point now) {
    if (title.empty()) return false;
    try {
        // title holds at most 60 characters; cut on a UTF-8 character boundary.
        std::string cut(title);
        std::size_t chars = 0, pos = 0;
        // Character length is taken from the lead byte: one byte below 0x80, two below 0xE0, three
        // below 0xF0, else four. Sixty three-byte Chinese characters keep the first 180 bytes.
        while (pos < cut.size() && chars < 60) {
            unsigned char c = static_cast<unsigned char>(cut[pos]);
            pos += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            ++chars;
        }
        if (pos < cut.size()) cut.resize(pos);
        // value_or(0) makes the first id 1 when no largest id comes back.
        const std::int64_t id = db.queryInt("SELECT max(id) FROM sjlog").value_or(0) + 1;
        db.execute("INSERT INTO sjlog(id, czy, title, rq) VALUES (?, ?, ?, ?)", id, operatorName,
                   cut, logTimestamp(now));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<LogEntry> listOperationLog(Database& db) {
    std::vector<LogEntry> out;
    // The fixed zero-padded rq text sorts in time order; id breaks ties within the same minute.
    Statement st = db.prepare("SELECT id, czy, title, rq FROM sjlog ORDER BY rq DESC, id DESC");
    while (st.step()) out.push_back({st.int64(0), st.text(1), st.text(2), st.text(3)});
    return out;
}

std::optional<std::int64_t> cleanOperationLog(Database& db, std::string_view operatorName,
                                              const ErrorSink& onError) {
    try {
        // For example, a largest id of 70000 gives M = 40000, which keeps ids 40000 through 70000.
        if (db.queryInt("SELECT count(*) FROM sjlog").value_or(0) <= kLogCleanThreshold)
            return std::nullopt;
        const std::int64_t m = db.queryInt("SELECT max(id) FROM sjlog").value_or(0) - kLogKeep;
        db.execute("DELETE FROM sjlog WHERE id < ?", m);
        // The note is written after the delete, so its id lies above the kept ones and it
        // survives.
        appendOperationLog(db, operatorName, "日志清理,删除ID小于" + std::to_string(m) + "的记录");
        return m;
    } catch (const DbError& e) {
        report(onError, "Tmainform.CleanLog-" + e.engineMessage());
        return std::nullopt;
    }
}

}  // namespace chenglan
