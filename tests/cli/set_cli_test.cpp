// The account-set commands against what a damaged program folder holds:
// undecodable arguments and Config.ini values, stray set files.

#include <filesystem>
#include <fstream>

#include "cli/cli_fixture.h"

namespace chenglan::cli {
namespace {

using testing::CliTest;
using testing::contains;

// Drives the account-set commands against a program folder holding bad input: arguments that are
// not UTF-8, a set name with a control character, a hand-damaged Config.ini and set files that no
// list entry names. Each case runs the command line through the fixture's run and createSet and
// checks the exit code, stdout and stderr. Usage refusals exit 2 and refused operations exit 1.
// After each refusal the test shows the folder still works, with new set codes continuing as
// expected. writeFile creates any missing parent folders and truncates, so the file is replaced
// whole with the raw bytes given.
void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(CliTest, ArgumentsThatAreNoUtf8AreRefusedNamingThem) {
    // The same bytes are placed in a flag value, an inline --name= value, a positional argument
    // and a flag name, so each path that decodes arguments is exercised.
    const std::string bad = "\xff\xfe\xc3(ab";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // A bad flag value is named by its flag; any other bad argument is named by its 1-based
    // position in the full argument list.
    const Case cases[] = {
        {{"set", "create", "--name", bad, "--year", "2026"}, "the value of --name is not valid"},
        {{"set", "create", "--name=" + bad, "--year", "2026"}, "the value of --name is not valid"},
        {{"set", "delete", bad}, "argument 5 is not valid UTF-8"},  // after --home DIR
        {{"--" + bad, "set", "list"}, "argument 3 is not valid UTF-8"},
        {{"--set", "X001", "--user", bad, "login"}, "the value of --user is not valid"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        EXPECT_FALSE(contains(r.err, "\xff")) << "the refused bytes are not echoed";
    }
    // Nothing was made and the folder still works.
    EXPECT_FALSE(std::filesystem::exists(home_ / "data/X001.db"));
    // The new set still gets X001, which shows that no refused create reserved a code.
    ASSERT_EQ(createSet("甲公司", 2026, 1).code, 0);
    EXPECT_EQ(run({"--format", "csv", "set", "list"}).out, "code,name,current\nX001,甲公司,\n");
}

TEST_F(CliTest, AnUnusableNameLeavesNoFileBehind) {
    // The name is valid UTF-8, so this is refused by the name rule with exit 1 rather than as a
    // usage error with exit 2.
    auto r = run({"set", "create", "--name", "A\nB", "--year", "2026"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "帐套名称不能含有换行等控制字符!")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home_ / "data/X001.db"));
    // X001 again, so the failed create neither kept its file nor used up the number.
    auto ok = createSet("A", 2026, 1);
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "X001\n");
}

TEST_F(CliTest, ListReportsConfigProblemsAndStrayFilesAndAttachListsThemAgain) {
    ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    ASSERT_EQ(createSet("B", 2026, 1).code, 0);
    ASSERT_EQ(createSet("C", 2026, 1).code, 0);
    // zt2 damaged by hand, zt3 lost with a broken Count.
    const auto config = home_ / "Config.ini";
    // Count is not a number and zt2's name is an invalid byte, and no entry names X003, so only
    // X001 remains a valid list entry.
    writeFile(config, "[zt]\nCount=abc\n[zt1]\nCode=X001\nname=A\n[zt2]\nCode=X002\nname=\xff\n");

    // Plain list still exits 0: each config problem goes to stderr and only the valid entries are
    // printed.
    auto list = run({"--format", "csv", "set", "list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, "code,name,current\nX001,A,\n");
    EXPECT_TRUE(contains(list.err, config.string() + "中[zt2]的name不是有效的文字")) << list.err;
    EXPECT_TRUE(contains(list.err, "[zt]的Count不是有效的帐套数")) << list.err;

    // --all adds a note column and lists the .db files in data/ that have no valid entry, each
    // with its path.
    auto all = run({"--format", "csv", "set", "list", "--all"});
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_TRUE(contains(all.out, "code,name,current,note\nX001,A,,\nX002,,,未列入帐套列表的文件 "))
        << all.out;
    EXPECT_TRUE(
        contains(all.out, "X003,,,未列入帐套列表的文件 " + (home_ / "data/X003.db").string()))
        << all.out;

    // A new set neither reuses a number nor takes over a stray file.
    auto created = createSet("D", 2026, 1);
    // X004 and not X003, so numbering counts files on disk, including the stray X003.db.
    EXPECT_EQ(created.out, "X004\n") << created.err;

    // Attach keeps the file's own code X003, and the list shows it after X004, in the order the
    // entries were added.
    auto attached = run({"set", "attach", (home_ / "data/X003.db").string(), "--name", "丙公司"});
    EXPECT_EQ(attached.code, 0) << attached.err;
    EXPECT_EQ(attached.out, "X003\n");
    EXPECT_EQ(run({"--format", "csv", "set", "list"}).out,
              "code,name,current\nX001,A,\nX004,D,\nX003,丙公司,\n");
    auto login = run({"--set", "X003", "--user", "管理员", "--date", "2026-01-05", "login"});
    EXPECT_EQ(login.code, 0) << login.err;

    // A file that is not a set database is refused with exit 1, while a missing path or a missing
    // --name is a usage error with exit 2.
    auto junk = run({"set", "attach", (home_ / "Config.ini").string(), "--name", "E"});
    EXPECT_EQ(junk.code, 1);
    EXPECT_TRUE(contains(junk.err, "不是本程序的帐套文件")) << junk.err;
    EXPECT_EQ(run({"set", "attach", "--name", "E"}).code, 2);
    EXPECT_EQ(run({"set", "attach", "x.db"}).code, 2);  // no --name
}

}  // namespace
}  // namespace chenglan::cli
