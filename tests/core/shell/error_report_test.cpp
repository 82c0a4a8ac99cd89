// The error report of "发送错误": what goes into the file, where it goes and
// when Errlog.ini is emptied.

#include "core/shell/error_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/shell/error_log.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// 2024-03-05 13:07:09 UTC; the tests run with TZ=UTC.
const system_clock::time_point kWhen =
    sys_days{year{2024} / 3 / 5} + hours{13} + minutes{7} + seconds{9};

// Each test gets its own temporary folder, which serves as the program home; TZ is set to UTC so
// the file name and the entry keys follow UTC.
class ErrorReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        dir_ = fs::temp_directory_path() /
               ("chenglan_errreport_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

TEST_F(ErrorReportTest, HoldsTheLogAndTheDescriptionThenEmptiesTheLog) {
    ErrorLog log(dir_);
    log.append("甲公司", "Tczyxx.Button1Click--disk full", kWhen);
    log.append("甲公司", "Application:line1\nline2", kWhen + milliseconds{5});

    // ProgramHome(dir_) places reports in a Temp folder under dir_, and the report file is named
    // from kWhen to the second.
    const ErrorReport r =
        writeErrorReport(ProgramHome(dir_), "甲公司", "disk full", "我点了增加按钮", kWhen);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.file, dir_ / "Temp" / "错误报告-20240305130709.txt");
    // The outcome message carries the full path so the user can find the file.
    EXPECT_NE(r.outcome.message.find(r.file.string()), std::string::npos);

    const std::string text = read(r.file);
    // The report must hold the description, the error text, an account set line and every log
    // entry, with entry text shown as plain text with its real line break rather than escaped.
    for (const char* part : {"我点了增加按钮", "disk full", "帐套: 甲公司",
                             "20240305130709000-67-甲公司=Tczyxx.Button1Click--disk full",
                             "20240305130709005-67-甲公司=Application:line1\nline2"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // A successful report deletes Errlog.ini.
    EXPECT_FALSE(fs::exists(log.path()));
}

TEST_F(ErrorReportTest, ASecondReportInTheSameSecondGetsItsOwnFile) {
    const ProgramHome home(dir_);
    const ErrorReport a = writeErrorReport(home, "", "e1", "first", kWhen);
    // Both reports share the same second, so their names would collide; the second must get a
    // different file and must not overwrite the first.
    const ErrorReport b = writeErrorReport(home, "", "e2", "second", kWhen);
    ASSERT_TRUE(a.outcome.ok && b.outcome.ok);
    EXPECT_NE(a.file, b.file);
    EXPECT_NE(read(a.file).find("first"), std::string::npos);
    EXPECT_NE(read(b.file).find("second"), std::string::npos);
}

TEST_F(ErrorReportTest, AnUnwritableReportKeepsTheLog) {
    ErrorLog log(dir_);
    log.append("", "boom", kWhen);
    // A regular file named Temp blocks the report folder, so saving the report fails.
    std::ofstream(dir_ / "Temp") << "a file where the folder should be";
    const ErrorReport r = writeErrorReport(ProgramHome(dir_), "", "boom", "", kWhen);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_NE(r.outcome.message.find("错误报告保存失败"), std::string::npos);
    // Because the report failed, the log keeps its one entry instead of being emptied.
    EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace chenglan
