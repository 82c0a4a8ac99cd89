#pragma once
// "发送错误" of the error window: the error log and the user's description go
// into a report file under <program folder>/Temp, which the user attaches to
// an e-mail to the maker; the error log is then emptied.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan {

struct ErrorReport {
    Outcome outcome;  // the message tells the user where the file is
    std::filesystem::path file;
};

// Writes Temp/错误报告-<yyyyMMddHHmmss>.txt (local time; "-2", "-3" ... when
// that name is taken) with the error shown, the user's description and every
// entry of Errlog.ini, then clears Errlog.ini. When the file cannot be
// written, Errlog.ini stays and the outcome is a failure.
ErrorReport writeErrorReport(
    const ProgramHome& home, std::string_view accountSetName, std::string_view shownError,
    std::string_view description,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace chenglan
