#pragma once
// The error log Errlog.ini beside the program: section "Error", one line per
// caught error, keyed by local time to the millisecond, program version and
// account-set name. Writing never throws: a failing error log must not turn
// one error into two.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chenglan {

class ErrorLog {
  public:
    explicit ErrorLog(std::filesystem::path programFolder);

    // Stores the text under the key "YYYYMMDDHHNNSSZZZ-67-" + account-set name and
    // returns the key; a second entry with the same key replaces the first. Line
    // breaks and backslashes in the text are escaped so an entry stays one line.
    std::string append(
        std::string_view accountSetName, std::string_view text,
        std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) noexcept;

    // Key and unescaped text of every entry, in file order. A missing file gives
    // none; an unreadable one throws std::runtime_error.
    std::vector<std::pair<std::string, std::string>> entries() const;

    // Deletes the file (after the log has been sent); failures are ignored.
    void clear() noexcept;

    std::filesystem::path path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace chenglan
