#pragma once
// The list of account sets (Config.ini) and their creation, opening and
// deletion.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/account_set_info.h"
#include "core/shell/file_lock.h"
#include "core/shell/outcome.h"
#include "core/shell/program_home.h"
#include "core/shell/settings.h"

namespace chenglan {

inline constexpr const char* kMsgConnectFailed = "数据库连接失败！    ";
inline constexpr const char* kMsgInitFailed = "系统初始化信息失败,请重新登录系统!";
inline constexpr const char* kMsgNameMissing = "请输入帐套名称。   ";
inline constexpr const char* kMsgNameInUse = "帐套名称已经存在,请更改!";
inline constexpr const char* kMsgCopyFailed = "建立帐套出现错误。   ";
inline constexpr const char* kMsgCreateConnectFailed = "数据库连接失败！ 帐套建立失败 ";
inline constexpr const char* kMsgCreateFailed = "帐套建立失败!";
inline constexpr const char* kMsgCreated =
    "建立账套成功!\r\r您也可以从菜单项(基础资料->科目年初数据)中进入期初数据录入!";
inline constexpr const char* kMsgCodeStartsWithDigit = "帐套代码第一位不能用数字";
inline constexpr const char* kMsgConfirmDelete = "确实要删除吗?    ";
inline constexpr const char* kMsgYearTooEarly = "会计年度必须大于1990!";
inline constexpr const char* kMsgSetInUse = "该帐套正在使用,不能删除!请先打开其他帐套。";
inline constexpr const char* kMsgSetInUseElsewhere = "该帐套正在被其他程序使用,不能删除!";
inline constexpr const char* kMsgTooManySets = "帐套编号已用完,不能再建立帐套!";
inline constexpr const char* kSetNameField = "帐套名称";

struct CreateRequest {
    std::string name;
    int year = 0;
    int month = 1;
    // Levels 1..3 are fixed at 4, 3, 2; levels 4..6 take 1..3 digits.
    std::array<int, CodeStructure::kLevels> segments{4, 3, 2, 2, 2, 2};
    bool sameReviewerAllowed = true;
    bool editOthersAllowed = true;
    bool postUnreviewedAllowed = false;
};

struct CreateResult {
    Outcome outcome;
    std::string code;  // the new account set's code on success
    // A refusal of the entered values: the dialog stays open for a correction
    // (the name field takes the cursor when the name was refused). Failures
    // past the checks close the dialog.
    bool correctable = false;
    bool nameRefused = false;
};

// An account set opened for work: its connection and its information.
struct OpenedAccountSet {
    AccountSetEntry entry;
    Database db;
    AccountSetInfo info;
    // Tells other programs that this one works in the set (a key change waits
    // for it and then refuses); released with the set.
    FileLock inUse;
};

struct AttachResult {
    Outcome outcome;
    std::string code;  // the code the set is listed under on success
};

struct OpenResult {
    Outcome outcome;
    bool fatal = false;  // the program must end (unusable account-set information)
    std::optional<OpenedAccountSet> set;
};

class AccountSets {
  public:
    AccountSets(ProgramHome home, ErrorSink errorLog = {});

    const ProgramHome& home() const { return home_; }
    std::vector<AccountSetEntry> list() const;
    // What in Config.ini could not be used, each naming the file, the section
    // and the key; the list holds every set not concerned.
    std::vector<std::string> configProblems() const;
    // Files data/<code>.db that no listed set owns (a creation or deletion that
    // was cut short, a lost Config.ini entry); `set attach` lists them again.
    std::vector<std::filesystem::path> strayFiles() const;
    // The code remembered as opened last; empty when it is no valid code.
    std::string currentCode() const;
    // The code a new account set gets: X + the next entry number, at least
    // three digits, skipping codes whose file exists; empty when none is left.
    std::string proposedCode() const;
    DbKey key() const;

    CreateResult create(const CreateRequest& request);
    // Lists an existing account-set file again under `name`, after checking
    // that it opens with the key and holds one usable ztxx row. A file
    // data/<code>.db that no listed set owns keeps its code; any other file is
    // copied into data/ under a new code and left where it was.
    AttachResult attach(const std::filesystem::path& file, const std::string& name);
    // Connects, upgrades, remembers the code as current and reads ztxx. Waits
    // up to busyWait() for a set another program holds (changing its key,
    // writing it) and then says so with kMsgSetBusy.
    OpenResult open(const std::string& code);
    // Deletes an account set after the administrator's password was given.
    // `openCode` is the set the program works in, which is never deleted; nor
    // is a set another program has open.
    Outcome remove(const std::string& code, const std::string& adminPassword, const Asker& ask,
                   std::string_view openCode = {});

  private:
    struct NewEntry {
        int number = 0;
        std::string code;
    };
    IniFile loadConfig() const;
    // Config.ini changed under its lock; throws FileBusy when another program holds it.
    void updateConfig(const std::function<void(IniFile&)>& change) const;
    std::optional<AccountSetEntry> findEntry(const std::string& code) const;
    std::optional<NewEntry> nextEntry(const AccountSetList& listed) const;
    // Refusal of a new set's name, or nothing.
    std::optional<std::string> nameRefusal(const std::string& name,
                                           const AccountSetList& listed) const;
    // Writes the entry; on failure reports and removes `discardOnFailure` (if given).
    Outcome registerEntry(int number, const std::string& code, const std::string& name,
                          const std::filesystem::path& discardOnFailure);

    ProgramHome home_;
    ErrorSink errorLog_;
};

// The check of the code field: a code may not start with a digit.
std::optional<std::string> checkAccountSetCode(const std::string& code);

// Re-hashes passwords that an older file kept in clear text.
void hashClearTextPasswords(Database& db);

}  // namespace chenglan
