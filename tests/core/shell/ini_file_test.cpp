/*
 * Tests IniFile and the text helpers it relies on. Lookups ignore ASCII case, the first of a set
 * of duplicate keys wins, and comment and stray lines survive a save unchanged. GBK files are read
 * and then saved as UTF-8, while lines that decode to no text are listed as unreadable and written
 * back byte for byte. save() writes through a temporary next to the target and keeps the target's
 * permissions, and set() refuses names and values that could not be read back. The last tests
 * cover strict UTF-8 checking, the refusal messages of checkText, and GBK conversion.
 */
#include "core/shell/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "core/shell/text_encoding.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("chenglan_ini_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name = "Config.ini") const { return dir_ / name; }

    void write(const fs::path& path, const std::string& bytes) const {
        // Binary mode writes the bytes exactly, including CRLF and bytes that are not valid UTF-8.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    IniFile loadText(const std::string& text) const {
        write(file(), text);
        return IniFile::load(file());
    }

    fs::path dir_;
};

TEST_F(IniFileTest, MissingFileIsAnEmptyDocument) {
    const IniFile ini = IniFile::load(file("absent.ini"));
    // A missing file is not an error; every lookup falls back to its default.
    EXPECT_EQ(ini.get("zt", "Current", "none"), "none");
    EXPECT_EQ(ini.getInt("Set", "AutoBakSet", 5), 5);
    EXPECT_TRUE(ini.getBool("Set", "AutoBak", true));
    EXPECT_FALSE(ini.hasKey("zt", "Count"));
    EXPECT_TRUE(ini.sections().empty());
}

TEST_F(IniFileTest, NamesMatchWithoutAsciiCase) {
    // Names match ignoring ASCII case only; Chinese section and key names must match byte for
    // byte.
    const IniFile ini = loadText("[Set]\nAutoBakSet=7\n[提示设置]\n类型=3\n[ZT1]\nname=甲\n");
    EXPECT_EQ(ini.getInt("SET", "autobakset", 5), 7);
    EXPECT_EQ(ini.getInt("提示设置", "类型", 0), 3);
    EXPECT_EQ(ini.get("zt1", "NAME"), "甲");
    EXPECT_TRUE(ini.hasKey("set", "AUTOBAKSET"));
    EXPECT_FALSE(ini.hasKey("Set", "AutoBak"));  // a prefix is not a match
    // sections() keeps each name as spelled in the file and in file order.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Set", "提示设置", "ZT1"}));
}

