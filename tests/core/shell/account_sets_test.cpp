// Account-set creation, listing, opening and deletion on real files.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/ini_file.h"
#include "core/shell/standard_chart.h"
#include "core/shell/starter_dictionaries.h"
#include "core/shell/template_db.h"
#include "temp_home.h"

namespace chenglan {
namespace {

using Sets = testing::TempHome;

// Creates the parent folders first, so a test can write into a folder that does not exist yet.
// Binary mode with truncation writes the bytes exactly as given and leaves no tail of a longer
// earlier file, which matters when Config.ini is rewritten with fewer bytes.
void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Keeps the order of the entries, so comparing against a literal vector checks both which sets are
// listed and in what order.
std::vector<std::string> codes(const std::vector<AccountSetEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.code);
    return out;
}

// The files of data/ but the locks between programs, which stay once made.
std::vector<std::string> dataFiles(const ProgramHome& home) {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(home.dataFolder()))
        if (f.path().extension() != ".lock") out.push_back(f.path().filename().string());
    // directory_iterator yields entries in no specified order, so the names are sorted before they
    // are compared with a fixed vector.
    std::sort(out.begin(), out.end());
    return out;
}

// Sets only the name and the year 2026. Every other field keeps the default that CreateRequest
// gives it.
CreateRequest named(const std::string& name) {
    CreateRequest req;
    req.name = name;
    req.year = 2026;
    return req;
}

// An asker that confirms every question, for tests about something other than the confirmation
// itself.
const auto answerYes = [](const Question&) { return true; };

// The string is sized to n and filled with NULs before the read. A file shorter than n therefore
// still yields n bytes, padded with zeros, so a comparison is always made over a fixed length.
std::string firstBytes(const std::filesystem::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    return s;
}

TEST_F(Sets, CreatingTwiceGivesX001AndX002WithEncryptedFilesAndYearRows) {
    EXPECT_EQ(createSet("甲公司", 2026, 4), "X001");
    EXPECT_EQ(createSet("乙公司", 2025, 12), "X002");
    AccountSets sets(home());
    auto list = sets.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, "X001");
    EXPECT_EQ(list[1].name, "乙公司");

    // The header literal is built with an explicit length of 16, so its trailing NUL is part of
    // the bytes compared against the file's first 16.
    for (const char* code : {"X001", "X002"}) {
        // A plain SQLite reader sees no header: the file is encrypted.
        EXPECT_NE(firstBytes(home().accountSetFile(code), 16),
                  std::string("SQLite format 3\0", 16));
        // The wrong key does not open it.
        EXPECT_THROW(Database::open(home().accountSetFile(code), DbKey::fromPassphrase("wrong")),
                     DbError);
    }

    OpenedAccountSet x1 = openSet("X001");
    // value_or(0) turns an empty result into a count of zero. The value then serves as the
    // expected row count for the accountcount checks below.
    const auto accounts = x1.db.queryInt("SELECT count(*) FROM iteminfo").value_or(0);
    EXPECT_EQ(accounts, static_cast<std::int64_t>(standardChart2013().size()));
    // One accountcount row per account, for the start year only.
    EXPECT_EQ(x1.db.queryInt("SELECT count(*) FROM accountcount WHERE kjnf = 2026"), accounts);
    EXPECT_EQ(x1.db.queryInt("SELECT count(*) FROM accountcount WHERE kjnf <> 2026"), 0);
    // Equal totals alone could hide one account counted twice and another missing. Also requiring
    // the distinct itembm count to equal the account count rules that out.
    EXPECT_EQ(x1.db.queryInt("SELECT count(DISTINCT itembm) FROM accountcount"), accounts);
    EXPECT_EQ(readLayoutVersion(x1.db), 5);
    // The start month is open; only that month has a status row.
    EXPECT_EQ(x1.db.queryInt("SELECT count(*) FROM ylTable WHERE yl7 = 1"), 1);
    // The year and month are compared as text ('2026', '4'), so the status row stores them as
    // strings. A yl5 of 0 is what this test takes as the open state.
    EXPECT_EQ(
        x1.db.queryInt("SELECT yl5 FROM ylTable WHERE yl7 = 1 AND yl1 = '2026' AND yl2 = '4'"), 0);
    EXPECT_EQ(x1.info.startYear, 2026);
    EXPECT_EQ(x1.info.startMonth, 4);
    // A new set's current month starts at its start month.
    EXPECT_EQ(x1.info.currentMonth, 4);
    EXPECT_EQ(x1.info.standardType, "1");
}

