// The settings window's keys, the backup-slot list, the suggestion file and
// the account-set options with who may change them.

#include <gtest/gtest.h>

#include <fstream>

#include "core/ledgerdb/database.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/operators.h"
#include "core/shell/set_info_options.h"
#include "core/shell/settings.h"
#include "core/shell/settings_keys.h"
#include "core/shell/settings_slots.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {
namespace {

class SettingsKeysTest : public TempHomeWithSet {
  protected:
    // The configuration file is read again on each call, so every check sees what was written to
    // disk.
    IniFile ini() { return IniFile::load(home().configFile()); }
};

// Typing n decimals stores "0." followed by n zeros, and 0 or empty stores "0"; 5, 12, non-digits
// and negatives are refused with the hint, and the stored format reads back as its number.
TEST_F(SettingsKeysTest, PriceDecimalsStoreAsAFormatAndReadBackAsTheirNumber) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
        int shown;
    };
    for (const Case& c : {Case{"3", "0.000", 3}, Case{"0", "0", 0}, Case{"", "0", 0},
                          Case{"4", "0.0000", 4}, Case{"1", "0.0", 1}, Case{"5", nullptr, 0},
                          Case{"12", nullptr, 0}, Case{"a", nullptr, 0}, Case{"-1", nullptr, 0}}) {
        SCOPED_TRACE(c.typed);
        const Outcome o = saveSettingValues(home(), {{"Countxsw", c.typed}});
        if (!c.stored) {
            EXPECT_FALSE(o.ok);
            EXPECT_NE(o.message.find(kMsgPriceDecimalsHint), std::string::npos) << o.message;
            continue;
        }
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_EQ(o.message, kMsgSettingsSaved);
        EXPECT_EQ(ini().get("Set", "Countxsw"), c.stored);
        EXPECT_EQ(settingFieldValue(*findSettingKey("countxsw"), ini()), std::to_string(c.shown));
    }
}

// A page is saved all or nothing: Mxz=2 is refused, so LoginTime and JZSY keep their earlier 0
// even though their values were valid.
TEST_F(SettingsKeysTest, OneRefusedValueWritesNoneOfThePage) {
    ASSERT_TRUE(saveSettingValues(home(), {{"LoginTime", "0"}, {"JZSY", "0"}}).ok);
    const Outcome o =
        saveSettingValues(home(), {{"LoginTime", "按系统时间登录"}, {"JZSY", "1"}, {"Mxz", "2"}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "明细账查询应为: 0 新版, 1 旧版");
    EXPECT_EQ(readSettings(ini()).loginTime, 0);
    EXPECT_EQ(readSettings(ini()).jzsy, 0);

    // A value may be given as its shown text: the LoginTime text is stored as 1, and JZSY 1 is
    // shown back as its text.
    ASSERT_TRUE(saveSettingValues(home(), {{"LoginTime", "按系统时间登录"}, {"JZSY", "1"}}).ok);
    EXPECT_EQ(readSettings(ini()).loginTime, 1);
    EXPECT_EQ(shownSettingValue(*findSettingKey("JZSY"), ini()), "保留红字");
}

TEST_F(SettingsKeysTest, TheVoucherAuxiliaryCodeRuleIsAFlagTheVoucherEntryReads) {
    EXPECT_FALSE(readSettings(ini()).requireAuxCodes);  // off unless asked for
    EXPECT_FALSE(saveSettingValues(home(), {{"RequireAuxCodes", "2"}}).ok);
    ASSERT_TRUE(saveSettingValues(home(), {{"RequireAuxCodes", "1"}}).ok);
    EXPECT_TRUE(readSettings(ini()).requireAuxCodes);
}

// A save of only entry-page keys says the settings take effect; a save holding any other key, even
// mixed with zjSet, gives the plain saved message.
TEST_F(SettingsKeysTest, TheEntryPagesKeysSayTheyTakeEffect) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> values;
        const char* message;
    } cases[] = {
        {{{"zjSet", "1"}}, "保存完毕,设置已生效!"},
        {{{"zjSet", "0"}, {"ZyIme", "1"}, {"CurPos", "0"}, {"szzjyZY", "结余"}},
         "保存完毕,设置已生效!"},
        {{{"Countxsw", "2"}}, "保存完毕!"},
        {{{"AutoBakSet", "5"}}, "保存完毕!"},
        {{{"zjSet", "1"}, {"Mxz", "1"}}, "保存完毕!"},
    };
    for (const Case& c : cases) {
        const Outcome o = saveSettingValues(home(), c.values);
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_EQ(o.message, c.message) << c.values.front().first;
    }
}

