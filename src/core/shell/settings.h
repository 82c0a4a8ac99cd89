#pragma once
// Typed access to the keys of Config.ini with their defaults.

#include <string>
#include <vector>

#include "core/ledgerdb/db_key.h"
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
    bool requireAuxCodes = false;        // a voucher line needs the codes its account carries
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

// [Database] Key: the key of every account-set database. Config.ini keeps it
// stretched (DbKey::stored()); a pass phrase written there by an older
// version is stretched here, and convertStoredKeys() stores it stretched.
// Without a key the built-in one applies, whose stretch is known ahead.
DbKey databaseKey(const IniFile& ini);
// A value of Key or PreviousKey as a key: the stored form, or else a pass phrase.
DbKey keyOfConfigValue(const std::string& value);
// The built-in key, stretched.
DbKey defaultDatabaseKey();
// Whether Config.ini holds a key as a pass phrase rather than stretched.
bool holdsPassphraseKey(const IniFile& ini);

// One zt<n> entry of the account-set list.
struct AccountSetEntry {
    int number = 0;  // n of section "zt" + n
    std::string code;
    std::string name;
    std::string serverNote;
    int id = 0;
};

// Something in Config.ini that kept an entry out of the list or was ignored.
struct ConfigProblem {
    std::string section, key, what;
};

// The account-set list as read from Config.ini. Every zt<n> section counts,
// also past a damaged or missing Count, so that no set vanishes from the list.
struct AccountSetList {
    // Entries with a name, by number; an entry whose name or code cannot be
    // used, or whose code an earlier entry has, is left out with a problem.
    std::vector<AccountSetEntry> entries;
    std::vector<ConfigProblem> problems;
    // The highest entry number ever given: Count or the highest zt<n> section.
    int highestNumber = 0;
    // Every code in a zt<n> section, deleted entries included.
    std::vector<std::string> codesInUse;
};
AccountSetList readAccountSetList(const IniFile& ini);

// The entries of readAccountSetList.
std::vector<AccountSetEntry> listAccountSetEntries(const IniFile& ini);
std::string entrySection(int number);
// Highest entry number a new set may take: its code then has five characters.
inline constexpr int kMaxEntryNumber = 9999;

}  // namespace chenglan