TEST_F(IniFileTest, ParsesLinesAsWritten) {
    // The leading BOM is skipped. The key is trimmed, but the value keeps everything after the
    // first "=". Lines starting with ";" or "#", and lines without "=", are ignored. A header may
    // have blanks inside its brackets and a trailing note. The last line needs no line end.
    const IniFile ini = loadText(
        "\xEF\xBB\xBF[A]\r\n"
        "  spaced key  = value with blanks  \r\n"
        "formula=a=b=c\r\n"
        "; commented=1\r\n"
        "# hashed=1\r\n"
        "not an entry\r\n"
        "empty=\r\n"
        "dup=first\r\n"
        "DUP=second\r\n"
        "  [ B ]  ; trailing note\n"
        "last=no line end");
    EXPECT_EQ(ini.get("A", "spaced key"), " value with blanks  ");
    EXPECT_EQ(ini.get("A", "formula"), "a=b=c");
    EXPECT_EQ(ini.get("A", "empty", "def"), "");
    // "DUP" matches "dup" ignoring case, so the first value wins.
    EXPECT_EQ(ini.get("A", "dup"), "first");
    EXPECT_EQ(ini.get("B", "last"), "no line end");
    // keys() lists each key once, in file order, so DUP is absent.
    EXPECT_EQ(ini.keys("a"), (std::vector<std::string>{"spaced key", "formula", "empty", "dup"}));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(IniFileTest, NumbersAndFlags) {
    // getInt accepts only an optional sign and digits, with blanks around them, that fit an int;
    // anything else gives the default. getBool reads nonzero numbers as true, zero as false, and
    // true/false in any case; other text gives the default, as "yes" with default true shows.
    const std::vector<std::tuple<std::string, int, bool>> cases = {
        // value, getInt(def -1), getBool(def false)
        {"12", 12, true},   {" 12 ", 12, true},   {"+5", 5, true},
        {"-3", -3, true},   {"0", 0, false},      {"12abc", -1, false},
        {"", -1, false},    {"abc", -1, false},   {"99999999999", -1, false},
        {"TRUE", -1, true}, {"false", -1, false}, {"1.5", -1, false},
    };
    IniFile ini;
    for (const auto& [value, number, flag] : cases) {
        ini.set("S", "k", value);
        EXPECT_EQ(ini.getInt("S", "k", -1), number) << value;
        EXPECT_EQ(ini.getBool("S", "k", false), flag) << value;
    }
    ini.set("S", "k", "yes");
    EXPECT_TRUE(ini.getBool("S", "k", true));
}

TEST_F(IniFileTest, ValuesAndNamesSurviveSaveAndLoad) {
    // Each value holds something a reader could mistake: "=", quotes, "%", a leading ";" or "#",
    // outer blanks, brackets or nothing at all. Each must come back unchanged after save and load.
    const std::vector<std::tuple<std::string, std::string, std::string>> values = {
        {"Set", "BakPath", "D:\\澄岚会计数据备份"},
        {"Set", "eq", "a=b"},
        {"Set", "quote", "it's \"quoted\""},
        {"Set", "pct", "100% %s %d"},
        {"Set", "semi", ";not a comment"},
        {"Set", "hash", "#not a comment"},
        {"Set", "blanks", "  inner  "},
        {"提示设置", "内容", "今天对账[月末]"},
        {"pzPrint", "hhwidth", ""},
    };
    IniFile ini;
    for (const auto& [section, key, value] : values) ini.set(section, key, value);
    ini.save(file());

    const IniFile back = IniFile::load(file());
    for (const auto& [section, key, value] : values) {
        EXPECT_EQ(back.get(section, key, "<missing>"), value) << key;
    }
    EXPECT_EQ(back.sections(), (std::vector<std::string>{"Set", "提示设置", "pzPrint"}));
}

TEST_F(IniFileTest, UpdatesKeepTheRestOfTheFile) {
    IniFile ini = loadText(
        "; written by hand\r\n"
        "orphan=above any section\r\n"
        "[Set]\r\n"
        "AutoBak =1\r\n"
        "# keep me\r\n"
        "Mxz=0\r\n"
        "\r\n"
        "[提示设置]\r\n"
        "类型=3\r\n"
        "日期=2024-03-05\r\n"
        "时间=09:00:00\r\n");
    // An entry above every section cannot be reached, even through an empty section name.
    EXPECT_FALSE(ini.hasKey("", "orphan"));
    // Changing a value keeps the key's own spelling and the blank before "=". A new key goes after
    // the section's last entry and before its blank line, and a new section goes at the end of the
    // file.
    ini.set("SET", "autobak", "0");
    ini.setInt("set", "AutoBakSet", 7);
    ini.setInt("提示设置", "类型", 0);
    ini.removeKey("提示设置", "日期");
    ini.removeKey("提示设置", "时间");
    ini.removeKey("Set", "nothing");
    ini.set("NoConnected", "Count", "1");
    ini.save(file());

    // Comments and untouched lines are kept, removed keys vanish, and CRLF is rewritten as LF.
    EXPECT_EQ(read(file()),
              "; written by hand\n"
              "orphan=above any section\n"
              "[Set]\n"
              "AutoBak =0\n"
              "# keep me\n"
              "Mxz=0\n"
              "AutoBakSet=7\n"
              "\n"
              "[提示设置]\n"
              "类型=0\n"
              "[NoConnected]\n"
              "Count=1\n");
}

TEST_F(IniFileTest, ReadsGbkFiles) {
    const std::string gbk = utf8ToGbk("[提示设置]\r\n内容=月末结账前请备份\r\n");
    // The GBK bytes must fail the UTF-8 check, so load() has to detect the encoding and convert
    // it.
    ASSERT_FALSE(isValidUtf8(gbk));
    write(file(), gbk);

    IniFile ini = IniFile::load(file());
    EXPECT_EQ(ini.get("提示设置", "内容"), "月末结账前请备份");

    ini.save(file());  // rewritten as UTF-8
    EXPECT_EQ(read(file()), "[提示设置]\n内容=月末结账前请备份\n");
}

TEST_F(IniFileTest, ALineThatIsNoTextCostsOnlyItself) {
    // A UTF-8 file with one value in stray bytes and one in GBK.
    const std::string bytes =
        "[zt1]\nname=甲公司\n[zt2]\nname=\xff\xfe\xc3(ab\nCode=X002\n"
        "[zt3]\nname=\xd2\xd2\n[Set]\nMxz=1\n[b\xff"
        "d]\nk=v\n";
    write(file(), bytes);
    IniFile ini = IniFile::load(file());
    // The valid UTF-8 value marks the file as UTF-8, so the other lines are not decoded as GBK
    // either.
    EXPECT_EQ(ini.get("zt1", "name"), "甲公司");  // not decoded as GBK
    // An unreadable value is treated as absent, so get() returns the default.
    EXPECT_EQ(ini.get("zt2", "name", "none"), "none");
    EXPECT_FALSE(ini.isReadable("zt2", "name"));
    EXPECT_TRUE(ini.isReadable("zt2", "Code"));
    // A key that does not exist counts as readable.
    EXPECT_TRUE(ini.isReadable("zt9", "name"));
    EXPECT_EQ(ini.get("zt2", "Code"), "X002");
    EXPECT_EQ(ini.get("zt3", "name"), "");
    EXPECT_EQ(ini.getInt("Set", "Mxz", 0), 1);
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& u : ini.unreadable()) named.emplace_back(u.section, u.key);
    // A section header that is no text is listed with an empty key, and its name is made printable
    // with U+FFFD.
    EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{{"zt2", "name"},
                                                                       {"zt3", "name"},
                                                                       {"b\xEF\xBF\xBD"
                                                                        "d",
                                                                        ""}}));

    // Saving keeps the unreadable bytes for a repair; setting the key replaces them.
    ini.set("Set", "Mxz", "0");
    // Save changes Mxz but writes every unreadable line back with its original bytes.
    ini.save(file());
    EXPECT_EQ(read(file()),
              "[zt1]\nname=甲公司\n[zt2]\nname=\xff\xfe\xc3(ab\nCode=X002\n"
              "[zt3]\nname=\xd2\xd2\n[Set]\nMxz=0\n[b\xff"
              "d]\nk=v\n");
    ini.set("zt2", "name", "乙公司");
    EXPECT_EQ(ini.get("zt2", "name"), "乙公司");
    // Setting zt2's name drops it from unreadable(), leaving zt3's value and the bad section.
    EXPECT_EQ(ini.unreadable().size(), 2u);

    // A file with no UTF-8 beyond ASCII is an older GBK file; a line that is no
    // GBK either is unreadable alone.
    write(file(), "[zt1]\nname=\xd2\xd2\n[zt2]\nname=\xff\n");
    // With no multi-byte UTF-8 in the file, it is read as GBK; zt2's single byte is no GBK text,
    // so only that line is unreadable.
    ini = IniFile::load(file());
    EXPECT_EQ(ini.get("zt1", "name"), "乙");
    EXPECT_FALSE(ini.isReadable("zt2", "name"));
}

