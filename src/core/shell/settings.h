#pragma once
// Typed access to the keys of Config.ini with their defaults.

#include <string>
#include <vector>

#include "core/shell/ini_file.h"

namespace chenglan {

inline constexpr const char* kDefaultDatabaseKey = "kdrvtb538q";
inline constexpr const char* kProgramVersion = "67";

// The [Set] and [提示设置] keys read at start-up.
struct Settings {
    int mxz = 0;                         // detail ledger: 0 newer window, 1 older one
    int loginTime = 0;                   // proposed login date: 0 in the current period, 1 today
    int jzsy = 0;                        // carry-forward: 0 no red figures, 1 keep red figures
    int jzFlag = 1;                      // carry-forward option read by month-end closing
    int inputZy = 0;                     // empty line summary: 0 warn, 1 do not warn
    std::string countxsw = "0.00";       // unit price format
    std::string szzjyZY = "收支转结余";  // summary of the surplus lines
    int zjSet = 0;                       // mnemonic matching: 0 contains, 1 equal, 2 starts with
    int zyIme = 0;                       // keyboard when typing a summary
    int curPos = 0;                      // field that receives the cursor in a new voucher
    bool autoCleanLog = true;
    int bakSet = 0;  // exit backup: 0 ask, 1 always, 2 never
    std::string bakPath;  // exit backup folder; empty = the user's home folder + 澄岚会计数据备份
    bool autoBak = true;
    int autoBakSet = 5;        // automatic backup slots
    int reminderType = 0;      // 0 none, 1 hourly, 2 daily, 3 once
    std::string reminderDate;  // yyyy-MM-dd, empty = today
    std::string reminderTime;  // hh:mm:ss, empty = now
    std::string reminderText;
};

Settings readSettings(const IniFile& ini);
void writeSettings(IniFile& ini, const Settings& s);

// [Database] Key: the pass phrase of every account-set database.
std::string databaseKey(const IniFile& ini);

// One zt<n> entry of the account-set list.
struct AccountSetEntry {
    int number = 0;  // n of section "zt" + n
    std::string code;
    std::string name;
    std::string serverNote;
    int id = 0;
};

// The listed entries: zt1..zt<Count>, skipping those with an empty name.
std::vector<AccountSetEntry> listAccountSetEntries(const IniFile& ini);
std::string entrySection(int number);

}  // namespace chenglan
