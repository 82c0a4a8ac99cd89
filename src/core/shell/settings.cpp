/*
 * Reads and writes the program settings and the account-set list kept in the INI configuration,
 * and turns the configured database key text into a DbKey. Each setting is read with its current
 * member value as the default. readAccountSetList gathers the zt<n> sections in number order and
 * collects the codes in use. It lists only entries with a readable name and code, a non-empty
 * name, a valid code and a code no earlier entry took. It records a problem for each entry skipped
 * for a bad or duplicate code.
 */
#include "core/shell/settings.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/shell/program_home.h"

namespace chenglan {
namespace {
constexpr const char* kSet = "Set";
constexpr const char* kReminder = "提示设置";
}  // namespace

Settings readSettings(const IniFile& ini) {
    Settings s;
    // Passing the member itself as the default means a missing key keeps the Settings default.
    s.mxz = ini.getInt(kSet, "Mxz", s.mxz);
    s.loginTime = ini.getInt(kSet, "LoginTime", s.loginTime);
    s.jzsy = ini.getInt(kSet, "JZSY", s.jzsy);
    s.jzFlag = ini.getInt(kSet, "JzFlag", s.jzFlag);
    s.inputZy = ini.getInt(kSet, "InputZy", s.inputZy);
    s.countxsw = ini.get(kSet, "Countxsw", s.countxsw);
    s.szzjyZY = ini.get(kSet, "szzjyZY", s.szzjyZY);
    s.zjSet = ini.getInt(kSet, "zjSet", s.zjSet);
    s.zyIme = ini.getInt(kSet, "ZyIme", s.zyIme);
    s.curPos = ini.getInt(kSet, "CurPos", s.curPos);
    s.requireAuxCodes = ini.getBool(kSet, "RequireAuxCodes", s.requireAuxCodes);
    s.autoCleanLog = ini.getBool(kSet, "AutoCleanLog", s.autoCleanLog);
    s.bakSet = ini.getInt(kSet, "BakSet", s.bakSet);
    s.bakPath = ini.get(kSet, "BakPath", s.bakPath);
    s.autoBak = ini.getBool(kSet, "AutoBak", s.autoBak);
    s.autoBakSet = ini.getInt(kSet, "AutoBakSet", s.autoBakSet);
    s.reminderType = ini.getInt(kReminder, "类型", s.reminderType);
    s.reminderDate = ini.get(kReminder, "日期", s.reminderDate);
    s.reminderTime = ini.get(kReminder, "时间", s.reminderTime);
    s.reminderText = ini.get(kReminder, "内容", s.reminderText);
    return s;
}

void writeSettings(IniFile& ini, const Settings& s) {
    ini.setInt(kSet, "Mxz", s.mxz);
    ini.setInt(kSet, "LoginTime", s.loginTime);
    ini.setInt(kSet, "JZSY", s.jzsy);
    ini.setInt(kSet, "JzFlag", s.jzFlag);
    ini.setInt(kSet, "InputZy", s.inputZy);
    ini.set(kSet, "Countxsw", s.countxsw);
    ini.set(kSet, "szzjyZY", s.szzjyZY);
    ini.setInt(kSet, "zjSet", s.zjSet);
    ini.setInt(kSet, "ZyIme", s.zyIme);
    ini.setInt(kSet, "CurPos", s.curPos);
    ini.setBool(kSet, "RequireAuxCodes", s.requireAuxCodes);
    ini.setBool(kSet, "AutoCleanLog", s.autoCleanLog);
    ini.setInt(kSet, "BakSet", s.bakSet);
    ini.set(kSet, "BakPath", s.bakPath);
    ini.setBool(kSet, "AutoBak", s.autoBak);
    // At most two digits are kept.
    ini.set(kSet, "AutoBakSet", std::to_string(s.autoBakSet).substr(0, 2));
    ini.setInt(kReminder, "类型", s.reminderType);
    // An empty date or time removes its key rather than writing an empty value, so a cleared
    // once-only reminder leaves neither key in the section.
    if (s.reminderDate.empty())
        ini.removeKey(kReminder, "日期");
    else
        ini.set(kReminder, "日期", s.reminderDate);
    if (s.reminderTime.empty())
        ini.removeKey(kReminder, "时间");
    else
        ini.set(kReminder, "时间", s.reminderTime);
    ini.set(kReminder, "内容", s.reminderText);
}

DbKey defaultDatabaseKey() {
    // DbKey::fromPassphrase(kDefaultDatabaseKey), worked out once: the
    // built-in key is public, so its stretch protects nothing.
    static const DbKey key = *DbKey::fromStored(
        "x'cc8b175a43ef83d4b098456d96bd5d14d162490714f72c1651ba84960f399fdc'");
    return key;
}

DbKey keyOfConfigValue(const std::string& value) {
    // An empty value and the built-in passphrase both give the built-in key without stretching. A
    // value in stored form is used as it is. Anything else is stretched as a passphrase.
    if (value.empty() || value == kDefaultDatabaseKey) return defaultDatabaseKey();
    if (auto stored = DbKey::fromStored(value)) return *stored;
    return DbKey::fromPassphrase(value);
}

DbKey databaseKey(const IniFile& ini) {
    return keyOfConfigValue(ini.get("Database", "Key"));
}

bool holdsPassphraseKey(const IniFile& ini) {
    // The current key and the previous key are both checked; an empty value counts as neither.
    for (const char* name : {"Key", "PreviousKey"}) {
        const std::string value = ini.get("Database", name);
        if (!value.empty() && !DbKey::fromStored(value)) return true;
    }
    return false;
}

std::string entrySection(int number) {
    return "zt" + std::to_string(number);
}

namespace {

// n of a section named zt<n> (any case, n from 1 without leading zeros), else 0.
int entryNumberOf(const std::string& section) {
    // "ZT12" gives 12, while "zt", "zt0" and "zt012" give 0. "zt12a" gives 0 because the parse
    // stops early, and "zt-3" gives 0 through the n > 0 test.
    if (section.size() < 3 || (section[0] | 0x20) != 'z' || (section[1] | 0x20) != 't' ||
        section[2] == '0')
        return 0;
    int n = 0;
    const char* first = section.data() + 2;
    const char* last = section.data() + section.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    return ec == std::errc{} && end == last && n > 0 ? n : 0;
}

}  // namespace

AccountSetList readAccountSetList(const IniFile& ini) {
    AccountSetList out;
    std::map<int, std::string> numbered;  // entry number -> section name as spelled
    // The map orders entries by number. When two sections share a number in different case,
    // emplace keeps the first one seen.
    for (const std::string& section : ini.sections())
        if (const int n = entryNumberOf(section)) numbered.emplace(n, section);

    int count = 0;
    // Count only raises highestNumber; entries come from the sections themselves. Count 5 with
    // sections zt1 and zt3 gives highestNumber 5.
    if (ini.hasKey("zt", "Count")) {
        count = ini.getInt("zt", "Count", -1);
        if (count < 0 || count > kMaxEntryNumber) {
            out.problems.push_back({"zt", "Count", "不是有效的帐套数,已按各帐套节读取"});
            count = 0;
        }
    }
    out.highestNumber = std::max(count, numbered.empty() ? 0 : numbered.rbegin()->first);

    std::map<std::string, int> firstWithCode;
    for (const auto& [n, section] : numbered) {
        const std::string code = ini.get(section, "Code");
        // Codes are gathered before any skip, so a deleted or invalid entry's code still counts as
        // in use.
        if (!code.empty()) out.codesInUse.push_back(code);
        std::string name = ini.get(section, "name");
        // Unreadable values are reported by IniFile::unreadable() already.
        if (!ini.isReadable(section, "name") || !ini.isReadable(section, "Code")) continue;
        if (name.empty()) continue;  // a deleted entry
        if (!isValidAccountSetCode(code)) {
            out.problems.push_back(
                {section, "Code", "帐套代码无效(应为字母开头的字母和数字),该帐套未列出"});
            continue;
        }
        // The lower number wins a duplicate code. If zt2 and zt5 both hold X1, zt5 is reported as
        // sharing [zt2]'s code.
        if (auto [it, added] = firstWithCode.emplace(code, n); !added) {
            out.problems.push_back(
                {section, "Code",
                 "与[" + entrySection(it->second) + "]的帐套代码相同,该帐套未列出"});
            continue;
        }
        // A missing ID is read as 0.
        out.entries.push_back({n, code, std::move(name), ini.get(section, "ServerNote"),
                               ini.getInt(section, "ID", 0)});
    }
    return out;
}

std::vector<AccountSetEntry> listAccountSetEntries(const IniFile& ini) {
    return readAccountSetList(ini).entries;
}

}  // namespace chenglan