TEST_F(IniFileTest, SaveReplacesTheFileWholeAndCleansUp) {
    const fs::path target = dir_ / "new folder" / "Config.ini";
    IniFile ini;
    ini.set("zt", "Count", "1");
    // save() creates the missing parent folder.
    ini.save(target);
    ini.set("zt", "Count", "2");
    ini.save(target);

    EXPECT_EQ(IniFile::load(target).getInt("zt", "Count", 0), 2);
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
        names.push_back(entry.path().filename());
    }
    // Only Config.ini remains after two saves, so the temporary written beside it does not linger.
    EXPECT_EQ(names, std::vector<fs::path>{"Config.ini"});

    // A target that cannot be replaced: the error surfaces and no temporary stays.
    const fs::path blocked = dir_ / "blocked";
    fs::create_directories(blocked / "inside");
    // The target is a non-empty folder, so replacing it fails. The system_error reaches the
    // caller, the temporary (named from the target plus ".tmp") is removed, and the folder is left
    // alone.
    EXPECT_THROW(ini.save(blocked), std::system_error);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind("blocked.tmp", 0), 0u) << entry.path();
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}

// Config.ini holds the database key once it was changed and is then made
// private; saving it again must not open it to other users.
TEST_F(IniFileTest, SaveKeepsThePrivacyOfTheFileItReplaces) {
    const fs::path target = dir_ / "Config.ini";
    IniFile ini;
    ini.set("Database", "Key", "secret phrase");
    ini.save(target);
    // The file becomes owner-only; the next save must give the new file these same permissions.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    ini.set("zt", "Current", "X001");
    ini.save(target);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniFileTest, RejectsWhatCouldNotBeReadBack) {
    // Refused: keys with "=", line breaks, leading blanks, or a leading ";" or "[", which would
    // read back as something else; empty keys; values with CR or LF; and section names with "]" or
    // a line break.
    const std::vector<std::tuple<std::string, std::string, std::string>> bad = {
        {"Set", "a=b", "v"}, {"Set", "", "v"},   {"Set", "k\n", "v"},  {"Set", " k", "v"},
        {"Set", ";k", "v"},  {"Set", "[k", "v"}, {"Set", "k", "x\ny"}, {"Set", "k", "x\r"},
        {"a]b", "k", "v"},   {"a\nb", "k", "v"},
    };
    IniFile ini;
    for (const auto& [section, key, value] : bad) {
        EXPECT_THROW(ini.set(section, key, value), std::invalid_argument) << section << "/" << key;
    }
    // A refused set() leaves no section behind.
    EXPECT_TRUE(ini.sections().empty());
}

