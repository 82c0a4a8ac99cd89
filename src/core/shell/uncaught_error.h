#pragma once
// What the program does with an error that no window caught.

#include <string>

namespace chenglan {

struct UncaughtErrorAction {
    std::string plainMessage;   // shown as a plain message; empty = none
    std::string errorLogText;   // written to the error log (and its window); empty = none
    bool stopTimers = false;    // reminders and log clean-up stop for the session
    bool databaseNotice = false;  // also "数据库连接异常,请重新登录系统。谢谢!"
};

inline constexpr const char* kMsgDatabaseBroken = "数据库连接异常,请重新登录系统。谢谢!";

UncaughtErrorAction classifyUncaughtError(const std::string& message, bool databaseError);

}  // namespace chenglan
