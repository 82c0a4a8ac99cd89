/*
 * Tests ErrorLog, which keeps error texts in an [Error] section of Errlog.ini inside a given
 * folder. Each entry's key is the local time to the millisecond, then "-67-", then the account set
 * name. The fixture pins TZ to UTC and gives each test its own empty temporary folder, then
 * restores the caller's TZ and deletes the folder afterwards. The cases cover how keys are built,
 * replacement on an equal key, and escaping of line breaks and backslashes. They also cover
 * reading unescaped files, cleaning up names, swallowing file errors, and clear().
 */
#include "core/shell/error_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace chenglan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Entries = std::vector<std::pair<std::string, std::string>>;

// 2024-03-05 13:07:09.045 UTC
const system_clock::time_point kNoon =
    sys_days{year{2024} / 3 / 5} + hours{13} + minutes{7} + seconds{9} + milliseconds{45};

class ErrorLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The caller's TZ is remembered so TearDown can restore it; an absent TZ stays nullopt, so
        // it is unset again rather than set to an empty string.
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        setZone("UTC");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel runs and separate tests from sharing a
        // folder; remove_all first clears anything left behind by an earlier crashed run.
        dir_ = fs::temp_directory_path() /
               ("chenglan_errlog_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        fs::remove_all(dir_);
    }

    static void setZone(const char* zone) {
        // tzset() is needed after setenv so that the local-time conversion inside ErrorLog sees
        // the new zone at once.
        setenv("TZ", zone, 1);
        tzset();
    }
    std::string fileText(const ErrorLog& log) const {
        // Binary mode returns the raw bytes, so the expected text must match byte for byte.
        std::ifstream in(log.path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
    std::optional<std::string> savedTz_;
};

TEST_F(ErrorLogTest, KeyIsLocalTimeVersionAndAccountSet) {
    ErrorLog log(dir_);
    EXPECT_EQ(log.path(), dir_ / "Errlog.ini");

    // With an empty account set name, the key ends right after "-67-".
    EXPECT_EQ(log.append("", "Tmainform.FormCreate--boom", kNoon), "20240305130709045-67-");
    EXPECT_EQ(log.append("演示帐套", "Tmainform.N62Click--bad", kNoon),
              "20240305130709045-67-演示帐套");
    setZone("CST-8");  // UTC+8: the key follows the local clock, across midnight too
    // 13:07:09.045 UTC plus 11 hours is 00:07:09.045 UTC, which is 08:07:09.045 in UTC+8 on the
    // next day, so the day digits move from 05 to 06.
    EXPECT_EQ(log.append("演示帐套", "later", kNoon + hours{11}), "20240306080709045-67-演示帐套");

    // The file starts with the [Error] header, and entries follow in the order they were appended.
    EXPECT_EQ(fileText(log),
              "[Error]\n"
              "20240305130709045-67-=Tmainform.FormCreate--boom\n"
              "20240305130709045-67-演示帐套=Tmainform.N62Click--bad\n"
              "20240306080709045-67-演示帐套=later\n");
}

TEST_F(ErrorLogTest, SameMillisecondAndAccountSetReplaces) {
    ErrorLog log(dir_);
    log.append("甲", "first", kNoon);
    // 999 microseconds past .045 still truncates to millisecond 045, so this key equals the first
    // one and its text replaces "first"; another account set or the next millisecond makes a new
    // key.
    log.append("甲", "second", kNoon + microseconds{999});
    log.append("乙", "other set", kNoon);
    log.append("甲", "next millisecond", kNoon + milliseconds{1});

    // The replaced entry keeps its original place ahead of the later keys.
    EXPECT_EQ(log.entries(), (Entries{{"20240305130709045-67-甲", "second"},
                                      {"20240305130709045-67-乙", "other set"},
                                      {"20240305130709046-67-甲", "next millisecond"}}));
}

TEST_F(ErrorLogTest, TextWithLineBreaksStaysOneLine) {
    ErrorLog log(dir_);
    // The text mixes CRLF, LF, backslashes, a literal backslash-backslash-n, an "=" and a trailing
    // backslash, so the escaping must round-trip all of them.
    const std::string text =
        "f_kmxx--第一行\r\n第二行\nC:\\data\\X001.mdb ends with \\\\n and a = sign\\";
    const std::string key = log.append("甲", text, kNoon);

    EXPECT_EQ(log.entries(), (Entries{{key, text}}));
    const std::string file = fileText(log);
    // Exactly two newlines, one after [Error] and one ending the entry, so every break inside the
    // text is escaped within the single line.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2) << file;
}

TEST_F(ErrorLogTest, ReadsEntriesWrittenWithoutEscapes) {
    ErrorLog log(dir_);
    // A hand-written file has single backslashes in a path that are not escape sequences;
    // entries() must return them unchanged.
    std::ofstream(log.path()) << "[Error]\n20200101000000000-67-=cannot open D:\\data\\X001.mdb\n";
    EXPECT_EQ(log.entries(),
              (Entries{{"20200101000000000-67-", "cannot open D:\\data\\X001.mdb"}}));
}

TEST_F(ErrorLogTest, NamesThatWouldBreakTheLineAreMadeSafe) {
    ErrorLog log(dir_);
    // "=" and the line break each become "_", and the trailing blanks are dropped, so "a=b\nc  "
    // turns into "a_b_c".
    const std::string key = log.append("a=b\nc  ", "text", kNoon);
    EXPECT_EQ(key, "20240305130709045-67-a_b_c");
    EXPECT_EQ(log.entries(), (Entries{{key, "text"}}));
}

TEST_F(ErrorLogTest, FailuresNeverReachTheCaller) {
    // A regular file stands where the folder should be, so every write fails; append() still
    // returns the key, and clear() neither throws nor removes that file.
    const fs::path notAFolder = dir_ / "file";
    std::ofstream(notAFolder) << "x";
    ErrorLog log(notAFolder);
    EXPECT_EQ(log.append("甲", "lost", kNoon), "20240305130709045-67-甲");
    log.clear();
    EXPECT_TRUE(fs::is_regular_file(notAFolder));
}

TEST_F(ErrorLogTest, ClearRemovesTheFile) {
    ErrorLog log(dir_);
    // Clearing when Errlog.ini does not exist yet is a quiet no-op.
    log.clear();  // nothing to remove yet
    log.append("", "text", kNoon);
    ASSERT_TRUE(fs::exists(log.path()));
    log.clear();
    EXPECT_FALSE(fs::exists(log.path()));
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace chenglan