TEST(TextEncoding, RecognisesUtf8Strictly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain ascii", true},
        {"澄岚会计", true},
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE6\xBE", false},          // cut short
        {"\xB3\xCE\xE1\xB0", false},  // GBK "澄岚"
    };
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(isValidUtf8(bytes), valid) << bytes;
}

TEST(TextRules, RefusalsNameTheField) {
    // refusal is nullopt when checkText accepts the text; otherwise it holds the expected message,
    // which starts with the field name.
    struct Case {
        std::string text;
        TextKind kind;
        std::optional<std::string> refusal;
    };
    const std::string bad = "科目名称含有无效的文字编码(须为UTF-8)!";
    const std::string control = "科目名称不能含有换行等控制字符!";
    // Invalid UTF-8 gets its own message even in MultiLine text. SingleLine allows a tab,
    // MultiLine also allows CR and LF, and NUL, ESC, DEL and C1 controls are refused in both. A
    // no-break space is accepted.
    const Case cases[] = {
        {"现金\t备用", TextKind::SingleLine, std::nullopt},
        {"O'Brien \"50%\"", TextKind::SingleLine, std::nullopt},
        {"\xff\xfe", TextKind::SingleLine, bad},
        {"\xB3\xCE", TextKind::MultiLine, bad},
        {"a\nb", TextKind::SingleLine, control},
        {"a\nb\r\n", TextKind::MultiLine, std::nullopt},
        {std::string("a\0b", 3), TextKind::MultiLine, control},
        {"a\x1b[31m", TextKind::SingleLine, control},
        {"a\x7f", TextKind::SingleLine, control},
        {"a\xc2\x9b", TextKind::SingleLine, control},  // U+009B
        {"a\xc2\xa0"
         "b",
         TextKind::SingleLine, std::nullopt},  // no-break space
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkText("科目名称", c.text, c.kind), c.refusal) << c.text;
    // printableUtf8 swaps each invalid byte for U+FFFD and keeps valid text as it is.
    EXPECT_EQ(printableUtf8("a\xff"
                            "b澄"),
              "a\xEF\xBF\xBD"
              "b澄");
}

TEST(TextEncoding, ConvertsGbk) {
    // Conversion must round-trip, and it throws runtime_error for characters outside GBK, for
    // invalid UTF-8 input and for a GBK sequence cut short.
    EXPECT_EQ(utf8ToGbk("澄岚A"),
              "\xB3\xCE\xE1\xB0"
              "A");
    EXPECT_EQ(gbkToUtf8("\xB3\xCE\xE1\xB0"
                        "A"),
              "澄岚A");
    EXPECT_EQ(gbkToUtf8(utf8ToGbk("凭证摘要：收到货款；")), "凭证摘要：收到货款；");
    EXPECT_THROW(utf8ToGbk("\xF0\x9F\x98\x80"), std::runtime_error);  // not in GBK
    EXPECT_THROW(utf8ToGbk("\xC0\xAF"), std::runtime_error);
    EXPECT_THROW(gbkToUtf8("ab\xB3"), std::runtime_error);  // cut short
}

}  // namespace
}  // namespace chenglan
