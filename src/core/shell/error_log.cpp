#include "core/shell/error_log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "core/shell/ini_file.h"

namespace chenglan {

namespace {

constexpr std::string_view kFileName = "Errlog.ini";
constexpr std::string_view kSection = "Error";
constexpr std::string_view kProgramVersion = "67";

// Serialises read-modify-write of the file between threads of this process.
std::mutex& fileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string timeStamp(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(now);
    const auto secs = floor<seconds>(ms);
    const std::time_t t = system_clock::to_time_t(secs);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[80];  // room for any int, to keep the compiler's truncation check quiet
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>((ms - secs).count()));
    return buffer;
}

// The name is free text; characters that would break the key=value line are
// replaced and trailing blanks dropped, since reading trims the key.
std::string keyFor(std::string_view accountSetName, std::chrono::system_clock::time_point now) {
    std::string key = timeStamp(now);
    key.append("-").append(kProgramVersion).append("-");
    for (const char c : accountSetName) key.push_back(c == '=' || c == '\r' || c == '\n' ? '_' : c);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    return key;
}

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out.append("\\\\");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\n':
                out.append("\\n");
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Unknown escapes stay as written, so entries with plain backslashes (folder
// names) read back unchanged.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
            out.push_back(next == 'r' ? '\r' : next == 'n' ? '\n' : '\\');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

ErrorLog::ErrorLog(std::filesystem::path programFolder)
    : path_(std::move(programFolder) / kFileName) {}

std::string ErrorLog::append(std::string_view accountSetName, std::string_view text,
                             std::chrono::system_clock::time_point now) noexcept {
    std::string key;
    try {
        key = keyFor(accountSetName, now);
        const std::lock_guard lock(fileMutex());
        // Other programs write entries into the same file.
        updateIniFile(path_, [&](IniFile& log) { log.set(kSection, key, escape(text)); });
    } catch (...) {
        // Deliberately swallowed: the caller is already handling an error.
    }
    return key;
}

std::vector<std::pair<std::string, std::string>> ErrorLog::entries() const {
    IniFile log;
    {
        const std::lock_guard lock(fileMutex());
        log = IniFile::load(path_);
    }
    std::vector<std::pair<std::string, std::string>> result;
    for (std::string& key : log.keys(kSection)) {
        std::string value = unescape(log.get(kSection, key));
        result.emplace_back(std::move(key), std::move(value));
    }
    return result;
}

void ErrorLog::clear() noexcept {
    try {
        const std::lock_guard lock(fileMutex());
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    } catch (...) {
    }
}

}  // namespace chenglan
