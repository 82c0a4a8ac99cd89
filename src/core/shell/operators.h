#pragma once
// The operators of an account set (czyxx): the operators window, its rights
// editor and every operator's own password change.
//
// Database errors are raised as DbError; the windows report them to the error
// log with their own tags and the list stays as it was.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"
#include "core/shell/rights.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgTooManyOperators = "项目最多10000000个。  ";
inline constexpr const char* kMsgOperatorNameMissing = "请输入姓名。   ";
inline constexpr const char* kMsgOperatorNameTooLong = "姓名最多10个字符。   ";
inline constexpr const char* kMsgAskUpdateOperator = "姓名已经存在，你确定要更新该用户吗？";
inline constexpr const char* kMsgAdminNoChange = "管理员不能修改。   ";
inline constexpr const char* kMsgAdminNoDelete = "管理员不能删除。   ";
inline constexpr const char* kMsgAdminKeepsPassword = "管理员密码不能取消。   ";
inline constexpr const char* kMsgAskDeleteOperator = "确实要删除吗?";
inline constexpr const char* kMsgAskClearPassword = "确实要取消吗?";
inline constexpr const char* kCaptionOperatorConfirm = "确认信息";
inline constexpr const char* kMsgOperatorGone = "该操作员已不存在。   ";
inline constexpr const char* kMsgWrongOldPassword = "原密码不对！   ";
inline constexpr const char* kMsgRepeatNewPassword = "请重新输入新密码！   ";
inline constexpr const char* kMsgPasswordChanged = "修该成功！     ";
inline constexpr const char* kMsgPasswordTooLong = "密码最多6个字符。   ";
// A password of blanks alone would look set but be stored as none.
inline constexpr const char* kMsgPasswordBlank = "密码不能只由空格组成。   ";
inline constexpr const char* kAdministratorName = "管理员";
inline constexpr const char* kLogRightsChanged = "用户权限更改:";
inline constexpr const char* kLogPasswordChanged = "密码修改成功!";

inline constexpr std::int64_t kOperatorRowLimit = 10000001;  // refused from this count on
inline constexpr std::size_t kMaxPasswordChars = 6;
inline constexpr std::size_t kMaxOperatorNameChars = 10;

using RightFlags = std::array<bool, kRightFlagCount>;  // bz1 .. bz30

struct OperatorRecord {
    int id = 0;
    std::string name;
    bool hasPassword = false;
    RightFlags flags{};
};

// Every operator with his flags, ordered by id.
std::vector<OperatorRecord> listOperatorRecords(Database& db);

// The administrator is the first operator by id (id 1 in every account set).
std::optional<int> administratorId(Database& db);

// When the table is empty, adds the administrator (id 1, "管理员", no
// password) so that someone can log in again; true when it added him.
bool ensureAdministrator(Database& db);

// What the rights editor edits.
struct OperatorDraft {
    int id = 0;
    bool isNew = true;
    std::string name;
    // The password field. nullopt = left untouched: the stored password stays,
    // since a stored hash cannot be shown back in the field.
    std::optional<std::string> password;
    RightFlags flags{};
    bool hadPassword = false;  // as stored when the draft was made
};

struct DraftResult {
    Outcome outcome;
    std::optional<OperatorDraft> draft;
};

// The refusal for adding to a list of `rows` operators, or nullopt.
std::optional<std::string> checkOperatorCount(std::int64_t rows);

// "增加": a new operator with id = largest id + 1 and all thirty flags 0.
DraftResult newOperatorDraft(Database& db);
// "修改": the operator as stored; the administrator is refused.
DraftResult editOperatorDraft(Database& db, int id);

// "确定" of the rights editor. Asks before writing when an operator of that
// name exists (the edited row itself counts); on No nothing is written and
// the outcome is a failure without message. Writes the row in one
// transaction and logs "用户权限更改:" + name under `currentOperator`.
Outcome saveOperator(Database& db, const OperatorDraft& draft, const Asker& ask,
                     std::string_view currentOperator);

// "删除" and "取消密码": refused for the administrator, asked ("确认信息",
// default No) before anything is written; No gives a failure without message.
Outcome deleteOperator(Database& db, int id, const Asker& ask);
Outcome clearOperatorPassword(Database& db, int id, const Asker& ask);

struct PasswordChange {
    std::string oldPassword, newPassword, confirmation;
};

// "密码修改" of the logged-in operator. All three fields empty (and no stored
// password) closes without message and writes nothing: success with an empty
// message.
Outcome changeOwnPassword(Database& db, int operatorId, std::string_view operatorName,
                          const PasswordChange& change);

}  // namespace chenglan
