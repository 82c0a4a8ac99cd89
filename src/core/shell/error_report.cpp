/*
 * Builds the error report the user mails in. It reads every Errlog.ini entry through ErrorLog,
 * then writes a text file into the program's Temp folder under a name no other file has. The log
 * is emptied only once that file is written. Any failure on the way ends as a failure outcome with
 * the log left as it was, so no entry is lost.
 */
#include "core/shell/error_report.h"

#include <ctime>
#include <fstream>
#include <stdexcept>

#include "core/shell/error_log.h"

namespace chenglan {
namespace {

std::string localStamp(std::chrono::system_clock::time_point now, const char* format) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Tries stem.txt, then stem-2.txt, stem-3.txt and so on, and returns the first name that does not
// exist yet.
std::filesystem::path freeName(const std::filesystem::path& folder, const std::string& stem) {
    std::filesystem::path file = folder / (stem + ".txt");
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / (stem + "-" + std::to_string(n) + ".txt");
    return file;
}

}  // namespace

ErrorReport writeErrorReport(const ProgramHome& home, std::string_view accountSetName,
                             std::string_view shownError, std::string_view description,
                             std::chrono::system_clock::time_point now) {
    ErrorLog log(home.folder());
    ErrorReport report;
    try {
        // Read before anything is written, so an unreadable log fails the report before any file
        // is made.
        const auto entries = log.entries();
        std::filesystem::create_directories(home.tempFolder());
        report.file = freeName(home.tempFolder(), "错误报告-" + localStamp(now, "%Y%m%d%H%M%S"));
        std::ofstream out(report.file, std::ios::binary);
        out << "错误报告\n"
            << "时间: " << localStamp(now, "%Y-%m-%d %H:%M:%S") << "\n"
            << "软件版本: 67\n"
            << "帐套: " << accountSetName << "\n\n"
            << "[错误信息]\n"
            << shownError << "\n\n"
            << "[错误说明]\n"
            << description << "\n\n"
            << "[Errlog.ini]\n";
        for (const auto& [key, text] : entries) out << key << '=' << text << '\n';
        out.close();
        // The stream's state after close catches write errors that would otherwise go unnoticed,
        // and turns them into the failure outcome below.
        if (!out) throw std::runtime_error("写入失败");
    } catch (const std::exception& e) {
        report.outcome = Outcome::failure("错误报告保存失败:" + std::string(e.what()));
        return report;
    }
    log.clear();
    report.outcome = Outcome::success("错误报告已保存到:\r" + report.file.string() +
                                      "\r请把这个文件作为邮件附件发给我们,非常感谢!");
    return report;
}

}  // namespace chenglan
