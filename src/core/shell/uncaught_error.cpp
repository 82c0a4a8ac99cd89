/*
 * Maps an uncaught error's message to an action. A date error and a file message become plain
 * messages, and every other message is logged with timers stopped. databaseNotice copies the flag
 * in all three cases.
 */
#include "core/shell/uncaught_error.h"

namespace chenglan {

UncaughtErrorAction classifyUncaughtError(const std::string& message, bool databaseError) {
    UncaughtErrorAction a;
    if (message.find("Invalid Date") != std::string::npos) {
        a.plainMessage = "请输入有效日期!";
    } else if (message.find("到不到文件") != std::string::npos) {
        a.plainMessage = message;
    } else {
        a.errorLogText = "Application:" + message;
        a.stopTimers = true;
    }
    a.databaseNotice = databaseError;
    return a;
}

}  // namespace chenglan
