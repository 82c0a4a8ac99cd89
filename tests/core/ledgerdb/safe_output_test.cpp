/*
 * Tests writeOutputFile and inspectOutputTarget on each kind of target a report can be written to.
 * A regular file is replaced only by a complete new file that keeps its permissions and leaves no
 * scratch file. A link is followed and kept. A directory or a missing folder is refused with
 * OutputError and left as it was, while devices and pipes are written in place. Each test gets a
 * fresh folder from mkdtemp, and the fixture removes it afterwards.
 */
#include "core/ledgerdb/safe_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

namespace chenglan {
namespace {

namespace fs = std::filesystem;

// Reads the whole file through rdbuf; on a FIFO this blocks until the writer closes its end.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the entries in a folder, which is how the tests check that no scratch file stays beside
// the target.
int entriesIn(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

class SafeOutputTest : public ::testing::Test {
  protected:
    SafeOutputTest() {
        // mkdtemp fills in the XXXXXX in place, so the pattern must sit in a writable buffer such
        // as a non-const string's data().
        std::string pattern = (fs::temp_directory_path() / "chenglan-out-XXXXXX").string();
        // Throwing from the constructor fails the test before its body runs.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
    }
    ~SafeOutputTest() override {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_F(SafeOutputTest, ReplacesARegularFileOnlyWithACompleteOne) {
    const fs::path file = folder_ / "report.csv";
    writeOutputFile(file, "first\n");
    EXPECT_EQ(readFile(file), "first\n");
    // These narrowed permissions are checked again after the next, successful replacement.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    // A producer that fails half-way leaves the old file and no scratch file.
    EXPECT_THROW(writeOutputFile(file,
                                 [](const fs::path& scratch) {
                                     std::ofstream(scratch) << "half";
                                     throw std::runtime_error("disk gone");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(readFile(file), "first\n");
    // The target is the only entry, so the half-written scratch file was removed.
    EXPECT_EQ(entriesIn(folder_), 1);

    writeOutputFile(file, "second\n");
    EXPECT_EQ(readFile(file), "second\n");
    // The replacement carries over the permissions of the file it replaced.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entriesIn(folder_), 1);
}

TEST_F(SafeOutputTest, FollowsALinkAndKeepsIt) {
    const fs::path real = folder_ / "real.txt";
    const fs::path link = folder_ / "link.txt";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    writeOutputFile(link, "new");
    // The link is still a link and the new text went to its target, not over the link.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
}

TEST_F(SafeOutputTest, RefusesWhatIsNoFileAndLeavesItAlone) {
    const fs::path folder = folder_ / "taken";
    fs::create_directories(folder / "inside");
    EXPECT_EQ(inspectOutputTarget(folder).kind, OutputTargetKind::Refused);
    EXPECT_THROW(writeOutputFile(folder, "x"), OutputError);
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // folder_ holds only "taken", so no scratch file was left behind by the refused write.
    EXPECT_EQ(entriesIn(folder_), 1);
    EXPECT_THROW(writeOutputFile(folder_ / "missing" / "x.csv", "x"), OutputError);
}

TEST_F(SafeOutputTest, AFullDeviceIsAnErrorAndStaysADevice) {
    const fs::path full = "/dev/full";
    // The test is skipped on systems without /dev/full.
    if (!fs::is_character_file(full)) GTEST_SKIP() << "no /dev/full";
    // A character device is classified as Stream and is written in place.
    EXPECT_EQ(inspectOutputTarget(full).kind, OutputTargetKind::Stream);
    // Writes to /dev/full fail for lack of space, and that failure must surface as OutputError.
    EXPECT_THROW(writeOutputFile(full, std::string(100000, 'x')), OutputError);
    EXPECT_TRUE(fs::is_character_file(full));
    // No entry starting with ".full" may appear in /dev, which would be a scratch file beside the
    // device.
    for (const auto& e : fs::directory_iterator("/dev"))
        EXPECT_FALSE(e.path().filename().string().starts_with(".full")) << e.path();
}

TEST_F(SafeOutputTest, APipeIsWrittenInPlace) {
    const fs::path pipe = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a FIFO blocks until both ends are open, so the reader runs on its own thread before
    // the write starts.
    auto reader = std::async(std::launch::async, [&] { return readFile(pipe); });
    writeOutputFile(pipe, "through the pipe");
    EXPECT_EQ(reader.get(), "through the pipe");
    // The FIFO was not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(pipe));

    // Through a link, as /dev/stdout leads to a pipe.
    const fs::path link = folder_ / "stdout";
    // Writing through a link to a pipe must still reach the pipe in place.
    fs::create_symlink(pipe, link);
    auto again = std::async(std::launch::async, [&] { return readFile(pipe); });
    writeOutputFile(link, "again");
    EXPECT_EQ(again.get(), "again");
    EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
}  // namespace chenglan
