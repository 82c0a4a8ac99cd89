#pragma once
// Operator login: the password check, the login-date rules and the session
// it starts.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgWrongPassword = "请重新输入密码！   ";
inline constexpr const char* kMsgNoRight = "您没有使用授权！  ";
inline constexpr const char* kHintEmptyPassword1 = "初始密码为空";
inline constexpr const char* kHintEmptyPassword2 = "请尽快重新设置密码";

struct OperatorEntry {
    int id = 0;
    std::string name;
    bool hasPassword = false;
};

// The operators ordered by id.
std::vector<OperatorEntry> listOperators(Database& db);
std::optional<OperatorEntry> findOperator(Database& db, const std::string& name);

// An empty password matches an operator without password.
bool checkOperatorPassword(Database& db, int operatorId, const std::string& password);

// The login date proposed when the operator window opens: today when the
// LoginTime setting is 1, else today's day number in the current period, or
// today when that day does not exist in the period's month.
std::chrono::year_month_day proposedLoginDate(int loginTimeSetting, int currentYear,
                                              int currentMonth,
                                              std::chrono::year_month_day today);

// The refusal of a login date before the start period, or nullopt.
std::optional<std::string> checkLoginDate(const AccountSetInfo& info,
                                          std::chrono::year_month_day date);

struct LoginRequest {
    int operatorId = 0;
    std::string password;
    std::chrono::year_month_day date{};
    // The period change of a logged-in operator asks only for the date: the
    // password was proved at the operator's login.
    bool passwordProved = false;
};

struct LoginResult {
    Outcome outcome;
    std::optional<Session> session;
};

// Checks the password and the date, builds the session (period from the
// date, the operator's rights), raises NoConnected/Count and writes the login
// to the operation log. A refusal changes nothing.
LoginResult login(Database& db, const ProgramHome& home, const std::string& setCode,
                  const std::string& setName, const AccountSetInfo& info,
                  const LoginRequest& request);

std::string isoDate(std::chrono::year_month_day date);
std::optional<std::chrono::year_month_day> parseIsoDate(const std::string& text);
std::chrono::year_month_day localToday();

}  // namespace chenglan