TEST_F(Sets, CreationOptionsReachZtxx) {
    AccountSets sets(home());
    CreateRequest req;
    req.name = "Options";
    req.year = 2026;
    req.month = 7;
    // Six level lengths. The refusal cases below show that levels one to three must be 4, 3, 2 and
    // levels four to six must each be 1 to 3, so 3, 1, 2 is inside the bounds.
    req.segments = {4, 3, 2, 3, 1, 2};
    // False is chosen against the template's value, so a pass shows the request was written into
    // ztxx and not inherited.
    req.sameReviewerAllowed = false;  // the template holds 1
    req.editOthersAllowed = true;
    req.postUnreviewedAllowed = true;
    ASSERT_TRUE(sets.create(req).outcome.ok);
    OpenedAccountSet s = openSet("X001");
    EXPECT_FALSE(s.info.sameReviewerAllowed);
    EXPECT_TRUE(s.info.editOthersAllowed);
    EXPECT_TRUE(s.info.postUnreviewedAllowed);
    EXPECT_EQ(s.info.segments, (std::array<int, 6>{4, 3, 2, 3, 1, 2}));
}

TEST_F(Sets, CreationRefusals) {
    // With Alpha in place, the "ALPHA" and " alpha " cases show the duplicate check ignores letter
    // case and surrounding spaces.
    createSet("Alpha");
    struct Case {
        std::string name;
        int year, month;
        std::array<int, 6> segments;
        std::string message;
    };
    // Each expected message is compared exactly, trailing spaces included. Blank and empty names
    // give the same refusal; the year, month and level-length cases each stop at their own check.
    const Case cases[] = {
        {"", 2026, 1, {4, 3, 2, 2, 2, 2}, "请输入帐套名称。   "},
        {"   ", 2026, 1, {4, 3, 2, 2, 2, 2}, "请输入帐套名称。   "},
        {"ALPHA", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称已经存在,请更改!"},
        {" alpha ", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称已经存在,请更改!"},
        {"Beta", 1990, 1, {4, 3, 2, 2, 2, 2}, kMsgYearTooEarly},
        {"Beta", 2026, 13, {4, 3, 2, 2, 2, 2}, "会计月份必须在1到12之间!"},
        {"Beta", 2026, 1, {5, 3, 2, 2, 2, 2}, "科目级长:一至三级为4、3、2,四至六级为1到3位!"},
        {"Beta", 2026, 1, {4, 3, 2, 2, 4, 2}, "科目级长:一至三级为4、3、2,四至六级为1到3位!"},
        // Invalid UTF-8 would make Config.ini unreadable; a line break would split its entry.
        {"\xff\xfe\xc3(ab", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称含有无效的文字编码(须为UTF-8)!"},
        {"Be\nta", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称不能含有换行等控制字符!"},
        {"Be\rta", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称不能含有换行等控制字符!"},
        {"Be\x01ta", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称不能含有换行等控制字符!"},
        {"Be\xc2\x85ta", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称不能含有换行等控制字符!"},
    };
    AccountSets sets(home());
    for (const auto& c : cases) {
        CreateRequest req;
        req.name = c.name;
        req.year = c.year;
        req.month = c.month;
        req.segments = c.segments;
        CreateResult r = sets.create(req);
        EXPECT_FALSE(r.outcome.ok) << c.name;
        EXPECT_EQ(r.outcome.message, c.message) << c.name;
        // Every refusal here is one the user can correct by changing the request and trying again.
        EXPECT_TRUE(r.correctable) << c.name;
    }
    // Only Alpha is listed, so no refused request registered an entry.
    EXPECT_EQ(sets.list().size(), 1u);
    // No refusal leaves a file behind, and the next set still gets the next code.
    EXPECT_EQ(dataFiles(home()), (std::vector<std::string>{"X001.db", "test2.db"}));
    // A tab passes although the other control characters are refused. It gets X002, so none of the
    // refused requests used up a number.
    EXPECT_EQ(createSet("Beta\tGamma"), "X002");  // a tab is allowed
}

TEST_F(Sets, NamesWithQuotesAndCommentMarksAreStoredVerbatim) {
    // Quotes, a percent sign, a comment mark and a semicolon must come back unchanged from the
    // list. The later duplicate check must still match the name exactly.
    const std::string name = "O'Brien \"50%\" -- 公司; DROP";
    EXPECT_EQ(createSet(name), "X001");
    EXPECT_EQ(AccountSets(home()).list().at(0).name, name);
    CreateRequest again;
    again.name = name;
    again.year = 2026;
    EXPECT_EQ(AccountSets(home()).create(again).outcome.message, "帐套名称已经存在,请更改!");
}

TEST_F(Sets, ListSkipsDeletedEntriesAndNumbersAreNeverReused) {
    createSet("A");
    createSet("B");
    createSet("C");
    AccountSets sets(home());
    // An empty password is accepted for this freshly created set.
    ASSERT_TRUE(sets.remove("X002", "", [](const Question&) { return true; }).ok);
    auto list = sets.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].code, "X003");
    EXPECT_EQ(list[1].number, 3);
    // X002 is free again but is not proposed, because codes continue after the highest number ever
    // given.
    EXPECT_EQ(sets.proposedCode(), "X004");
    EXPECT_EQ(createSet("D"), "X004");
    EXPECT_TRUE(std::filesystem::exists(home().dataFolder() / "X004.db"));
    // The entry's section is zt4, after the set number, although only three sets are listed.
    EXPECT_EQ(IniFile::load(home().configFile()).get("zt4", "name"), "D");
}

TEST_F(Sets, DeletionNeedsYesAndTheAdministratorsPassword) {
    createSet("A");
    {
        // Opened in its own block, so the connection is closed before AccountSets works on the
        // file.
        OpenedAccountSet s = openSet("X001");
        s.db.execute("UPDATE czyxx SET mm = ? WHERE id = 1", std::string("x"));  // old clear text
    }
    AccountSets sets(home());
    bool asked = false;
    // Records that it was asked, checks the wording and that the default answer is No, then
    // declines.
    auto no = [&](const Question& q) {
        asked = true;
        EXPECT_EQ(q.text, "确实要删除吗?    ");
        EXPECT_FALSE(q.defaultYes);
        return false;
    };
    // Declining refuses the deletion even with the correct password.
    EXPECT_FALSE(sets.remove("X001", "x", no).ok);
    EXPECT_TRUE(asked);
    auto yes = [](const Question&) { return true; };
    // Opening re-hashes the clear-text password, so the right one still works.
    openSet("X001");
    // A wrong password gets its own message, and the file is still on disk afterwards.
    EXPECT_EQ(sets.remove("X001", "wrong", yes).message, "请重新输入密码！   ");
    EXPECT_TRUE(std::filesystem::exists(home().accountSetFile("X001")));
    EXPECT_TRUE(sets.remove("X001", "x", yes).ok);
    EXPECT_FALSE(std::filesystem::exists(home().accountSetFile("X001")));
    EXPECT_TRUE(sets.list().empty());
}

TEST_F(Sets, TheOpenSetIsNeverDeleted) {
    createSet("A");
    createSet("B");
    AccountSets sets(home());
    bool asked = false;
    // Sets the flag and answers yes in one expression. Had the question been asked, the deletion
    // would have gone ahead, so only the in-use check can stop it.
    auto ask = [&](const Question&) { return asked = true; };
    // The fourth argument is the code of the set now open. A match is refused before any question
    // is asked.
    EXPECT_EQ(sets.remove("X001", "", ask, "X001").message, kMsgSetInUse);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(std::filesystem::exists(home().accountSetFile("X001")));
    EXPECT_EQ(sets.list().size(), 2u);
    // Another set may go while X001 is open.
    EXPECT_TRUE(sets.remove("X002", "", answerYes, "X001").ok);
    EXPECT_EQ(codes(sets.list()), std::vector<std::string>{"X001"});
}

TEST_F(Sets, AnUnreadableValueInConfigIniCostsOnlyItsOwnEntry) {
    createSet("甲公司");
    createSet("B");
    createSet("C");
    // A name written by an older build that did not check it, and one in GBK
    // inside a UTF-8 file.
    std::string config;
    {
        // Read in binary so the edited bytes below are written back exactly, with no text
        // translation.
        std::ifstream in(home().configFile(), std::ios::binary);
        config.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the first occurrence only. "name=B" and "name=C" each occur once in this file.
    const auto replace = [&](const std::string& from, const std::string& to) {
        config.replace(config.find(from), from.size(), to);
    };
    replace("name=B", "name=\xff\xfe\xc3(ab");
    replace("name=C", "name=\xd2\xd2");  // 乙 in GBK
    writeFile(home().configFile(), config);

    AccountSets sets(home());
    // Both damaged entries are left out, but the readable one is still listed.
    EXPECT_EQ(codes(sets.list()), std::vector<std::string>{"X001"});
    const auto problems = sets.configProblems();
    ASSERT_EQ(problems.size(), 2u);
    // The first problem is checked word for word: file path, section and key. The second is only
    // checked for naming its section.
    EXPECT_EQ(problems[0],
              "配置文件" + home().configFile().string() + "中[zt2]的name不是有效的文字,已略过");
    EXPECT_NE(problems[1].find("[zt3]的name"), std::string::npos);
    // An unreadable entry elsewhere does not stop a sound set from opening.
    EXPECT_TRUE(sets.open("X001").outcome.ok);
    // Work goes on: a new set is made and the unreadable bytes stay for a repair by hand.
    EXPECT_EQ(createSet("D"), "X004");
    std::ifstream in(home().configFile(), std::ios::binary);
    const std::string after{std::istreambuf_iterator<char>(in), {}};
    // Each damaged value is followed by its newline, so rewriting Config.ini for D kept those
    // lines byte for byte.
    EXPECT_NE(after.find("name=\xff\xfe\xc3(ab\n"), std::string::npos);
    EXPECT_NE(after.find("name=\xd2\xd2\n"), std::string::npos);
}

TEST_F(Sets, OrphanedFilesAreSkippedAndShown) {
    // A set file without its entry: a creation or a Config.ini lost on the way.
    writeFile(home().accountSetFile("X001"), "precious");
    writeFile(home().accountSetFile("X002"), "precious too");
    AccountSets sets(home());
    // Codes whose files exist are skipped, so the proposal is X003 even though Config.ini has no
    // entries.
    EXPECT_EQ(sets.proposedCode(), "X003");
    EXPECT_EQ(createSet("A"), "X003");
    EXPECT_EQ(firstBytes(home().accountSetFile("X001"), 8), "precious");
    // Both unlisted files are reported in code order. The new X003 is not among them, because it
    // is listed.
    EXPECT_EQ(sets.strayFiles(),
              (std::vector<std::filesystem::path>{home().accountSetFile("X001"),
                                                  home().accountSetFile("X002")}));
    EXPECT_EQ(IniFile::load(home().configFile()).get("zt3", "name"), "A");
    // Count is 3, the highest set number, and not the single listed set.
    EXPECT_EQ(IniFile::load(home().configFile()).getInt("zt", "Count", 0), 3);
}

TEST_F(Sets, AFailedRegistrationLeavesNoFile) {
    createSet("A");
    // Config.ini cannot be written: the name of its lock is taken by a folder.
    std::filesystem::remove(home().folder() / "Config.ini.lock");
    std::filesystem::create_directories(home().folder() / "Config.ini.lock");
    CreateResult r = AccountSets(home()).create(named("B"));
    EXPECT_EQ(r.outcome.message, kMsgCopyFailed);
    // The new database file was removed again when registration failed; only X001.db and test2.db
    // are left.
    EXPECT_EQ(dataFiles(home()), (std::vector<std::string>{"X001.db", "test2.db"}));
    std::filesystem::remove(home().folder() / "Config.ini.lock");
    // Once the obstacle is gone, B gets X002, so the failed attempt used up no code.
    EXPECT_EQ(createSet("B"), "X002");
}

TEST_F(Sets, ADamagedConfigIniKeepsEverySetListed) {
    createSet("A");
    createSet("B");
    const std::string entries = "[zt1]\nCode=X001\nname=A\n[zt2]\nCode=X002\nname=B\n";
    // No [zt] section, a non-numeric Count, a negative one, one smaller than the entries, and one
    // beyond the int range.
    const std::string heads[] = {"", "[zt]\nCount=abc\n", "[zt]\nCount=-3\n", "[zt]\nCount=1\n",
                                 "[zt]\nCount=99999999999\n"};
    for (const auto& head : heads) {
        writeFile(home().configFile(), head + entries);
        AccountSets sets(home());
        // In each case the listing comes from the zt sections themselves, so both sets stay
        // listed.
        EXPECT_EQ(codes(sets.list()), (std::vector<std::string>{"X001", "X002"})) << head;
        // The proposal follows the sections found, not the broken Count.
        EXPECT_EQ(sets.proposedCode(), "X003") << head;
    }
    // The next creation writes a sound Count again.
    writeFile(home().configFile(), "[zt]\nCount=-3\n" + entries);
    // Only the Count is reported. The two entries read normally.
    EXPECT_EQ(AccountSets(home()).configProblems(),
              std::vector<std::string>{"配置文件" + home().configFile().string() +
                                       "中[zt]的Count不是有效的帐套数,已按各帐套节读取"});
    EXPECT_EQ(createSet("C"), "X003");
    // The creation rewrites Count as the highest number, 3, so no problem is reported afterwards.
    EXPECT_EQ(IniFile::load(home().configFile()).get("zt", "Count"), "3");
    EXPECT_TRUE(AccountSets(home()).configProblems().empty());
}

TEST_F(Sets, AConfigIniOfGarbageStillListsWhatItCanAndReportsBriefly) {
    createSet("甲公司");
    std::string garbage;
    for (int i = 0; i < 100; ++i) garbage += "\xff\xfe junk\n";
    // The garbage surrounds the one sound section, 100 lines before it and 100 after, 200
    // unreadable lines in all.
    writeFile(home().configFile(), garbage + "[zt1]\nCode=X001\nname=甲公司\n" + garbage);
    AccountSets sets(home());
    EXPECT_EQ(codes(sets.list()), std::vector<std::string>{"X001"});
    const auto problems = sets.configProblems();
    // 20 problems are listed one by one and a 21st sums up the rest: 200 − 20 = 180.
    ASSERT_EQ(problems.size(), 21u);
    EXPECT_EQ(problems.back(), "配置文件" + home().configFile().string() + "中另有180处不能读取");
    EXPECT_EQ(createSet("乙公司"), "X002");
}

TEST_F(Sets, CodesFromConfigIniMustBeLettersAndDigits) {
    createSet("A");
    // Current points outside, zt2 climbs out of data/, zt3 names the template's code, and zt4
    // repeats zt1's code.
    writeFile(home().configFile(),
              "[zt]\nCount=4\nCurrent=../x\n[zt1]\nCode=X001\nname=A\n"
              "[zt2]\nCode=../../../x\nname=Evil\n[zt3]\nCode=test2\nname=Template\n"
              "[zt4]\nCode=X001\nname=Twin\n");
    AccountSets sets(home());
    EXPECT_EQ(codes(sets.list()), std::vector<std::string>{"X001"});
    const auto problems = sets.configProblems();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("[zt2]的Code帐套代码无效"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("[zt3]的Code帐套代码无效"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("[zt4]的Code与[zt1]的帐套代码相同"), std::string::npos);
    // A Current value that is not a valid code counts as no current set.
    EXPECT_EQ(sets.currentCode(), "");
    // An invalid code is answered with the connection-failed message, both for opening and for
    // deleting.
    EXPECT_EQ(sets.open("../../../x").outcome.message, kMsgConnectFailed);
    EXPECT_EQ(sets.remove("../../../x", "", answerYes).message, kMsgConnectFailed);
    // The path builder itself throws, so no path is ever formed from an invalid code.
    EXPECT_THROW(home().accountSetFile("../../../x"), std::invalid_argument);

    struct Case {
        std::string code;
        bool valid;
    };
    // The code must start with a letter and contain only ASCII letters and digits. Lower case is
    // accepted ("ab12") and more than three digits too ("X1000"). TEST2 and temp are refused
    // although of that shape; test2.db and temp.db are file names the program itself uses in
    // data/.
    for (const auto& [code, valid] : std::initializer_list<Case>{{"X001", true},
                                                                 {"T012", true},
                                                                 {"X1000", true},
                                                                 {"ab12", true},
                                                                 {"", false},
                                                                 {"1X01", false},
                                                                 {"X-04", false},
                                                                 {"X 01", false},
                                                                 {"../x", false},
                                                                 {"X/01", false},
                                                                 {"X001.db", false},
                                                                 {"TEST2", false},
                                                                 {"temp", false},
                                                                 {"ABCDEFGHI", false},
                                                                 {"X\xc3\xa9", false}})
        EXPECT_EQ(isValidAccountSetCode(code), valid) << code;
}

TEST_F(Sets, AttachListsAnExistingSetFileAgain) {
    createSet("A");
    createSet("B");
    const auto x2 = home().accountSetFile("X002");
    // Config.ini lost: nothing listed, the files are still there.
    std::filesystem::remove(home().configFile());
    AccountSets sets(home());
    ASSERT_TRUE(sets.list().empty());
    ASSERT_EQ(sets.strayFiles().size(), 2u);

    // The file already sits in data/ under a valid code, so it is listed under that code and not
    // copied.
    AttachResult r = sets.attach(x2, "乙公司");
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.code, "X002");  // a file in data/ keeps its code
    // The refusal names the code and name already listed for that file.
    EXPECT_EQ(sets.attach(x2, "again").outcome.message, "该帐套文件已在帐套列表中:X002 乙公司");
    EXPECT_TRUE(sets.open("X002").outcome.ok);

    // A file from elsewhere is copied in under a new code and stays where it was.
    const auto outside = folder_ / "from-usb.db";
    // A copy of X001.db keeps that file's key and contents, so it opens as a set.
    std::filesystem::copy_file(home().accountSetFile("X001"), outside);
    r = sets.attach(outside, "甲公司");
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    // X001 is not reused: X001.db still exists as a stray file, and X002 is taken.
    EXPECT_EQ(r.code, "X003");  // the next code whose file does not exist
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_EQ(codes(sets.list()), (std::vector<std::string>{"X002", "X003"}));
    EXPECT_TRUE(sets.open("X003").outcome.ok);
    // The name check applies to attaching as well as to creation.
    EXPECT_EQ(sets.attach(outside, "乙公司").outcome.message, "帐套名称已经存在,请更改!");

    // Files that are no usable account set are refused and nothing is listed.
    const auto junk = folder_ / "junk.db";
    // A file that does not open with the set key gets its own message.
    writeFile(junk, "not a database");
    EXPECT_EQ(sets.attach(junk, "J").outcome.message,
              "该文件不能以帐套密钥打开,不是本程序的帐套文件或已损坏!");
    const auto twoRows = folder_ / "two.db";
    std::filesystem::copy_file(home().accountSetFile("X001"), twoRows);
    {
        Database db = Database::open(twoRows, sets.key());
        // Doubling the single ztxx row makes an otherwise sound set file unfit.
        db.exec("INSERT INTO ztxx SELECT * FROM ztxx");
    }
    EXPECT_EQ(sets.attach(twoRows, "T").outcome.message, "帐套信息ztxx应为一行,该文件中有2行!");
    EXPECT_EQ(sets.attach(folder_ / "missing.db", "M").outcome.ok, false);
    EXPECT_EQ(sets.attach(home().templateFile(), "M").outcome.message,
              "帐套模板不能列为帐套,请用新建帐套!");
    // None of the refused attachments was listed, and X004.db was never created.
    EXPECT_EQ(sets.list().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(home().accountSetFile("X004")));
}

TEST_F(Sets, ADamagedTemplateIsRebuilt) {
    createSet("A");
    const auto tpl = home().templateFile();
    struct Case {
        std::string what;
        std::function<void()> damage;
    };
    // The key is taken once, before any damage, and reused by the damage steps and the checks.
    const DbKey key = AccountSets(home()).key();
    const Case cases[] = {
        {"empty", [&] { writeFile(tpl, ""); }},
        {"garbage", [&] { writeFile(tpl, std::string(4096, 'x')); }},
        {"other key",
         [&] {
             // The old template is removed so the new database is created fresh, under another key
             // but with full content.
             std::filesystem::remove(tpl);
             Database db = Database::open(tpl, DbKey::fromPassphrase("other"),
                                          Database::Mode::CreateIfMissing);
             fillTemplate(db);
         }},
        {"table missing",
         [&] {
             Database db = Database::open(tpl, key);
             db.exec("DROP TABLE accountcount");
         }},
        {"no ztxx row",
         [&] {
             Database db = Database::open(tpl, key);
             db.exec("DELETE FROM ztxx");
         }},
    };
    // A already holds X001, so each case's set is expected one number higher.
    int n = 1;
    for (const auto& c : cases) {
        c.damage();
        // Each damage must be one that templateProblem recognises before the creation runs.
        EXPECT_TRUE(templateProblem(tpl, key).has_value()) << c.what;
        const std::string code = createSet("set " + c.what);
        EXPECT_EQ(code, fmt::format("X{:03d}", ++n)) << c.what;
        EXPECT_FALSE(templateProblem(tpl, key).has_value()) << c.what;
        // The damaged template is kept beside the rebuilt one under a .damaged suffix.
        EXPECT_TRUE(std::filesystem::exists(tpl.string() + ".damaged")) << c.what;
        EXPECT_TRUE(openSet(code).db.tableExists("accountcount")) << c.what;
    }
}

TEST_F(Sets, OpeningRemembersCurrentAndRefusesBrokenSets) {
    createSet("A");
    createSet("B");
    AccountSets sets(home());
    EXPECT_TRUE(sets.currentCode().empty());
    // The existing AccountSets object reports the code the fixture just opened.
    openSet("X002");
    EXPECT_EQ(sets.currentCode(), "X002");

    // An unknown code, a missing file and a file that is no database all give the same
    // connection-failed message.
    EXPECT_EQ(sets.open("X999").outcome.message, "数据库连接失败！    ");
    std::filesystem::remove(home().accountSetFile("X001"));
    EXPECT_EQ(sets.open("X001").outcome.message, "数据库连接失败！    ");
    {
        std::ofstream junk(home().accountSetFile("X001"));
        junk << "not a database";
    }
    EXPECT_EQ(sets.open("X001").outcome.message, "数据库连接失败！    ");

    {
        OpenedAccountSet s = openSet("X002");
        // A start year of 1900 makes the set's information unusable, as the fatal result below
        // shows.
        s.db.exec("UPDATE ztxx SET kjnf = 1900");
    }
    OpenResult r = sets.open("X002");
    // fatal marks a failure that needs a new login, not merely a refused open.
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.outcome.message, "系统初始化信息失败,请重新登录系统!");
}

TEST_F(Sets, MissingTemplateIsRebuiltFromTheShippedChart) {
    createSet("A");
    // Remove returns true only if the file existed, so this confirms the template was there to
    // lose.
    ASSERT_TRUE(std::filesystem::remove(home().templateFile()));
    EXPECT_EQ(createSet("B"), "X002");
    EXPECT_TRUE(std::filesystem::exists(home().templateFile()));
    OpenedAccountSet s = openSet("X002");
    // Contra accounts are on the credit side; the administrator has no password.
    EXPECT_EQ(s.db.queryInt("SELECT jhd FROM iteminfo WHERE itembm = '1602'"), 0);
    EXPECT_EQ(s.db.queryInt("SELECT jhd FROM iteminfo WHERE itembm = '1702'"), 0);
    // The rebuilt template gives the administrator with id 1 an empty password.
    EXPECT_EQ(
        s.db.queryInt("SELECT count(*) FROM czyxx WHERE id = 1 AND name = '管理员' AND mm = ''"),
        1);
    // Parents link by node number; every non-top account has its parent in the chart.
    EXPECT_EQ(s.db.queryInt("SELECT count(*) FROM iteminfo c WHERE c.parent <> -1 AND NOT EXISTS "
                            "(SELECT 1 FROM iteminfo p WHERE p.id = c.parent AND "
                            "c.itembm LIKE p.itembm || '%')"),
              0);
}

// A new set starts with the starter dictionaries, also when its template was
// made before they existed; a set that already exists never gets them.
TEST_F(Sets, NewSetsComeWithTheStarterDictionaries) {
    // Each group counts once for itself plus once per phrase. A group holding 3 phrases gives 4
    // rows.
    std::size_t phrases = 0;
    for (const StarterPhraseGroup& g : starterPhrases()) phrases += 1 + g.phrases.size();
    const struct {
        const char* table;
        std::size_t rows;
    } tables[] = {{"account_zy", phrases},
                  {"gdzc_zclb", starterAssetCategories().size()},
                  {"gdzc_zjfs", starterAssetWays().size()},
                  {"gdzc_syzk", starterAssetStates().size()}};
    // value_or(-1) tells an empty table apart from a query that returned nothing.
    const auto rowsIn = [](Database& db, const char* table) {
        return db.queryInt(std::string("SELECT count(*) FROM ") + table).value_or(-1);
    };
    createSet("甲");
    {
        OpenedAccountSet s = openSet("X001");
        for (const auto& t : tables) {
            EXPECT_EQ(rowsIn(s.db, t.table), static_cast<std::int64_t>(t.rows)) << t.table;
            // Every starter table is emptied, to check below that opening does not refill them.
            s.db.exec(std::string("DELETE FROM ") + t.table);
        }
    }
    // An emptied set stays empty when it is opened again.
    {
        OpenedAccountSet s = openSet("X001");
        for (const auto& t : tables) EXPECT_EQ(rowsIn(s.db, t.table), 0) << t.table;
    }
    // A template without them (an older program's) still gives them to a new set.
    {
        // Emptying the template's tables imitates a template made without the starter rows.
        Database tpl = Database::open(home().templateFile(), AccountSets(home()).key());
        for (const auto& t : tables) tpl.exec(std::string("DELETE FROM ") + t.table);
    }
    // The creation must supply the starter rows itself, because the template now lacks them.
    createSet("乙");
    OpenedAccountSet s = openSet("X002");
    for (const auto& t : tables)
        EXPECT_EQ(rowsIn(s.db, t.table), static_cast<std::int64_t>(t.rows)) << t.table;
}

TEST_F(Sets, AFileInTheWayIsNeverOverwritten) {
    // X001.db exists without an entry, so creation must pass over it.
    writeFile(home().accountSetFile("X001"), "precious");
    EXPECT_EQ(createSet("A"), "X002");
    EXPECT_EQ(firstBytes(home().accountSetFile("X001"), 8), "precious");
    // The file in the way is not listed, only the new set.
    EXPECT_EQ(codes(AccountSets(home()).list()), std::vector<std::string>{"X002"});
}

}  // namespace
}  // namespace chenglan