// A directory stands at the configuration path, so writing fails; the message must not say saved,
// and the directory is removed after.
TEST_F(SettingsKeysTest, AFileThatCannotBeWrittenIsReportedNotCalledSaved) {
    std::filesystem::remove(home().configFile());
    std::filesystem::create_directory(home().configFile());  // no file can be written there
    const Outcome o = saveSettingValues(home(), {{"Mxz", "1"}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message.find(kMsgSettingsSaved), std::string::npos) << o.message;
    std::filesystem::remove(home().configFile());
}

// Each kind of value has its own check: ranges for numbers, 0 or 1 for switches, real calendar
// dates and times, valid UTF-8 for text, and no unknown keys.
TEST_F(SettingsKeysTest, EveryKindOfValueIsChecked) {
    struct Case {
        const char* key;
        const char* value;
        bool ok;
    };
    for (const Case& c : {Case{"AutoBakSet", "7", true}, Case{"AutoBakSet", "100", false},
                          Case{"AutoBakSet", "0", false}, Case{"AutoBakSet", "x", false},
                          Case{"AutoBak", "1", true}, Case{"AutoBak", "yes", false},
                          Case{"日期", "2026-02-30", false}, Case{"日期", "2026-02-28", true},
                          Case{"时间", "24:00:00", false}, Case{"时间", "08:30:00", true},
                          Case{"szzjyZY", "收支转结余", true}, Case{"szzjyZY", "\xff\xfe", false},
                          Case{"nosuchkey", "1", false}}) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_EQ(saveSettingValues(home(), {{c.key, c.value}}).ok, c.ok);
    }
    // The summary text is trimmed and limited to 50 characters.
    ASSERT_TRUE(saveSettingValues(home(), {{"szzjyZY", "  结余  "}}).ok);
    EXPECT_EQ(readSettings(ini()).szzjyZY, "结余");
    // 51 one-byte characters are one over the 50-character limit.
    EXPECT_FALSE(saveSettingValues(home(), {{"szzjyZY", std::string(51, 'a')}}).ok);
    // An empty reminder date or time removes its key: the reminder takes today / now.
    ASSERT_TRUE(saveSettingValues(home(), {{"日期", ""}}).ok);
    EXPECT_FALSE(ini().hasKey("提示设置", "日期"));
}

// Slots belong to the given set code, so the X999 row is left out, and they are sorted by date:
// slot 1 comes first though it was inserted second.
TEST_F(SettingsKeysTest, SlotsAreListedByDateWithTheirFileNames) {
    db().execute("INSERT INTO ylTable(yl1, yl2, yl5, yl6, yl7) VALUES (?, ?, ?, ?, 2)", code_,
                 "20260302 10:00:00", 20260302, 2);
    db().execute("INSERT INTO ylTable(yl1, yl2, yl5, yl6, yl7) VALUES (?, ?, ?, ?, 2)", code_,
                 "20260301 09:00:00", 20260301, 1);
    db().execute("INSERT INTO ylTable(yl1, yl2, yl5, yl6, yl7) VALUES ('X999', 'x', 1, 3, 2)");
    const auto slots = listBackupSlots(db(), code_);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].fileName, code_ + "-1.Bak");
    EXPECT_EQ(slots[0].time, "20260301 09:00:00");
    EXPECT_EQ(slots[1].fileName, code_ + "-2.Bak");
}

// A suggestion of only blanks and line breaks is refused. The file name is built from the time to
// the second; a second suggestion in the same second gets "-2", and the text is kept as typed with
// its CRLF.
TEST_F(SettingsKeysTest, ASuggestionIsKeptAsAFileAndTheMessageSaysWhere) {
    using namespace std::chrono;
    const local_seconds now = local_days{2026y / 3 / 5} + hours{9} + minutes{7};
    EXPECT_FALSE(saveSuggestion(home(), "  \r\n", now).ok);
    const Outcome first = saveSuggestion(home(), "凭证窗口希望\r\n增加快捷键", now);
    const Outcome second = saveSuggestion(home(), "第二条", now);
    ASSERT_TRUE(first.ok && second.ok);
    const auto file = folder_ / "建议-20260305-090700.txt";
    EXPECT_NE(first.message.find(file.string()), std::string::npos) << first.message;
    EXPECT_EQ(first.message.find("提交成功"), std::string::npos);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "凭证窗口希望\r\n增加快捷键");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "建议-20260305-090700-2.txt"));
}

// Any operator may change postUnreviewedAllowed, but a save that also changes editOthersAllowed
// needs the administrator and is refused as a whole.
TEST_F(SettingsKeysTest, OnlyTheAdministratorChangesTheFirstTwoOptions) {
    OperatorDraft clerk = *newOperatorDraft(db()).draft;
    clerk.name = "张三";
    // The clerk gets no password; his name is new, so the asker is not used.
    clerk.password = "";
    ASSERT_TRUE(saveOperator(
                    db(), clerk, [](const Question&) { return true; }, "管理员")
                    .ok);
    Session admin;
    // The administrator is found by administratorId, the row with the lowest id, rather than by a
    // fixed number.
    admin.operatorId = *administratorId(db());
    admin.info = readAccountSetInfo(db());
    Session other = admin;
    other.operatorId = clerk.id;

    SetOptions wanted = optionsOf(admin.info);
    wanted.postUnreviewedAllowed = !wanted.postUnreviewedAllowed;
    ASSERT_TRUE(saveSetOptions(db(), other, wanted).ok);
    EXPECT_EQ(readAccountSetInfo(db()).postUnreviewedAllowed, wanted.postUnreviewedAllowed);
    EXPECT_EQ(other.info.postUnreviewedAllowed, wanted.postUnreviewedAllowed);

    SetOptions adminOnly = wanted;
    adminOnly.editOthersAllowed = !adminOnly.editOthersAllowed;
    adminOnly.postUnreviewedAllowed = !adminOnly.postUnreviewedAllowed;
    const Outcome refused = saveSetOptions(db(), other, adminOnly);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, kMsgOptionsAdminOnly);
    EXPECT_EQ(optionsOf(readAccountSetInfo(db())), wanted);  // nothing written

    ASSERT_TRUE(saveSetOptions(db(), admin, adminOnly).ok);
    EXPECT_EQ(optionsOf(readAccountSetInfo(db())), adminOnly);
    EXPECT_EQ(optionsOf(admin.info), adminOnly);
}

}  // namespace
}  // namespace chenglan::testing
