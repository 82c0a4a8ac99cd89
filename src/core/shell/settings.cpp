#include "core/shell/settings.h"

namespace chenglan {
namespace {
constexpr const char* kSet = "Set";
constexpr const char* kReminder = "提示设置";
}  // namespace

Settings readSettings(const IniFile& ini) {
    Settings s;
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
    ini.setBool(kSet, "AutoCleanLog", s.autoCleanLog);
    ini.setInt(kSet, "BakSet", s.bakSet);
    ini.set(kSet, "BakPath", s.bakPath);
    ini.setBool(kSet, "AutoBak", s.autoBak);
    // At most two digits are kept.
    ini.set(kSet, "AutoBakSet", std::to_string(s.autoBakSet).substr(0, 2));
    ini.setInt(kReminder, "类型", s.reminderType);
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

std::string databaseKey(const IniFile& ini) {
    std::string key = ini.get("Database", "Key", kDefaultDatabaseKey);
    return key.empty() ? kDefaultDatabaseKey : key;
}

std::string entrySection(int number) {
    return "zt" + std::to_string(number);
}

std::vector<AccountSetEntry> listAccountSetEntries(const IniFile& ini) {
    std::vector<AccountSetEntry> out;
    const int count = ini.getInt("zt", "Count", 0);
    for (int i = 1; i <= count; ++i) {
        const std::string section = entrySection(i);
        std::string name = ini.get(section, "name");
        if (name.empty()) continue;
        out.push_back({i, ini.get(section, "Code"), std::move(name), ini.get(section, "ServerNote"),
                       ini.getInt(section, "ID", 0)});
    }
    return out;
}

}  // namespace chenglan
